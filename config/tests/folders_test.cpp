// Where the settings file and the game folder are, and the game folder made.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <functional>
#include <map>
#include <optional>
#include <vector>

#include "zub/config/folders.h"
#include "zub/testing/temp_dir.h"

namespace zub::config {
namespace {

namespace fs = std::filesystem;

// Both functions share one lookup, but each looks at its own base-folder variable and falls back
// on the home folder alone. With only XDG_DATA_HOME=/data set and /home/ann from the user
// database, the game goes to /data/zub while the settings stay in /home/ann/.config/zub/zub.conf.
// The first rows give HOME and a different database home, to show that HOME wins.
TEST(Folders, FromTheEnvironmentOrTheUserDatabase) {
  struct Case {
    std::map<std::string, std::string> env;
    // Without a value the user database knows no home. The last row has neither this nor HOME and
    // must still succeed, since both base folders are absolute and no home is needed.
    std::optional<std::string> home_of_user;
    std::string settings;
    std::string game;
  };
  const Case cases[] = {
      {{{"HOME", "/home/ann"}}, "/home/other", "/home/ann/.config/zub/zub.conf", "/home/ann/.local/share/zub"},
      {{{"HOME", "/home/ann"}, {"XDG_CONFIG_HOME", "/cfg"}, {"XDG_DATA_HOME", "/data"}}, "/home/other",
       "/cfg/zub/zub.conf", "/data/zub"},
      // Relative base folders are not used.
      {{{"HOME", "/home/ann"}, {"XDG_CONFIG_HOME", "cfg"}, {"XDG_DATA_HOME", "data"}}, std::nullopt,
       "/home/ann/.config/zub/zub.conf", "/home/ann/.local/share/zub"},
      {{}, "/home/ann", "/home/ann/.config/zub/zub.conf", "/home/ann/.local/share/zub"},
      {{{"XDG_DATA_HOME", "/data"}}, "/home/ann", "/home/ann/.config/zub/zub.conf", "/data/zub"},
      {{{"XDG_CONFIG_HOME", "/cfg"}, {"XDG_DATA_HOME", "/data"}}, std::nullopt, "/cfg/zub/zub.conf", "/data/zub"},
  };
  for (const Case& c : cases) {
    const FolderLookup lookup{[&](const std::string& name) -> std::optional<std::string> {
                                const auto it = c.env.find(name);
                                return it == c.env.end() ? std::nullopt : std::optional(it->second);
                              },
                              [&] { return c.home_of_user; }};
    EXPECT_EQ(settings_file(lookup), fs::path(c.settings)) << c.game;
    EXPECT_EQ(default_game_folder(lookup), fs::path(c.game)) << c.settings;
  }
}

// A lookup of the given variables and home folder.
FolderLookup lookup_of(const std::map<std::string, std::string>& env, std::optional<std::string> home = {}) {
  // The map and the home are captured by value, so the lookup may outlive the arguments; callers
  // below pass temporaries, which references would leave dangling.
  return {[env](const std::string& name) -> std::optional<std::string> {
            const auto it = env.find(name);
            return it == env.end() ? std::nullopt : std::optional(it->second);
          },
          [home] { return home; }};
}

// The system-wide settings files, in the order they are read: the
// first-named folder of XDG_CONFIG_DIRS last, since its lines win.
TEST(Folders, SystemWideSettingsFiles) {
  struct Case {
    std::map<std::string, std::string> env;
    std::vector<fs::path> files;
  };
  // "school::/etc/xdg:" splits into a relative name, an empty entry, /etc/xdg and another empty
  // entry, so one file is left. The default /etc/xdg applies both when the variable is unset and
  // when no entry of it is usable.
  const Case cases[] = {
      {{}, {"/etc/xdg/zub/zub.conf"}},
      {{{"XDG_CONFIG_DIRS", "/school"}}, {"/school/zub/zub.conf"}},
      {{{"XDG_CONFIG_DIRS", "/school:/etc/xdg"}}, {"/etc/xdg/zub/zub.conf", "/school/zub/zub.conf"}},
      // Relative and empty entries are not used; none left is the default.
      {{{"XDG_CONFIG_DIRS", "school::/etc/xdg:"}}, {"/etc/xdg/zub/zub.conf"}},
      {{{"XDG_CONFIG_DIRS", "relative"}}, {"/etc/xdg/zub/zub.conf"}},
  };
  // A home is given, yet no row expects a file below it: the list holds the system-wide files and
  // leaves out the person's own.
  for (const Case& c : cases) EXPECT_EQ(system_settings_files(lookup_of(c.env, "/home/ann")), c.files);
}

// A school sets the printer once for every account; a person's own file
// changes what it sets for them, and a path is taken from its own file's
// folder.  A bad system-wide file is said as the person's own is.
TEST(Folders, TheSystemWideSettingsAreReadFirst) {
  zub::test_support::TempDir dir;
  fs::create_directories(dir.path() / "school" / "zub");
  fs::create_directories(dir.path() / "etc" / "zub");
  fs::create_directories(dir.path() / "home" / ".config" / "zub");
  // The three files overlap by design. The volume is in all of them (10, 20, 30) and ends as 30,
  // the printer is in two and the school's wins, and the paper is in this one alone and must
  // survive the later files.
  dir.write("etc/zub/zub.conf", "printer = cups:Office\npaper = letter\nvolume = 10\n");
  dir.write("school/zub/zub.conf", "printer = cups:Room2\nvolume = 20\ncapture = shots\n");
  dir.write("home/.config/zub/zub.conf", "volume = 30\n");
  // The lookup holds just the folder names, so the same one serves for the changed and the removed
  // files further down.
  const FolderLookup lookup = lookup_of(
      {{"HOME", (dir.path() / "home").string()},
       {"XDG_CONFIG_DIRS", (dir.path() / "school").string() + ":" + (dir.path() / "etc").string()}});
  const Values expected{{"printer", "cups:Room2"},
                        {"paper", "letter"},
                        {"volume", "30"},
                        {"capture", (dir.path() / "school" / "zub" / "shots").string()}};
  EXPECT_EQ(read_settings(lookup), expected);
  // This replaces the file that is read first. The other two are still good, so the error shows
  // that a bad file is not skipped in favour of the later ones.
  dir.write("etc/zub/zub.conf", "colour = red\n");
  try {
    read_settings(lookup);
    ADD_FAILURE() << "a bad system-wide file was not said";
  } catch (const UsageError& e) {
    EXPECT_EQ(std::string(e.what()), (dir.path() / "etc" / "zub" / "zub.conf").string() +
                                         " line 1: unknown setting \"colour\"");
  }
  // Without any, nothing is set.
  fs::remove_all(dir.path() / "etc");
  // The variables still name these folders after they are gone. A settings file that is missing
  // counts as empty, so the result is no values rather than an error.
  fs::remove_all(dir.path() / "school");
  fs::remove_all(dir.path() / "home");
  EXPECT_TRUE(read_settings(lookup).empty());
}

TEST(Folders, NoHomeAnywhereIsSaid) {
  // An empty home from the user database is treated like none at all; otherwise the paths would be
  // built on an empty name and come out relative.
  for (const std::optional<std::string>& home_of_user : {std::optional<std::string>(), std::optional<std::string>("")}) {
    const FolderLookup lookup{[](const std::string&) { return std::nullopt; }, [&] { return home_of_user; }};
    try {
      default_game_folder(lookup);
      ADD_FAILURE() << "a game folder without a home";
    } catch (const SetupError& e) {
      EXPECT_NE(std::string(e.what()).find("cannot find your home folder: HOME is not set"), std::string::npos)
          << e.what();
    }
    // The settings file needs the home as well here, because the lookup has no XDG_CONFIG_HOME
    // either.
    EXPECT_THROW(settings_file(lookup), SetupError);
  }
}

// user-dirs.dirs as the desktop writes it, and what it may not be made to do.
TEST(Documents, TheDesktopsUserDirsFileReadNeverRun) {
  const fs::path home = "/home/ann";
  struct Case {
    std::string text;
    std::optional<std::string> documents;
  };
  // $HOME is replaced only as a whole name, so $HOMEDIR gives nothing, and so does any other
  // unescaped $ or a backquote. The last rejected forms are a relative folder, text after the
  // closing quote and a line that is commented out.
  const Case cases[] = {
      {"# written by xdg-user-dirs-update\nXDG_DESKTOP_DIR=\"$HOME/Desktop\"\nXDG_DOCUMENTS_DIR=\"$HOME/Documents\"\n",
       "/home/ann/Documents"},
      {"XDG_DOCUMENTS_DIR=\"$HOME/Dokumente\"\r\n", "/home/ann/Dokumente"},
      {"XDG_DOCUMENTS_DIR=\"/srv/school/ann\"", "/srv/school/ann"},
      {"  XDG_DOCUMENTS_DIR=\"$HOME/My \\\"Docs\\\" \\$1\"  ", "/home/ann/My \"Docs\" $1"},  // escapes
      {"XDG_DOCUMENTS_DIR=\"$HOME/a\"\nXDG_DOCUMENTS_DIR=\"$HOME/b\"\n", "/home/ann/b"},          // the last counts
      {"XDG_DOCUMENTS_DIR=\"$HOME\"", "/home/ann"},
      {"XDG_DOCUMENTS_DIR=\"$HOME/../../etc\"", "/etc"},
      // Not in the desktop's form: nothing.
      {"", std::nullopt},
      {"XDG_DOCUMENTS_DIR=$HOME/Documents", std::nullopt},
      {"XDG_DOCUMENTS_DIR=\"Documents\"", std::nullopt},
      {"XDG_DOCUMENTS_DIR=\"$HOMEDIR/Documents\"", std::nullopt},
      {"XDG_DOCUMENTS_DIR=\"$(rm -rf ~)/Documents\"", std::nullopt},
      {"XDG_DOCUMENTS_DIR=\"`id`/Documents\"", std::nullopt},
      {"XDG_DOCUMENTS_DIR=\"/x/$USER\"", std::nullopt},
      {"XDG_DOCUMENTS_DIR=\"/x\" rm -rf ~", std::nullopt},
      {"# XDG_DOCUMENTS_DIR=\"/x\"", std::nullopt},
  };
  for (const Case& c : cases) {
    const auto found = documents_from_user_dirs(c.text, home);
    // Paths compare part by part without resolving "..", so the row with "$HOME/../../etc" passes
    // only if the function itself reduces /home/ann/../../etc to /etc.
    EXPECT_EQ(found, c.documents ? std::optional<fs::path>(*c.documents) : std::nullopt) << c.text;
  }
}

// The certificates go into "Zub certificates" of the documents folder that
// user-dirs.dirs names, else of ~/Documents.
TEST(Documents, TheCertificatesFolder) {
  zub::test_support::TempDir dir;
  const std::string home = (dir.path() / "home").string();
  // The lookup refers to this map instead of copying it, so setting XDG_CONFIG_HOME later in the
  // test changes what the same lookup answers.
  std::map<std::string, std::string> env{{"HOME", home}};
  const FolderLookup lookup{[&](const std::string& name) -> std::optional<std::string> {
                              const auto it = env.find(name);
                              return it == env.end() ? std::nullopt : std::optional(it->second);
                            },
                            [] { return std::nullopt; }};
  EXPECT_EQ(default_certificates_folder(lookup), fs::path(home) / "Documents" / "Zub certificates");
  fs::create_directories(dir.path() / "home" / ".config");
  fs::create_directories(dir.path() / "cfg");
  dir.write("home/.config/user-dirs.dirs", "XDG_DOCUMENTS_DIR=\"$HOME/Dokumente\"\n");
  EXPECT_EQ(default_certificates_folder(lookup), fs::path(home) / "Dokumente" / "Zub certificates");
  // From here on user-dirs.dirs is looked for in cfg. The one in home/.config still names
  // Dokumente but no longer counts.
  env["XDG_CONFIG_HOME"] = (dir.path() / "cfg").string();
  dir.write("cfg/user-dirs.dirs", "XDG_DOCUMENTS_DIR=\"/srv/ann\"\n");
  EXPECT_EQ(default_certificates_folder(lookup), fs::path("/srv/ann/Zub certificates"));
  // A file that cannot be read counts as none.
  fs::remove(dir.path() / "cfg" / "user-dirs.dirs");
  // A folder of that name exists but has no text to read. The result is then Documents in the home
  // folder, not the Dokumente of the file in home/.config, so there is no second place to look.
  fs::create_directory(dir.path() / "cfg" / "user-dirs.dirs");
  EXPECT_EQ(default_certificates_folder(lookup), fs::path(home) / "Documents" / "Zub certificates");
}

TEST(GameFolder, MadeWithTheFoldersAboveIt) {
  zub::test_support::TempDir dir;
  const fs::path game = dir.path() / "home" / ".local" / "share" / "zub";
  // The function returns a message for the user when there is something to say, nothing when all
  // is well, and throws SetupError when the folder cannot be had.
  EXPECT_EQ(prepare_game_folder(game), std::nullopt);
  EXPECT_TRUE(fs::is_directory(game));
  EXPECT_EQ(prepare_game_folder(game), std::nullopt);  // there already: fine
  dir.write("file", "x");
  // The first path is itself a plain file; the second would have to be made below one. Both must
  // fail with the path in the message.
  for (const fs::path& bad : {dir.path() / "file", dir.path() / "file" / "zub"}) {
    try {
      prepare_game_folder(bad);
      ADD_FAILURE() << bad;
    } catch (const SetupError& e) {
      EXPECT_NE(std::string(e.what()).find(bad.string()), std::string::npos) << e.what();
    }
  }
}

TEST(GameFolder, MadeForTheUserAloneAndOneOpenToOthersIsSaid) {
  zub::test_support::TempDir dir;
  // The mask belongs to the whole process. It is fixed at 022 so that the folders above come out
  // as 0777 without 022, which is 0755, whoever runs the tests, and it is put back afterwards.
  const mode_t old_mask = ::umask(022);
  const fs::path game = dir.path() / "home" / ".local" / "share" / "zub";
  EXPECT_EQ(prepare_game_folder(game), std::nullopt);
  EXPECT_EQ(zub::test_support::mode_of(game), 0700u);
  EXPECT_EQ(zub::test_support::mode_of(game.parent_path()), 0755u) << "the folders above as any other";
  // The empty last part makes the path end in a slash, so its filename() is empty and its
  // parent_path() is the same folder. The folder must still be treated as the game folder and get
  // 0700, not the rights of one above it.
  const fs::path named_so = dir.path() / "named" / "with a slash at the end" / "";
  EXPECT_EQ(prepare_game_folder(named_so), std::nullopt);
  EXPECT_EQ(zub::test_support::mode_of(named_so), 0700u);
  ::umask(old_mask);

  // One that is there keeps its rights; how to close it is said, the name
  // quoted for the shell.
  const fs::path shared = dir.path() / "Ann's games";
  // One bit for the group or for others is enough: 0750 opens it to the group alone and 0701 lets
  // others do no more than pass through.
  for (const mode_t mode : {0755, 0750, 0701}) {
    // After the first round the folder is there already, which create_directory does not count as
    // an error; the next line then sets the exact mode, whatever the mask.
    fs::create_directory(shared);
    fs::permissions(shared, static_cast<fs::perms>(mode));
    // The path stands as it is in the sentence but in single quotes in the command. A quote within
    // it closes the quoted part, adds an escaped quote and opens a new one, so Ann's becomes
    // 'Ann'\''s'.
    EXPECT_EQ(prepare_game_folder(shared), "the game folder " + shared.string() +
                                               " can be read by others; chmod 700 '" + dir.path().string() +
                                               "/Ann'\\''s games' keeps the children's names private")
        << std::oct << mode;
    EXPECT_EQ(zub::test_support::mode_of(shared), mode);
  }
  fs::permissions(shared, static_cast<fs::perms>(0700));
  EXPECT_EQ(prepare_game_folder(shared), std::nullopt);
}

TEST(GameFolderLock, OneVisitAtATimeAndNoneLeftBehind) {
  zub::test_support::TempDir dir;
  const fs::path game = dir.path();
  // Held in an optional so that the test can end the visit at a chosen point with reset().
  std::optional<GameFolderLock> first(lock_game_folder(game));
  // The lock belongs to the open file, so a second one of this process is
  // refused as another process's would be.
  try {
    lock_game_folder(game);
    ADD_FAILURE() << "a second visit was let in";
  } catch (const GameFolderInUse& e) {
    EXPECT_EQ(std::string(e.what()), "Zub is already open for this game folder (" + game.string() + ")");
  }
  EXPECT_EQ(zub::test_support::mode_of(game / kGameFolderLockFile), 0600u);
  first.reset();
  // The lock returned here is a temporary that ends with the statement, so the folder is free
  // again for the next lock.
  EXPECT_NO_THROW(lock_game_folder(game)) << "the lock went with the visit";
  // Another folder is another visit's.
  fs::create_directory(game / "other");
  first.emplace(lock_game_folder(game));
  EXPECT_NO_THROW(lock_game_folder(game / "other"));
}

TEST(GameFolderLock, ALockFileThatIsNotAFileIsSaid) {
  zub::test_support::TempDir dir;
  const fs::path lock = dir.path() / kGameFolderLockFile;
  struct Case {
    std::string what;
    std::function<void()> make;
    std::string why;
  };
  const Case cases[] = {
      {"a named pipe", [&] { ::mkfifo(lock.c_str(), 0600); }, "it is a named pipe, not a file"},
      {"a link", [&] { fs::create_symlink(dir.path() / "elsewhere", lock); }, "Too many levels of symbolic links"},
      {"a folder", [&] { fs::create_directory(lock); }, "Is a directory"},
  };
  for (const Case& c : cases) {
    // Clears what the round before left, and does nothing in the first round. For the link this
    // removes the link itself, and the folder is empty, so plain remove is enough.
    fs::remove(lock);
    c.make();
    try {
      lock_game_folder(dir.path());
      ADD_FAILURE() << c.what;
    } catch (const GameFolderInUse& e) {
      // Such an entry must not be taken for a running game: the person would look for an open
      // window that does not exist.
      ADD_FAILURE() << c.what << ": " << e.what();
    } catch (const SetupError& e) {
      EXPECT_EQ(std::string(e.what()),
                "cannot lock the game folder " + dir.path().string() + " (" + kGameFolderLockFile + "): " + c.why);
    }
  }
  // The link points to a name that does not exist, so an open that followed it and created the
  // file would have left one here.
  EXPECT_FALSE(fs::exists(dir.path() / "elsewhere")) << "nothing is made through the link";
}

}  // namespace
}  // namespace zub::config
