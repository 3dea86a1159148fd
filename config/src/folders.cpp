#include "zub/config/folders.h"

#include <fcntl.h>
#include <pwd.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace zub::config {
namespace {

namespace fs = std::filesystem;

// ~ : $HOME, else the user database's entry; an error when neither is known.
fs::path home(const FolderLookup& lookup) {
  if (auto h = lookup.environment("HOME")) return *h;
  if (auto h = lookup.home_of_user(); h && !h->empty()) return *h;
  throw SetupError("cannot find your home folder: HOME is not set and the user database has no entry for user " +
                   std::to_string(::getuid()) + "; set HOME, or XDG_DATA_HOME and XDG_CONFIG_HOME");
}

// An XDG base folder: the variable when it holds an absolute path (relative
// ones are to be ignored), else `fallback` under the home folder.
fs::path base_folder(const FolderLookup& lookup, const std::string& variable, const fs::path& fallback) {
  if (auto v = lookup.environment(variable); v && fs::path(*v).is_absolute()) return *v;
  return home(lookup) / fallback;
}

}  // namespace

std::optional<std::string> process_environment(const std::string& name) {
  const char* value = std::getenv(name.c_str());
  if (value == nullptr || *value == '\0') return std::nullopt;
  return std::string(value);
}

std::optional<std::string> home_from_user_database() {
  long size = ::sysconf(_SC_GETPW_R_SIZE_MAX);
  std::vector<char> buffer(size > 0 ? static_cast<std::size_t>(size) : 16384);
  passwd entry{};
  passwd* found = nullptr;
  while (::getpwuid_r(::getuid(), &entry, buffer.data(), buffer.size(), &found) == ERANGE)
    buffer.resize(buffer.size() * 2);
  if (found == nullptr || found->pw_dir == nullptr) return std::nullopt;
  return std::string(found->pw_dir);
}

fs::path settings_file(const FolderLookup& lookup) {
  return base_folder(lookup, "XDG_CONFIG_HOME", ".config") / "zub" / "zub.conf";
}

fs::path default_game_folder(const FolderLookup& lookup) {
  return base_folder(lookup, "XDG_DATA_HOME", fs::path(".local") / "share") / "zub";
}

fs::path game_folder(const FolderLookup& lookup) {
  const Values settings = read_settings_file(settings_file(lookup));
  if (const auto it = settings.find("data-dir"); it != settings.end()) return it->second;
  return default_game_folder(lookup);
}

void prepare_game_folder(const fs::path& folder) {
  std::error_code ec;
  fs::create_directories(folder, ec);
  if (ec) throw SetupError("cannot make the game folder " + folder.string() + ": " + ec.message());
  if (!fs::is_directory(folder))
    throw SetupError("cannot use " + folder.string() + " as the game folder: it is not a folder");
  if (::faccessat(AT_FDCWD, folder.c_str(), W_OK | X_OK, AT_EACCESS) != 0)
    throw SetupError("cannot write into the game folder " + folder.string() + ": " + std::strerror(errno));
}

}  // namespace zub::config
