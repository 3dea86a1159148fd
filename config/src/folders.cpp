/*
 * Works out the paths zub uses from the environment, the user database and the settings files, and
 * makes, checks and locks the game folder. The path functions take both sources through the
 * FolderLookup they are given and create nothing on disk; most end in base_folder, which falls
 * back on home. A folder that cannot be had ends in SetupError, a bad settings file in UsageError.
 * prepare_game_folder has to come before lock_game_folder, which creates the lock file but not the
 * folder around it.
 */
#include "zub/config/folders.h"

#include <fcntl.h>
#include <pwd.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <utility>
#include <vector>

#include "zub/platform/small_file.h"
#include "zub/printer/output_file.h"

namespace zub::config {
namespace {

namespace fs = std::filesystem;

// ~ : $HOME, else the user database's entry; an error when neither is known.
fs::path home(const FolderLookup& lookup) {
  if (auto h = lookup.environment("HOME")) return *h;
  // An entry can be there with an empty folder; taken as it is, it would make the paths built on
  // it relative.
  if (auto h = lookup.home_of_user(); h && !h->empty()) return *h;
  throw SetupError("cannot find your home folder: HOME is not set and the user database has no entry for user " +
                   std::to_string(::getuid()) + "; set HOME, or XDG_DATA_HOME and XDG_CONFIG_HOME");
}

// An XDG base folder: the variable when it holds an absolute path (relative
// ones are to be ignored), else `fallback` under the home folder.
fs::path base_folder(const FolderLookup& lookup, const std::string& variable, const fs::path& fallback) {
  // The home folder is asked for only when the variable does not serve, so a user without one can
  // still set the XDG variables, as the error in home says.
  if (auto v = lookup.environment(variable); v && fs::path(*v).is_absolute()) return *v;
  return home(lookup) / fallback;
}

// The text as one word for the shell, in single quotes.
std::string shell_quoted(const std::string& text) {
  std::string out = "'";
  // No escape works inside single quotes, so a quote closes the word, adds an escaped quote and
  // opens it again: Ann's becomes 'Ann'\''s'.
  for (const char c : text) out += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return out + "'";
}

}  // namespace

std::optional<std::string> process_environment(const std::string& name) {
  const char* value = std::getenv(name.c_str());
  if (value == nullptr || *value == '\0') return std::nullopt;
  return std::string(value);
}

std::optional<std::string> home_from_user_database() {
  long size = ::sysconf(_SC_GETPW_R_SIZE_MAX);
  // sysconf gives -1 when the system names no size; 16384 is then only a first try, since the loop
  // below doubles the buffer while the entry does not fit.
  std::vector<char> buffer(size > 0 ? static_cast<std::size_t>(size) : 16384);
  passwd entry{};
  passwd* found = nullptr;
  while (::getpwuid_r(::getuid(), &entry, buffer.data(), buffer.size(), &found) == ERANGE)
    buffer.resize(buffer.size() * 2);
  if (found == nullptr || found->pw_dir == nullptr) return std::nullopt;
  // pw_dir points into the buffer, so the text is copied out before the buffer goes.
  return std::string(found->pw_dir);
}

fs::path settings_file(const FolderLookup& lookup) {
  return base_folder(lookup, "XDG_CONFIG_HOME", ".config") / "zub" / "zub.conf";
}

std::vector<fs::path> system_settings_files(const FolderLookup& lookup) {
  // The folders of XDG_CONFIG_DIRS, the most important first; relative
  // ones are ignored, and without any /etc/xdg counts.
  std::vector<fs::path> folders;
  std::string_view dirs;
  const std::optional<std::string> variable = lookup.environment("XDG_CONFIG_DIRS");
  if (variable) dirs = *variable;
  // Empty parts are dropped along with relative ones: "/a::b:/c" leaves /a and /c. The views point
  // into `variable`, which has to outlive the loop.
  while (!dirs.empty()) {
    const auto colon = dirs.find(':');
    const fs::path folder(dirs.substr(0, colon));
    dirs = colon == std::string_view::npos ? std::string_view{} : dirs.substr(colon + 1);
    if (folder.is_absolute()) folders.push_back(folder);
  }
  if (folders.empty()) folders.emplace_back("/etc/xdg");
  // Read the least important first, so that a more important one's lines win.
  std::vector<fs::path> files;
  for (auto it = folders.rbegin(); it != folders.rend(); ++it) files.push_back(*it / "zub" / "zub.conf");
  return files;
}

Values read_settings(const FolderLookup& lookup) {
  Values values;
  std::vector<fs::path> files = system_settings_files(lookup);
  // The person's own file goes last, so that its values replace those of the system-wide files
  // name by name; a name it leaves out keeps the system's value.
  files.push_back(settings_file(lookup));
  for (const fs::path& file : files)
    for (auto& [name, value] : read_settings_file(file)) values.insert_or_assign(name, std::move(value));
  return values;
}

fs::path default_game_folder(const FolderLookup& lookup) {
  return base_folder(lookup, "XDG_DATA_HOME", fs::path(".local") / "share") / "zub";
}

fs::path game_folder(const FolderLookup& lookup) {
  // All the settings files are read and checked in full, so a bad line about another setting
  // throws here too.
  const Values settings = read_settings(lookup);
  if (const auto it = settings.find("data-dir"); it != settings.end()) return it->second;
  return default_game_folder(lookup);
}

std::optional<fs::path> documents_from_user_dirs(std::string_view text, const fs::path& home) {
  constexpr std::string_view kName = "XDG_DOCUMENTS_DIR=";
  std::optional<fs::path> found;
  while (!text.empty()) {
    const auto end = text.find('\n');
    std::string_view line = text.substr(0, end);
    text = end == std::string_view::npos ? std::string_view{} : text.substr(end + 1);
    while (!line.empty() && (line.front() == ' ' || line.front() == '\t')) line.remove_prefix(1);
    while (!line.empty() && (line.back() == ' ' || line.back() == '\t' || line.back() == '\r')) line.remove_suffix(1);
    if (!line.starts_with(kName)) continue;
    line.remove_prefix(kName.size());
    // The size is checked first, since a lone quote would otherwise pass as both the opening and
    // the closing one.
    if (line.size() < 2 || line.front() != '"' || line.back() != '"') continue;
    line = line.substr(1, line.size() - 2);
    // The escapes of the shell's double quotes; any other $ or ` is a
    // variable or a command, which a path here may not hold.
    std::string value;
    bool fine = true;
    for (std::size_t i = 0; i < line.size() && fine; ++i) {
      const char c = line[i];
      // A backslash before any other character is kept as an ordinary character.
      if (c == '\\' && i + 1 < line.size() && std::string_view("\\\"$`").find(line[i + 1]) != std::string_view::npos) {
        value += line[++i];
      } else if (c == '$' && line.substr(i).starts_with("$HOME") && i == 0 &&
                 (line.size() == 5 || line[5] == '/')) {
        value += home.string();
        // With the loop's own step this passes the five characters of $HOME. "$HOME/Papers" with
        // the home /home/ann gives /home/ann/Papers, while "$HOMER/x" falls to the next branch and
        // is refused.
        i += 4;
      } else if (c == '$' || c == '`' || c == '"') {
        fine = false;
      } else {
        value += c;
      }
    }
    // A refused line leaves an earlier good one standing.
    if (!fine || value.empty() || !fs::path(value).is_absolute()) continue;
    found = fs::path(value).lexically_normal();
  }
  return found;
}

fs::path documents_folder(const FolderLookup& lookup) {
  // Needed even when XDG_CONFIG_HOME is set, both for $HOME in the file and for the fallback.
  const fs::path home_folder = home(lookup);
  const fs::path user_dirs = base_folder(lookup, "XDG_CONFIG_HOME", ".config") / "user-dirs.dirs";
  // A few lines; an unreadable or odd file counts as none.
  const platform::SmallFile file = platform::read_small_file(user_dirs, 64 * 1024);
  if (file.error.empty() && file.text.size() <= 64 * 1024)
    if (auto named = documents_from_user_dirs(file.text, home_folder)) return *named;
  return home_folder / "Documents";
}

fs::path default_certificates_folder(const FolderLookup& lookup) {
  return documents_folder(lookup) / kCertificatesFolderName;
}

fs::path certificates_folder(const Plan& plan, const FolderLookup& lookup) {
  if (const auto it = plan.variables.find("ZUB_CERTIFICATES"); it != plan.variables.end() && !it->second.empty())
    return it->second;
  // combine puts a relative ZUB_CERTIFICATES into the plan as an absolute path, but leaves an
  // absolute one in the environment, where it is found here.
  if (const auto set = lookup.environment("ZUB_CERTIFICATES")) return fs::absolute(*set).lexically_normal();
  return default_certificates_folder(lookup);
}

std::optional<std::string> prepare_game_folder(const fs::path& folder) {
  // The folders above as any other, the game folder itself for the user alone.
  const fs::path game = folder.has_filename() ? folder : folder.parent_path();
  std::error_code ec;
  if (game.has_parent_path()) fs::create_directories(game.parent_path(), ec);
  // mkdir sets the mode as it makes the folder, so there is no moment when others could enter.
  // EEXIST passes for anything of that name; the stat below tells whether it is a folder.
  if (!ec && ::mkdir(game.c_str(), 0700) != 0 && errno != EEXIST) ec.assign(errno, std::generic_category());
  if (ec) throw SetupError("cannot make the game folder " + folder.string() + ": " + ec.message());
  struct stat st {};
  if (::stat(folder.c_str(), &st) != 0 || !S_ISDIR(st.st_mode))
    throw SetupError("cannot use " + folder.string() + " as the game folder: it is not a folder");
  // Making files in a folder takes both the write and the search right; AT_EACCESS asks for the
  // effective user, as opening a file does.
  if (::faccessat(AT_FDCWD, folder.c_str(), W_OK | X_OK, AT_EACCESS) != 0)
    throw SetupError("cannot write into the game folder " + folder.string() + ": " + std::strerror(errno));
  // The bits of the group and of others: 0755 leaves 055 and gets the line, 0700 leaves nothing.
  if ((st.st_mode & 077) == 0) return std::nullopt;
  return "the game folder " + folder.string() + " can be read by others; chmod 700 " + shell_quoted(folder.string()) +
         " keeps the children's names private";
}

// The source is left with -1, so its destructor does not close the descriptor and drop the lock
// its new owner holds.
GameFolderLock::GameFolderLock(GameFolderLock&& other) noexcept : fd_(std::exchange(other.fd_, -1)) {}

GameFolderLock::~GameFolderLock() {
  // Closing gives up the lock. The file stays: if it were removed, two visits could each lock a
  // different file of the same name.
  if (fd_ >= 0) ::close(fd_);
}

// O_CLOEXEC keeps the descriptor from programs started by exec, which could otherwise hold the
// lock after this process has ended.
GameFolderLock lock_game_folder(const fs::path& folder) {
  const fs::path file = folder / kGameFolderLockFile;
  // Not through a link, and never waiting: O_NONBLOCK for a named pipe put
  // in its place.
  GameFolderLock lock(::open(file.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY, 0600));
  const auto cannot = [&](const std::string& why) {
    return SetupError("cannot lock the game folder " + folder.string() + " (" + file.filename().string() + "): " + why);
  };
  // `lock` already owns the descriptor, so each throw from here on closes it; -1 is left alone.
  if (lock.fd_ < 0) throw cannot(std::strerror(errno));
  struct stat st {};
  // Asks about the opened file rather than its path, which could name something else by now.
  if (::fstat(lock.fd_, &st) != 0) throw cannot(std::strerror(errno));
  if (!S_ISREG(st.st_mode)) throw cannot("it is " + printer::file_kind(st.st_mode) + ", not a file");
  // LOCK_NB makes a held lock fail at once instead of waiting; a call broken off by a signal is
  // tried again.
  while (::flock(lock.fd_, LOCK_EX | LOCK_NB) != 0) {
    if (errno == EINTR) continue;
    if (errno == EWOULDBLOCK) throw GameFolderInUse("Zub is already open for this game folder (" + folder.string() + ")");
    throw cannot(std::strerror(errno));
  }
  return lock;
}

}  // namespace zub::config
