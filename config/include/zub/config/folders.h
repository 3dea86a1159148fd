// The folders zub works with: the person's home, the settings file, the
// game folder, where the programs run and write what they write, and the
// folder where the family finds the certificates.
#pragma once

#include <filesystem>
#include <functional>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "zub/config/settings.h"

namespace zub::config {

// A folder that cannot be found, made or written: the one line zub says
// before it ends with status 2.
struct SetupError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// Where the folders are looked up: the environment, and the home folder of
// the user database's entry for this user (none when it has no entry).
struct FolderLookup {
  Lookup environment;
  std::function<std::optional<std::string>()> home_of_user;
};

// The home folder of the user running zub, from the user database.
std::optional<std::string> home_from_user_database();

// A variable of this process's environment; an empty one counts as unset.
std::optional<std::string> process_environment(const std::string& name);

// The lookup of this process: its environment and its user's entry.
inline FolderLookup this_process_lookup() { return {process_environment, home_from_user_database}; }

// $XDG_CONFIG_HOME/zub/zub.conf, else ~/.config/zub/zub.conf.
std::filesystem::path settings_file(const FolderLookup& lookup);

// The system-wide settings files, where a school or a family sets the
// printer once for every account: zub/zub.conf in each folder of
// $XDG_CONFIG_DIRS (else /etc/xdg), in the order they are read, the
// most important (the first-named folder's) last.
std::vector<std::filesystem::path> system_settings_files(const FolderLookup& lookup);

// The settings of the system-wide files and then the person's own (a later
// file's value over an earlier one's).  Throws UsageError for a bad file.
Values read_settings(const FolderLookup& lookup);

// $XDG_DATA_HOME/zub, else ~/.local/share/zub.
std::filesystem::path default_game_folder(const FolderLookup& lookup);

// The game folder zub plays in without --data-dir: the settings file's
// data-dir, else the default.  Throws UsageError for a bad settings file.
std::filesystem::path game_folder(const FolderLookup& lookup);

// The person's documents folder: XDG_DOCUMENTS_DIR of the desktop's
// user-dirs.dirs ($XDG_CONFIG_HOME/user-dirs.dirs, else
// ~/.config/user-dirs.dirs), else ~/Documents.
std::filesystem::path documents_folder(const FolderLookup& lookup);

// The documents folder that the text of a user-dirs.dirs names, written as
// the desktop writes it: XDG_DOCUMENTS_DIR="$HOME/Documents" (a path under
// $HOME, or a whole path, in double quotes; the last such line counts).
// Nothing when it names none or names it in another form (another variable,
// a relative path): the file is read, never run.
std::optional<std::filesystem::path> documents_from_user_dirs(std::string_view text,
                                                              const std::filesystem::path& home);

// The name of the certificates' folder in the documents folder.
inline constexpr const char* kCertificatesFolderName = "Zub certificates";

// Where the certificates go without the setting certificates: the folder
// "Zub certificates" of the documents folder (made at the first printout).
std::filesystem::path default_certificates_folder(const FolderLookup& lookup);

// The certificates' folder zub uses: the setting certificates (the plan's,
// from the command line or the settings file, else the environment's
// ZUB_CERTIFICATES), else the default.
std::filesystem::path certificates_folder(const Plan& plan, const FolderLookup& lookup);

// Makes the game folder and the folders above it where they are missing, and
// checks that zub can write into it.  Throws SetupError naming the folder.
// A game folder it makes is the user's alone (0700), since its files hold
// the children's names; the folders above it get the ordinary mode.  One
// that is there keeps its rights: when others may read or enter it, the
// line to say (once a visit) how to close it is returned.
std::optional<std::string> prepare_game_folder(const std::filesystem::path& folder);

// Another visit plays in the game folder: "Zub is already open for this game
// folder (/home/ann/.local/share/zub)", the one line to show the person.
struct GameFolderInUse : SetupError {
  using SetupError::SetupError;
};

// The game folder held for one visit: a game folder holds one visit at a
// time, since the programs exchange the child's names and results through
// its files.  The hold is a lock of the kernel's (flock) on the file
// .zub.lock in the folder, which goes with the process however it ends, so
// that a visit that crashed leaves no stale lock.
class GameFolderLock {
 public:
  GameFolderLock(GameFolderLock&& other) noexcept;
  GameFolderLock& operator=(GameFolderLock&&) = delete;
  GameFolderLock(const GameFolderLock&) = delete;
  GameFolderLock& operator=(const GameFolderLock&) = delete;
  ~GameFolderLock();

 private:
  friend GameFolderLock lock_game_folder(const std::filesystem::path& folder);
  explicit GameFolderLock(int fd) : fd_(fd) {}
  int fd_ = -1;
};

// The name of the lock file in the game folder.
inline constexpr const char* kGameFolderLockFile = ".zub.lock";

// Holds the game folder for this visit.  Throws GameFolderInUse when
// another visit holds it, SetupError when the lock cannot be taken.
GameFolderLock lock_game_folder(const std::filesystem::path& folder);

}  // namespace zub::config
