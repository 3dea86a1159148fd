#include "dos_directory.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cstdio>
#include <exception>
#include <random>
#include <string>
#include <vector>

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

// Every file of `directory` whose name is `name` without regard to case
// (folders are not files DOS deletes or replaces).
std::vector<fs::path> case_variants(const fs::path& directory, std::string_view name) {
  const std::string wanted = lower(name);
  std::vector<fs::path> found;
  std::error_code ec;
  for (const auto& entry : fs::directory_iterator(directory, ec)) {
    std::error_code kind;
    if (lower(entry.path().filename().string()) == wanted && !entry.is_directory(kind)) found.push_back(entry.path());
  }
  return found;
}

// A temporary of ours for the DOS name: ".zub-<name>-<process id>-<six
// letters>", so that one left behind by a program that was killed while it
// wrote can be told from one that is still being written.
std::string temporary_prefix(std::string_view dos_name) { return ".zub-" + lower(dos_name) + "-"; }

// Removes the temporaries of that DOS name whose writers have ended (a
// program killed outright between creating and closing its file leaves one).
// A temporary of a process that still runs, or of another user's process, is
// kept.
void remove_abandoned_temporaries(const fs::path& directory, std::string_view dos_name) {
  const std::string prefix = temporary_prefix(dos_name);
  std::error_code ec;
  for (const auto& entry : fs::directory_iterator(directory, ec)) {
    const std::string name = entry.path().filename().string();
    if (!name.starts_with(prefix)) continue;
    const std::string rest = name.substr(prefix.size());
    const std::size_t dash = rest.find('-');
    if (dash == 0 || dash == std::string::npos || rest.size() - dash - 1 != 6) continue;
    if (rest.find_first_not_of("0123456789") != dash) continue;
    long pid = 0;
    try {
      pid = std::stol(rest.substr(0, dash));
    } catch (const std::exception&) {
      continue;
    }
    if (pid <= 0 || pid == ::getpid()) continue;
    if (::kill(static_cast<pid_t>(pid), 0) != 0 && errno == ESRCH) {
      std::error_code gone;
      fs::remove(entry.path(), gone);
    }
  }
}

// A new file for writing beside the file it is to replace, under a name of
// its own.  It is made for the user alone (0600, cut further by a stricter
// umask): the files of the game folder hold the children's names.  -1 with
// errno set when none could be made.
int create_temporary(const fs::path& directory, std::string_view dos_name, std::string& path) {
  static constexpr std::string_view kLetters = "abcdefghijklmnopqrstuvwxyz0123456789";
  thread_local std::mt19937 random{std::random_device{}()};
  std::uniform_int_distribution<std::size_t> pick(0, kLetters.size() - 1);
  remove_abandoned_temporaries(directory, dos_name);
  const std::string prefix = temporary_prefix(dos_name) + std::to_string(::getpid()) + "-";
  for (int attempt = 0; attempt < 100; ++attempt) {
    std::string suffix;
    for (int i = 0; i < 6; ++i) suffix += kLetters[pick(random)];
    path = (directory / (prefix + suffix)).string();
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd >= 0 || errno != EEXIST) return fd;
  }
  return -1;
}

// The file of that DOS name in `directory` (see DosDirectory::find).
std::optional<fs::path> find_in(const fs::path& directory, std::string_view dos_name) {
  if (!valid_dos_name(dos_name)) return std::nullopt;
  const std::string wanted = lower(dos_name);
  std::optional<fs::path> found;
  std::error_code ec;
  for (const auto& entry : fs::directory_iterator(directory, ec)) {
    const std::string name = entry.path().filename().string();
    if (lower(name) != wanted) continue;
    if (name == dos_name) return entry.path();  // an exact match wins
    if (!found || entry.path().filename() < found->filename()) found = entry.path();
  }
  return found;
}

}  // namespace

std::optional<fs::path> DosDirectory::find(std::string_view dos_name) const { return find_in(path_, dos_name); }

std::optional<fs::path> DosDirectory::find_readable(std::string_view dos_name) const {
  if (auto p = find(dos_name)) return p;
  if (read_only_.empty()) return std::nullopt;
  return find_in(read_only_, dos_name);
}

std::optional<DosFile> DosDirectory::open(std::string_view dos_name, FileMode mode, Translation translation) const {
  if (!valid_dos_name(dos_name)) return std::nullopt;
  if (mode == FileMode::read) {
    const auto path = find_readable(dos_name);
    if (!path) return std::nullopt;
    std::error_code ec;
    if (!fs::is_regular_file(*path, ec)) return std::nullopt;
    std::unique_ptr<std::FILE, DosFile::Closer> f(std::fopen(path->c_str(), "rbe"));
    if (!f) return std::nullopt;
    return DosFile(std::move(f), mode, translation, *path, {});
  }
  const fs::path target = find(dos_name).value_or(path_ / lower(dos_name));
  std::string temp;
  const int fd = create_temporary(path_, dos_name, temp);
  if (fd < 0) return std::nullopt;
  // A file that is replaced keeps its mode.
  struct stat old {};
  if (::stat(target.c_str(), &old) == 0) ::fchmod(fd, old.st_mode & 07777);
  std::unique_ptr<std::FILE, DosFile::Closer> f(::fdopen(fd, "wb"));
  if (!f) {
    ::close(fd);
    std::error_code ec;
    fs::remove(temp, ec);
    return std::nullopt;
  }
  return DosFile(std::move(f), mode, translation, target, temp);
}

bool DosDirectory::remove(std::string_view dos_name, std::error_code& stayed) const {
  stayed.clear();
  if (!valid_dos_name(dos_name)) {
    stayed = std::make_error_code(std::errc::invalid_argument);
    return false;
  }
  const std::vector<fs::path> files = case_variants(path_, dos_name);
  bool all = !files.empty();
  for (const fs::path& file : files) {
    std::error_code ec;
    all = fs::remove(file, ec) && all;
    if (ec && !stayed) stayed = ec;
  }
  return all;
}

bool DosDirectory::exists(std::string_view dos_name) const {
  return find_readable(dos_name).has_value();
}

void remove_other_case_variants(const fs::path& kept) {
  for (const fs::path& file : case_variants(kept.parent_path(), kept.filename().string())) {
    if (file.filename() == kept.filename()) continue;
    std::error_code ec;
    fs::remove(file, ec);
  }
}

}  // namespace zub::platform
