#include "dos_directory.h"

#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

#include <cctype>
#include <cstdio>
#include <string>

namespace zub::platform {
namespace {

namespace fs = std::filesystem;

std::string lower(std::string_view s) {
  std::string out(s);
  for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return out;
}

// A DOS file name of the current directory: no path, no parent, not empty.
bool valid_dos_name(std::string_view name) {
  if (name.empty() || name == "." || name == "..") return false;
  return name.find_first_of("/\\:") == std::string_view::npos && name.find('\0') == std::string_view::npos;
}

bool is_executable_file(const fs::path& p) {
  std::error_code ec;
  return fs::is_regular_file(p, ec) && ::access(p.c_str(), X_OK) == 0;
}

}  // namespace

std::optional<fs::path> DosDirectory::find(std::string_view dos_name) const {
  if (!valid_dos_name(dos_name)) return std::nullopt;
  const std::string wanted = lower(dos_name);
  std::optional<fs::path> found;
  std::error_code ec;
  for (const auto& entry : fs::directory_iterator(path_, ec)) {
    const std::string name = entry.path().filename().string();
    if (lower(name) != wanted) continue;
    if (name == dos_name) return entry.path();  // an exact match wins
    if (!found || entry.path().filename() < found->filename()) found = entry.path();
  }
  return found;
}

std::optional<fs::path> DosDirectory::find_program(std::string_view dos_name) const {
  if (auto p = find(dos_name); p && is_executable_file(*p)) return p;
  const std::string name = lower(dos_name);
  for (const std::string_view ext : {".exe", ".com"}) {
    if (name.size() > ext.size() && name.ends_with(ext)) {
      if (auto p = find(dos_name.substr(0, name.size() - ext.size())); p && is_executable_file(*p)) return p;
    }
  }
  return std::nullopt;
}

std::optional<DosFile> DosDirectory::open(std::string_view dos_name, FileMode mode, Translation translation) const {
  if (!valid_dos_name(dos_name)) return std::nullopt;
  if (mode == FileMode::read) {
    auto path = find(dos_name);
    if (!path) path = find_program(dos_name);
    if (!path) return std::nullopt;
    std::error_code ec;
    if (!fs::is_regular_file(*path, ec)) return std::nullopt;
    std::unique_ptr<std::FILE, DosFile::Closer> f(std::fopen(path->c_str(), "rbe"));
    if (!f) return std::nullopt;
    return DosFile(std::move(f), mode, translation, *path, {});
  }
  const fs::path target = find(dos_name).value_or(path_ / lower(dos_name));
  std::string temp = (path_ / (".zub-" + lower(dos_name) + "-XXXXXX")).string();
  const int fd = ::mkostemp(temp.data(), O_CLOEXEC);
  if (fd < 0) return std::nullopt;
  std::unique_ptr<std::FILE, DosFile::Closer> f(::fdopen(fd, "wb"));
  if (!f) {
    ::close(fd);
    std::error_code ec;
    fs::remove(temp, ec);
    return std::nullopt;
  }
  return DosFile(std::move(f), mode, translation, target, temp);
}

bool DosDirectory::remove(std::string_view dos_name) const {
  const auto path = find(dos_name);
  std::error_code ec;
  return path && fs::remove(*path, ec);
}

bool DosDirectory::exists(std::string_view dos_name) const {
  return find(dos_name).has_value() || find_program(dos_name).has_value();
}

}  // namespace zub::platform
