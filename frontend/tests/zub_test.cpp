// The zub program as a person runs it: zub copied into a folder of its own
// beside a stand-in launcher (a shell script that writes down the folder it
// runs in and the settings it got, then ends as the test asks), in the
// build's layout or the installed one.
#include <gtest/gtest.h>

#include <pwd.h>
#include <signal.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <sstream>
#include <thread>

#include "zub/testing/process.h"
#include "zub/testing/temp_dir.h"

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using zub::test_support::Environment;
using zub::test_support::Process;

// Writes down its folder, how it was started and its ZUB_* variables, then
// ends as FAKE_END says: an exit status, killed by a signal, or waiting to
// be ended by SIGINT, SIGTERM or SIGHUP (with statuses 71, 72, 73; the file
// `waiting` holds its process id).
constexpr const char* kFakeLauncher = R"(#!/bin/sh
{ pwd; echo "$0"; env | grep '^ZUB_' | sort; } > launcher-saw.txt
case "$FAKE_END" in
  signal:*) kill -s "${FAKE_END#signal:}" $$ ;;
  wait)
    trap 'kill $!; exit 71' INT
    trap 'kill $!; exit 72' TERM
    trap 'kill $!; exit 73' HUP
    echo $$ > waiting
    sleep 60 &
    wait $! ;;
  *) exit "${FAKE_END:-8}" ;;
esac
)";

using zub::test_support::read_text;

std::vector<std::string> lines_of(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

struct Outcome {
  std::optional<int> status;
  std::string output;
};

class Zub : public ::testing::Test {
 protected:
  enum class Layout { build, installed };

  void SetUp() override { install(Layout::build); }

  // zub and the stand-in launcher, laid out as the build or an install
  // lays them out.  Everything readable by other users, for the tests that
  // run zub as one.
  void install(Layout layout) {
    fs::remove_all(root_ / "prefix");
    bin_ = root_ / "prefix" / "bin";
    const fs::path programs = layout == Layout::build ? bin_ : root_ / "prefix" / "libexec" / "zub";
    fs::create_directories(bin_);
    fs::create_directories(programs);
    if (layout == Layout::installed) fs::create_directories(root_ / "prefix" / "share" / "zub");
    fs::copy_file(ZUB_PROGRAM, bin_ / "zub");
    std::ofstream(programs / "launcher") << kFakeLauncher;
    fs::permissions(programs / "launcher", fs::perms::owner_all | fs::perms::group_exec | fs::perms::group_read |
                                               fs::perms::others_exec | fs::perms::others_read);
    launcher_ = programs / "launcher";
    fs::create_directories(home());
    fs::create_directories(work());
    fs::permissions(root_, fs::perms::all & ~fs::perms::group_write & ~fs::perms::others_write);
  }

  fs::path home() const { return root_ / "home"; }
  fs::path work() const { return root_ / "work"; }
  fs::path game() const { return home() / ".local" / "share" / "zub"; }
  fs::path config() const { return home() / ".config" / "zub" / "zub.conf"; }

  void write_settings(const std::string& text) const {
    fs::create_directories(config().parent_path());
    std::ofstream(config()) << text;
  }

  // zub run from the folder `work` with HOME the test's home and no XDG
  // folders or ZUB_* settings but those of `changes`.
  Process start(std::vector<std::string> args, Environment changes = {}, std::vector<std::string> as = {}) {
    Environment env{{"HOME", home().string()}, {"XDG_DATA_HOME", ""}, {"XDG_CONFIG_HOME", ""}, {"ZUB_SESSION", ""}};
    for (const char* name : {"ZUB_VIDEO", "ZUB_CLOCK", "ZUB_KEYS", "ZUB_CAPTURE", "ZUB_AUDIO_OUT", "ZUB_PRINTER",
                             "ZUB_PAPER", "ZUB_FULLSCREEN", "ZUB_WINDOW_SIZE", "ZUB_MUTE", "ZUB_VOLUME", "ZUB_SHARE_DIR"})
      env[name] = "";
    for (const auto& [k, v] : changes) env[k] = v;
    std::vector<std::string> argv = std::move(as);
    argv.push_back((bin_ / "zub").string());
    argv.insert(argv.end(), args.begin(), args.end());
    fs::remove(root_ / "output.txt");
    return Process(argv, env, work(), root_ / "output.txt");
  }

  Outcome run(std::vector<std::string> args, Environment changes = {}, std::vector<std::string> as = {}) {
    Process zub = start(std::move(args), std::move(changes), std::move(as));
    Outcome r{zub.wait(30s), ""};
    r.output = read_text(root_ / "output.txt");
    return r;
  }

  // What the stand-in launcher saw: its folder, its path, then ZUB_* lines.
  std::vector<std::string> launcher_saw(const fs::path& folder) const {
    return lines_of(read_text(folder / "launcher-saw.txt"));
  }
  std::vector<std::string> settings_seen(const fs::path& folder) const {
    auto lines = launcher_saw(folder);
    lines.erase(lines.begin(), lines.begin() + std::min<std::size_t>(2, lines.size()));
    return lines;
  }

  // One line "zub: <message>", status 2, and the launcher not started.
  void expect_refused(const Outcome& r, const std::string& message) const {
    EXPECT_EQ(r.status, 2) << r.output;
    EXPECT_EQ(r.output, "zub: " + message + "\n");
    EXPECT_FALSE(fs::exists(game() / "launcher-saw.txt"));
  }

  zub::test_support::TempDir dir_;
  fs::path root_ = dir_.path();
  fs::path bin_;
  fs::path launcher_;
};

TEST_F(Zub, HelpAndVersionStartNothing) {
  const Outcome help = run({"--help"});
  EXPECT_EQ(help.status, 0);
  EXPECT_TRUE(help.output.starts_with("Usage: zub [OPTION]...\n")) << help.output;
  EXPECT_NE(help.output.find("--capture DIR"), std::string::npos);
  const Outcome version = run({"--version"});
  EXPECT_EQ(version.status, 0);
  EXPECT_EQ(version.output, "zub " ZUB_VERSION "\n");
  EXPECT_FALSE(fs::exists(game()));
}

TEST_F(Zub, OptionsBecomeTheLaunchersSettingsInTheGameFolder) {
  fs::create_directories(work() / "shots");
  const Outcome r = run({"--fullscreen", "--window", "1024x768", "--mute", "--volume=30", "--printer", "cups:Office",
                     "--paper", "letter", "--keys", "keys.txt", "--capture", "shots"},
                    {{"ZUB_SESSION", "5"}, {"ZUB_CLOCK", "real"}});
  EXPECT_EQ(r.status, 0) << r.output;
  const std::vector<std::string> expected{"ZUB_CAPTURE=" + (work() / "shots").string(),
                                          "ZUB_CLOCK=real",
                                          "ZUB_FULLSCREEN=1",
                                          "ZUB_KEYS=" + (work() / "keys.txt").string(),
                                          "ZUB_MUTE=1",
                                          "ZUB_PAPER=letter",
                                          "ZUB_PRINTER=cups:Office",
                                          "ZUB_VIDEO=window",
                                          "ZUB_VOLUME=30",
                                          "ZUB_WINDOW_SIZE=1024x768"};
  EXPECT_EQ(settings_seen(game()), expected);
  EXPECT_EQ(launcher_saw(game()).at(0), game().string());
}

TEST_F(Zub, SettingsFileThenEnvironmentThenOptions) {
  write_settings(
      "# the family's settings\n"
      "volume = 40\n"
      "mute = yes\n"
      "printer = cups:Kitchen\n"
      "headless = yes\n"
      "keys = visit.txt\n");
  const Outcome r = run({"--volume", "50"}, {{"ZUB_MUTE", "0"}, {"ZUB_VOLUME", "20"}, {"ZUB_PRINTER", "pdf"}});
  EXPECT_EQ(r.status, 0) << r.output;
  const std::vector<std::string> expected{"ZUB_KEYS=" + (config().parent_path() / "visit.txt").string(),
                                          "ZUB_MUTE=0",
                                          "ZUB_PRINTER=pdf",
                                          "ZUB_VIDEO=headless",
                                          "ZUB_VOLUME=50"};
  EXPECT_EQ(settings_seen(game()), expected);
}

TEST_F(Zub, TheGameFolderChosen) {
  struct Case {
    std::vector<std::string> args;
    Environment env;
    std::string settings;
    fs::path folder;
  };
  const Case cases[] = {
      {{}, {}, "", game()},
      {{}, {{"XDG_DATA_HOME", (root_ / "data").string()}}, "", root_ / "data" / "zub"},
      {{"--data-dir", "games/ann"}, {{"XDG_DATA_HOME", (root_ / "data").string()}}, "", work() / "games" / "ann"},
      {{}, {}, "data-dir = " + (root_ / "family").string(), root_ / "family"},
      {{"--data-dir=" + (root_ / "mine").string()}, {}, "data-dir = /nowhere", root_ / "mine"},
      // A settings file of XDG_CONFIG_HOME, and no HOME at all.
      {{},
       {{"HOME", ""}, {"XDG_DATA_HOME", (root_ / "data").string()}, {"XDG_CONFIG_HOME", (root_ / "cfg").string()}},
       "",
       root_ / "data" / "zub"},
  };
  fs::create_directories(root_ / "cfg" / "zub");
  std::ofstream(root_ / "cfg" / "zub" / "zub.conf") << "volume = 9\n";
  for (const Case& c : cases) {
    if (!c.settings.empty()) write_settings(c.settings);
    const Outcome r = run(c.args, c.env);
    EXPECT_EQ(r.status, 0) << r.output;
    ASSERT_FALSE(launcher_saw(c.folder).empty()) << c.folder;
    EXPECT_EQ(launcher_saw(c.folder).at(0), c.folder.string());
    fs::remove_all(c.folder);
    fs::remove(config());
  }
  EXPECT_EQ(read_text(root_ / "cfg" / "zub" / "zub.conf"), "volume = 9\n");
}

TEST_F(Zub, TheLauncherOfTheInstalledTreeAndItsPictures) {
  install(Layout::installed);
  ASSERT_EQ(run({}).status, 0);
  const auto saw = launcher_saw(game());
  ASSERT_GE(saw.size(), 2u);
  EXPECT_EQ(saw[1], launcher_.string());
  // The programs find the installed pictures themselves; a share folder the
  // person names reaches them.
  for (const std::string& line : settings_seen(game())) EXPECT_FALSE(line.starts_with("ZUB_SHARE_DIR=")) << line;
  ASSERT_EQ(run({}, {{"ZUB_SHARE_DIR", "/mine"}}).status, 0);
  const auto own = settings_seen(game());
  EXPECT_NE(std::find(own.begin(), own.end(), "ZUB_SHARE_DIR=/mine"), own.end());
}

TEST_F(Zub, BadOptionsAndSettingsAreOneLineAndStatus2) {
  expect_refused(run({"--volume", "loud"}), "--volume wants a number from 0 to 100, not \"loud\"");
  expect_refused(run({"--fulscreen"}), "unknown option \"--fulscreen\" (zub --help lists the options)");
  write_settings("mute = yes\nvolume = 40\nsound = off\n");
  expect_refused(run({}), config().string() + " line 3: unknown setting \"sound\"");
  // The command line is read first.
  expect_refused(run({"--window", "big"}),
                 "--window wants a width and height in pixels such as 1280x960, at least 160x120, not \"big\"");
  fs::remove(config());
  fs::create_directory(config());
  expect_refused(run({}), "cannot read the settings file " + config().string() + ": Is a directory");
}

TEST_F(Zub, ExitStatusOfTheLauncher) {
  struct Case {
    std::string end;
    int status;
  };
  // 8 ends a visit; 128 + N for signal N.
  const Case cases[] = {{"8", 0}, {"0", 0}, {"1", 1}, {"2", 2},       {"3", 3},
                        {"4", 4}, {"9", 9}, {"signal:TERM", 143}, {"signal:KILL", 137}};
  for (const Case& c : cases) EXPECT_EQ(run({}, {{"FAKE_END", c.end}}).status, c.status) << c.end;
}

TEST_F(Zub, SignalsArePassedToTheLauncher) {
  // The launcher ends with 71, 72 or 73 for SIGINT, SIGTERM and SIGHUP.
  for (const auto& [sig, status] : {std::pair{SIGINT, 71}, {SIGTERM, 72}, {SIGHUP, 73}}) {
    fs::remove(game() / "waiting");
    Process zub = start({}, {{"FAKE_END", "wait"}});
    for (int i = 0; i < 500 && !fs::exists(game() / "waiting"); ++i) std::this_thread::sleep_for(20ms);
    ASSERT_TRUE(fs::exists(game() / "waiting")) << read_text(root_ / "output.txt");
    zub.signal(sig);
    EXPECT_EQ(zub.wait(30s), status) << strsignal(sig);
  }
}

TEST_F(Zub, TheGameFolderIsTheUsersAlone) {
  const Outcome made = run({});
  EXPECT_EQ(made.status, 0) << made.output;
  EXPECT_EQ(made.output, "");
  EXPECT_EQ(zub::test_support::mode_of(game()), 0700u);
  // One open to others keeps its rights, and zub says how to close it.
  fs::permissions(game(), static_cast<fs::perms>(0755));
  const Outcome open = run({});
  EXPECT_EQ(open.status, 0) << open.output;
  EXPECT_EQ(open.output, "zub: the game folder " + game().string() + " can be read by others; chmod 700 '" +
                             game().string() + "' keeps the children's names private\n");
  EXPECT_EQ(zub::test_support::mode_of(game()), 0755u);
}

TEST_F(Zub, OneVisitAtATimeInAGameFolder) {
  Process first = start({}, {{"FAKE_END", "wait"}});
  for (int i = 0; i < 500 && !fs::exists(game() / "waiting"); ++i) std::this_thread::sleep_for(20ms);
  ASSERT_TRUE(fs::exists(game() / "waiting")) << read_text(root_ / "output.txt");
  fs::remove(game() / "launcher-saw.txt");
  const Outcome second = run({});
  EXPECT_EQ(second.status, 2);
  EXPECT_EQ(second.output, "zub: Zub is already open for this game folder (" + game().string() + ")\n");
  EXPECT_FALSE(fs::exists(game() / "launcher-saw.txt")) << "no second launcher in the folder";
  // Another game folder is another visit.
  const Outcome elsewhere = run({"--data-dir", (root_ / "other").string()});
  EXPECT_EQ(elsewhere.status, 0) << elsewhere.output;
  first.signal(SIGTERM);
  EXPECT_EQ(first.wait(30s), 72);
  const Outcome after = run({});
  EXPECT_EQ(after.status, 0) << after.output;
  EXPECT_EQ(launcher_saw(game()).at(0), game().string());
}

TEST_F(Zub, AVisitKilledOutrightLeavesNoLockBehind) {
  Process killed = start({}, {{"FAKE_END", "wait"}});
  for (int i = 0; i < 500 && !fs::exists(game() / "waiting"); ++i) std::this_thread::sleep_for(20ms);
  ASSERT_TRUE(fs::exists(game() / "waiting")) << read_text(root_ / "output.txt");
  killed.signal(SIGKILL);
  EXPECT_EQ(killed.wait(30s), -SIGKILL);
  const Outcome next = run({});
  EXPECT_EQ(next.status, 0) << next.output;
  // The launcher of the killed zub plays on alone: ended here.
  const pid_t orphan = std::stoi(read_text(game() / "waiting"));
  ASSERT_GT(orphan, 1);
  ::kill(orphan, SIGTERM);
}

TEST_F(Zub, NoLauncherIsSaid) {
  fs::remove(launcher_);
  const Outcome r = run({});
  EXPECT_EQ(r.status, 2);
  EXPECT_TRUE(r.output.starts_with("zub: cannot find the launcher: neither ")) << r.output;
  EXPECT_EQ(lines_of(r.output).size(), 1u) << r.output;
}

// A test that needs another user than root: zub is run as one with setpriv.
class ZubAsUser : public Zub {
 protected:
  std::vector<std::string> as_user(uid_t uid) {
    if (::geteuid() != 0) return {};
    return {"setpriv", "--reuid=" + std::to_string(uid), "--regid=" + std::to_string(uid), "--clear-groups"};
  }
  static uid_t nobody() {
    const passwd* p = ::getpwnam("nobody");
    return p ? p->pw_uid : 65534;
  }
};

TEST_F(ZubAsUser, AGameFolderThatCannotBeWritten) {
  // A folder only root may write: the running user is not root.
  const fs::path locked = root_ / "locked";
  fs::create_directories(locked / "zub");
  fs::permissions(locked, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                              fs::perms::others_read | fs::perms::others_exec);
  fs::permissions(locked / "zub", fs::perms::owner_read | fs::perms::owner_exec | fs::perms::group_read |
                                      fs::perms::group_exec | fs::perms::others_read | fs::perms::others_exec);
  const auto user = as_user(nobody());
  if (user.empty() && ::geteuid() == 0) GTEST_SKIP() << "root writes everywhere";
  const Outcome there = run({"--data-dir", (locked / "zub").string()}, {}, user);
  EXPECT_EQ(there.status, 2);
  EXPECT_EQ(there.output, "zub: cannot write into the game folder " + (locked / "zub").string() +
                              ": Permission denied\n");
  const Outcome missing = run({}, {{"XDG_DATA_HOME", (locked / "data").string()}}, user);
  EXPECT_EQ(missing.status, 2);
  EXPECT_EQ(missing.output, "zub: cannot make the game folder " + (locked / "data" / "zub").string() +
                                ": Permission denied\n");
  fs::permissions(locked / "zub", fs::perms::owner_all);
}

TEST_F(ZubAsUser, NoHomeFolderAnywhere) {
  if (::geteuid() != 0) GTEST_SKIP() << "needs root to run zub as a user the user database does not know";
  uid_t unknown = 54321;
  while (::getpwuid(unknown) != nullptr) ++unknown;
  const Outcome r = run({}, {{"HOME", ""}}, as_user(unknown));
  EXPECT_EQ(r.status, 2);
  EXPECT_EQ(r.output, "zub: cannot find your home folder: HOME is not set and the user database has no entry for "
                      "user " + std::to_string(unknown) + "; set HOME, or XDG_DATA_HOME and XDG_CONFIG_HOME\n");
  // With the base folders set it needs none.
  const Outcome r2 = run({"--version"}, {{"HOME", ""}}, as_user(unknown));
  EXPECT_EQ(r2.status, 0) << r2.output;
}

}  // namespace
