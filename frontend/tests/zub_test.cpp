// The zub program as a person runs it: zub and the pictures copied into a
// folder of their own, laid out as the build or an install lays them out,
// and visits played headless with key scripts.
#include <gtest/gtest.h>

#include <pwd.h>
#include <signal.h>
#include <unistd.h>

#include <chrono>
#include <algorithm>
#include <fstream>
#include <set>
#include <sstream>
#include <thread>

#include "zub/png/png.h"
#include "zub/testing/process.h"
#include "zub/testing/temp_dir.h"
#include "zub/testing/x_display.h"

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using zub::test_support::Environment;
using zub::test_support::Process;

// Names, the house, the menu: Quit.
constexpr const char* kQuitVisit = "Ann<Enter>Lee<Enter>x<Up><Enter>";

using zub::test_support::read_text;

struct Outcome {
  std::optional<int> status;
  std::string output;
};

class Zub : public ::testing::Test {
 protected:
  enum class Layout { build, installed };

  void SetUp() override { install(Layout::build); }

  // zub and the pictures, laid out as the build (side by side) or an install
  // (bin/zub, share/zub) lays them out.  Everything readable by other
  // users, for the tests that run zub as one.
  void install(Layout layout) {
    fs::remove_all(root_ / "prefix");
    bin_ = root_ / "prefix" / "bin";
    pictures_ = layout == Layout::build ? bin_ : root_ / "prefix" / "share" / "zub";
    fs::create_directories(bin_);
    fs::create_directories(pictures_);
    fs::copy_file(ZUB_PROGRAM, bin_ / "zub");
    for (const auto& entry : fs::directory_iterator(fs::path(ZUB_PROGRAM).parent_path()))
      if (entry.path().extension() == ".cpr") fs::copy_file(entry.path(), pictures_ / entry.path().filename());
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
  void write_keys(const std::string& keys) const { std::ofstream(work() / "keys.txt") << keys; }

  // zub run from the folder `work` with HOME the test's home, no display,
  // and no XDG folders or ZUB_* settings but those of `changes`.
  Process start(std::vector<std::string> args, Environment changes = {}, std::vector<std::string> as = {}) {
    Environment env{{"HOME", home().string()}, {"XDG_DATA_HOME", ""},    {"XDG_CONFIG_HOME", ""},
                    {"XDG_CONFIG_DIRS", (root_ / "xdg").string()},        {"DISPLAY", ""},
                    {"WAYLAND_DISPLAY", ""}};
    for (const char* name : {"ZUB_VIDEO", "ZUB_CLOCK", "ZUB_KEYS", "ZUB_CAPTURE", "ZUB_AUDIO_OUT", "ZUB_PRINTER",
                             "ZUB_PAPER", "ZUB_FULLSCREEN", "ZUB_WINDOW_SIZE", "ZUB_MUTE", "ZUB_VOLUME", "ZUB_SHARE_DIR",
                             "ZUB_TIME", "ZUB_CERTIFICATES"})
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
    Outcome r{zub.wait(60s), ""};
    r.output = read_text(root_ / "output.txt");
    return r;
  }

  // Waits (at most 10 s) until the visit started last is up: it said
  // "Loading...".
  void wait_until_playing() const {
    for (int i = 0; i < 500 && read_text(root_ / "output.txt").find("Loading...") == std::string::npos; ++i)
      std::this_thread::sleep_for(20ms);
  }

  // A visit that says goodbye played in `folder`.
  static bool said_goodbye_in(const fs::path& folder) {
    return read_text(folder / "out.dat").ends_with("\r\n4\r\n");
  }

  // One line "zub: <message>", status 2, and no visit played.
  void expect_refused(const Outcome& r, const std::string& message) const {
    EXPECT_EQ(r.status, 2) << r.output;
    EXPECT_EQ(r.output, "zub: " + message + "\n");
    EXPECT_FALSE(fs::exists(game() / "out.dat"));
  }

  zub::test_support::TempDir dir_;
  fs::path root_ = dir_.path();
  fs::path bin_;
  fs::path pictures_;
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

TEST_F(Zub, OptionsAreTheVisitsSettingsWithPathsFromTheFolderZubWasStartedIn) {
  // Gapzo with one column answered, the certificate printed, and Quit.
  write_keys("Ann<Enter>Lee<Enter>x<wait 200><Down><Enter>2n11<Esc>xyyxx<Up><Enter>");
  const Outcome r = run({"--headless", "--keys", "keys.txt", "--capture", "shots", "--printer", "raw:lpt.prn",
                         "--paper=letter", "--mute"});
  EXPECT_EQ(r.status, 0) << r.output;
  EXPECT_TRUE(said_goodbye_in(game()));
  EXPECT_TRUE(fs::exists(work() / "shots" / "0001-launcher.png")) << "the captures where zub was started";
  bool gapzo_captured = false;
  for (const auto& entry : fs::directory_iterator(work() / "shots"))
    gapzo_captured = gapzo_captured || entry.path().filename().string().ends_with("-gapz.png");
  EXPECT_TRUE(gapzo_captured) << "the activity's screens are captured under its name";
  EXPECT_TRUE(read_text(game() / "lpt.prn").starts_with("\x1b" "3\x18")) << "the printout in the game folder";
  EXPECT_FALSE(fs::exists(work() / "lpt.prn"));
}

// The certificates go to "Zub certificates" of the documents folder, or
// where the setting certificates (the option --certificates) says; the
// screen names the whole folder.
TEST_F(Zub, TheCertificatesWhereTheFamilyLooks) {
  write_keys("Ann<Enter>Lee<Enter>x<wait 200><Down><Enter>2n11<Esc>xyxx<Up><Enter>");
  struct Case {
    std::string settings;
    std::vector<std::string> args;
    fs::path folder;
  };
  const Case cases[] = {
      {"", {}, home() / "Documents" / "Zub certificates"},
      {"certificates = ../../kids\n", {}, home() / "kids"},  // from the settings file's folder
      {"certificates = ../../kids\n", {"--certificates", "mine"}, work() / "mine"},
  };
  for (const Case& c : cases) {
    write_settings(c.settings);
    std::vector<std::string> args{"--headless", "--keys", "keys.txt", "--printer", "pdf"};
    args.insert(args.end(), c.args.begin(), c.args.end());
    const Outcome r = run(args);
    EXPECT_EQ(r.status, 0) << r.output;
    std::vector<std::string> names;
    if (fs::is_directory(c.folder))
      for (const auto& entry : fs::directory_iterator(c.folder)) names.push_back(entry.path().filename().string());
    ASSERT_EQ(names.size(), 1u) << c.folder;
    EXPECT_TRUE(names[0].ends_with("-Ann-Lee.pdf")) << names[0];
    EXPECT_NE(r.output.find("Your certificate is saved in the folder " + c.folder.string() + " as " + names[0]),
              std::string::npos)
        << r.output;
    fs::remove_all(c.folder);
  }
  EXPECT_FALSE(fs::exists(game() / "certificates"));
}

// For parents: zub --report makes the progress report in the certificates'
// folder with the zub-report beside it and opens it with the desktop's
// viewer; zub --open-certificates opens that folder.  What goes wrong is one
// line and status 1.  (A stand-in for xdg-open notes what it was asked.)
TEST_F(Zub, TheProgressReportAndTheCertificatesForParents) {
  fs::copy_file(fs::path(ZUB_PROGRAM).parent_path() / "zub-report", bin_ / "zub-report");
  const fs::path opener = root_ / "opener";
  fs::create_directories(opener);
  std::ofstream(opener / "xdg-open") << "#!/bin/sh\necho \"$1\" >> '" << (root_ / "opened.txt").string() << "'\n";
  fs::permissions(opener / "xdg-open", fs::perms::owner_all);
  const Environment path{{"PATH", opener.string() + ":" + std::getenv("PATH")}};
  const fs::path certificates = home() / "Documents" / "Zub certificates";

  // No records yet: said, nothing made, nothing opened.
  Outcome r = run({"--report"}, path);
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.output.find("zub: no progress report: there is no " + (game() / "records.csv").string()),
            std::string::npos)
      << r.output;
  EXPECT_FALSE(fs::exists(root_ / "opened.txt"));

  write_keys("Ann<Enter>Lee<Enter>x<wait 200><Down><Enter>2n11<Esc>xN<Up><Enter>");
  ASSERT_EQ(run({"--headless", "--keys", "keys.txt"}).status, 0);
  r = run({"--report"}, path);
  EXPECT_EQ(r.status, 0) << r.output;
  const fs::path all = certificates / "Progress report.pdf";
  EXPECT_EQ(r.output, "zub: the progress report is " + all.string() + "\n");
  EXPECT_TRUE(read_text(all).starts_with("%PDF-"));
  EXPECT_TRUE(fs::exists(certificates / "Progress report.png"));
  r = run({"--report", "--child", "ann lee"}, path);
  EXPECT_EQ(r.status, 0) << r.output;
  EXPECT_TRUE(fs::exists(certificates / "Progress report - ann lee.pdf"));
  EXPECT_EQ(run({"--report", "--child", "Bo Li"}, path).status, 1);
  EXPECT_EQ(run({"--open-certificates"}, path).status, 0);
  EXPECT_EQ(read_text(root_ / "opened.txt"),
            all.string() + "\n" + (certificates / "Progress report - ann lee.pdf").string() + "\n" + certificates.string() + "\n");

  // Without a viewer, and as a setting, and --child alone.
  r = run({"--open-certificates"}, {{"PATH", (root_ / "nowhere").string()}});
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.output.find("zub: cannot open " + certificates.string() + " for you: xdg-open (xdg-utils) cannot be started"),
            std::string::npos)
      << r.output;
  write_settings("report = yes\n");
  r = run({});
  EXPECT_EQ(r.status, 2);
  EXPECT_EQ(r.output, "zub: " + config().string() +
                          " line 1: \"report\" is no setting: give it on the command line (zub --report)\n");
  write_settings("");
  r = run({"--child", "Ann Lee"});
  EXPECT_EQ(r.status, 2);
  EXPECT_EQ(r.output, "zub: --child goes with --report\n");
}

TEST_F(Zub, SettingsFileThenEnvironmentThenOptions) {
  // The file's key script (from its own folder) and headless play; the
  // environment's printer wins over the file's, the option's over both.
  fs::create_directories(config().parent_path());
  std::ofstream(config().parent_path() / "visit.txt") << kQuitVisit;
  write_settings(
      "# the family's settings\n"
      "printer = raw:from-file.prn\n"
      "headless = yes\n"
      "keys = visit.txt\n");
  EXPECT_EQ(run({}, {{"ZUB_PRINTER", "raw:from-environment.prn"}}).status, 0);
  EXPECT_TRUE(said_goodbye_in(game()));
  const Outcome wrong = run({"--keys", "missing.txt"});
  EXPECT_EQ(wrong.status, 2) << "the option's key script, which is not there";
  EXPECT_NE(wrong.output.find("missing.txt"), std::string::npos) << wrong.output;

  // The system-wide file (of XDG_CONFIG_DIRS) is read first: its game
  // folder holds, its key script gives way to the person's own.
  fs::create_directories(root_ / "xdg" / "zub");
  std::ofstream(root_ / "xdg" / "zub" / "zub.conf") << "data-dir = " << (root_ / "school").string()
                                                     << "  # every account's\nkeys = none.txt\n";
  EXPECT_EQ(run({}).status, 0);
  EXPECT_TRUE(said_goodbye_in(root_ / "school"));
  std::ofstream(root_ / "xdg" / "zub" / "zub.conf") << "volume = \x1b[2J\n";
  const Outcome bad = run({});
  EXPECT_EQ(bad.status, 2);
  EXPECT_EQ(bad.output, "zub: " + (root_ / "xdg" / "zub" / "zub.conf").string() +
                            " line 1: volume wants a number from 0 to 100, not \"\\x1b[2J\"\n");
}

// The setting palette is what the captures (as the window) show: the
// launcher's pictures in high contrast, none of the standard green, red and
// brown left; a settings file gives it as the option does.
TEST_F(Zub, ThePalettesSettingInTheCaptures) {
  // The colours of each capture.
  const auto colours_of = [&](const fs::path& shots) {
    std::vector<std::set<std::uint32_t>> all;
    for (const auto& entry : fs::directory_iterator(shots)) {
      zub::png::Image image;
      EXPECT_EQ(zub::png::read_file(entry.path(), image), "") << entry.path();
      std::set<std::uint32_t> colours;
      for (const std::uint32_t p : image.pixels) colours.insert(image.indexed() ? image.palette.at(p) : p);
      all.push_back(colours);
    }
    return all;
  };
  const std::set<std::uint32_t> high_contrast{0x000000, 0x56B4E9, 0xD55E00, 0xF0E442};
  write_keys(kQuitVisit);
  for (const bool from_file : {false, true}) {
    const fs::path shots = work() / (from_file ? "file" : "option");
    write_settings(from_file ? "palette = high-contrast  # for Ann\n" : "");
    std::vector<std::string> args{"--headless", "--keys", "keys.txt", "--capture", shots.string()};
    if (!from_file) args.push_back("--palette=high-contrast");
    ASSERT_EQ(run(args).status, 0);
    std::size_t pictures = 0;
    for (const auto& colours : colours_of(shots)) {
      if (colours.size() < 3) continue;  // a text screen
      ++pictures;
      EXPECT_TRUE(std::includes(high_contrast.begin(), high_contrast.end(), colours.begin(), colours.end()))
          << "a colour of its own among " << colours.size();
    }
    EXPECT_GT(pictures, 0u) << "the launcher's pictures were captured";
  }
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
  write_keys(kQuitVisit);
  for (const Case& c : cases) {
    if (!c.settings.empty()) write_settings(c.settings);
    std::vector<std::string> args = c.args;
    args.insert(args.end(), {"--headless", "--keys", "keys.txt"});
    const Outcome r = run(args, c.env);
    EXPECT_EQ(r.status, 0) << r.output;
    EXPECT_TRUE(said_goodbye_in(c.folder)) << c.folder;
    fs::remove_all(c.folder);
    fs::remove(config());
  }
  EXPECT_EQ(read_text(root_ / "cfg" / "zub" / "zub.conf"), "volume = 9\n");
}

TEST_F(Zub, TheInstalledTreeFindsItsPictures) {
  install(Layout::installed);
  write_keys(kQuitVisit);
  const Outcome r = run({"--headless", "--keys", "keys.txt"});
  EXPECT_EQ(r.status, 0) << r.output;
  EXPECT_TRUE(said_goodbye_in(game()));
  for (const auto& entry : fs::directory_iterator(game())) EXPECT_NE(entry.path().extension(), ".cpr");
  // A share folder the person names is the one read: one without the
  // pictures ends the visit with the picture error.
  fs::create_directories(root_ / "empty");
  const Outcome named = run({"--headless", "--keys", "keys.txt"}, {{"ZUB_SHARE_DIR", (root_ / "empty").string()}});
  EXPECT_EQ(named.status, 4) << named.output;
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
  fs::remove(config());
  expect_refused(run({}, {{"ZUB_CLOCK", "fast"}}), "ZUB_CLOCK must be \"real\" or \"virtual\", not \"fast\"");
}

TEST_F(Zub, ExitStatusOfTheVisit) {
  struct Case {
    std::string keys;
    int status;
  };
  // The goodbye is 0; a key script used up while the visit waits, 3.
  const Case cases[] = {{kQuitVisit, 0}, {"Ann<Enter>Lee<Enter>x", 3}};
  for (const Case& c : cases) {
    write_keys(c.keys);
    EXPECT_EQ(run({"--headless", "--keys", "keys.txt"}).status, c.status) << c.keys;
  }
}

TEST_F(Zub, AWholeVisitIsOneProcess) {
  const auto strace = zub::test_support::find_in_path("strace");
  if (!strace) GTEST_SKIP() << "strace is not installed";
  // Blokkit, then Gapzo with its certificate printed, then Quit: no process
  // is started from the start to the goodbye (threads would be clones with
  // CLONE_THREAD; a headless visit has none).
  const std::string wait = "<wait 100>";
  write_keys("Ann<Enter>Lee<Enter>x<wait 200><Enter>2<Space>9" + wait + "9" + wait + "1" + wait + "1" + wait + "1" +
             wait + "<Esc><Esc>xn<Down><Enter>2n11<Esc>xyxx<Up><Enter>");
  // (In a sanitizer build the leak checker would start a process of its
  // own at the end: it is not asked to.)
  const Outcome r = run({"--headless", "--keys", "keys.txt"},
                        {{"ASAN_OPTIONS", zub::test_support::asan_options_without_leaks()}},
                        {*strace, "-f", "-qq", "-e", "trace=process", "-o", (root_ / "trace.txt").string()});
  EXPECT_EQ(r.status, 0) << r.output;
  EXPECT_TRUE(said_goodbye_in(game()));
  EXPECT_NE(read_text(game() / "records.csv").find(",Ann,Lee,Blokkit,"), std::string::npos);
  EXPECT_NE(read_text(game() / "records.csv").find(",Ann,Lee,Gapzo,"), std::string::npos);
  const std::string trace = read_text(root_ / "trace.txt");
  std::istringstream lines(trace);
  int execs = 0;
  for (std::string line; std::getline(lines, line);) {
    if (line.find("execve(") != std::string::npos) ++execs;
    for (const char* call : {"fork(", "vfork(", "clone(", "clone3("}) {
      if (line.find(call) != std::string::npos) {
        EXPECT_NE(line.find("CLONE_THREAD"), std::string::npos) << "a process was started: " << line;
      }
    }
  }
  EXPECT_EQ(execs, 1) << trace;
}

TEST_F(Zub, TheGameFolderIsTheUsersAlone) {
  write_keys(kQuitVisit);
  const Outcome made = run({"--headless", "--keys", "keys.txt"});
  EXPECT_EQ(made.status, 0) << made.output;
  EXPECT_EQ(made.output.find("zub:"), std::string::npos) << made.output;
  EXPECT_EQ(zub::test_support::mode_of(game()), 0700u);
  // One open to others keeps its rights, and zub says how to close it.
  fs::permissions(game(), static_cast<fs::perms>(0755));
  const Outcome open = run({"--headless", "--keys", "keys.txt"});
  EXPECT_EQ(open.status, 0) << open.output;
  EXPECT_TRUE(open.output.starts_with("zub: the game folder " + game().string() + " can be read by others; chmod 700 '" +
                                      game().string() + "' keeps the children's names private\n"))
      << open.output;
  EXPECT_EQ(zub::test_support::mode_of(game()), 0755u);
}

TEST_F(Zub, OneVisitAtATimeInAGameFolder) {
  std::ofstream(work() / "wait.txt") << "<wait 2000>";
  write_keys(kQuitVisit);
  Process first = start({"--headless", "--keys", "wait.txt"}, {{"ZUB_CLOCK", "real"}});
  wait_until_playing();
  ASSERT_NE(read_text(root_ / "output.txt").find("Loading..."), std::string::npos);
  Process second_process = start({"--headless", "--keys", "keys.txt"});
  const auto second_status = second_process.wait(30s);
  EXPECT_EQ(second_status, 2);
  EXPECT_EQ(read_text(root_ / "output.txt"),
            "zub: Zub is already open for this game folder (" + game().string() + ")\n");
  EXPECT_FALSE(said_goodbye_in(game())) << "no second visit in the folder";
  // Another game folder is another visit.
  EXPECT_EQ(run({"--headless", "--keys", "keys.txt", "--data-dir", (root_ / "other").string()}).status, 0);
  first.signal(SIGTERM);
  EXPECT_EQ(first.wait(30s), -SIGTERM);
  EXPECT_EQ(run({"--headless", "--keys", "keys.txt"}).status, 0);
  EXPECT_TRUE(said_goodbye_in(game()));
}

TEST_F(Zub, AVisitKilledOutrightLeavesNoLockBehind) {
  std::ofstream(work() / "wait.txt") << "<wait 2000>";
  write_keys(kQuitVisit);
  Process killed = start({"--headless", "--keys", "wait.txt"}, {{"ZUB_CLOCK", "real"}});
  wait_until_playing();
  killed.signal(SIGKILL);
  EXPECT_EQ(killed.wait(30s), -SIGKILL);
  const Outcome next = run({"--headless", "--keys", "keys.txt"});
  EXPECT_EQ(next.status, 0) << next.output;
  EXPECT_TRUE(said_goodbye_in(game()));
}

TEST_F(Zub, SignalsEndTheVisit) {
  // Ctrl-C in the terminal ends it as Ctrl-Break does (0); SIGTERM and
  // SIGHUP end it by the signal once all is restored.
  write_keys("<wait 2000>");
  for (const int sig : {SIGINT, SIGTERM, SIGHUP}) {
    Process zub = start({"--headless", "--keys", "keys.txt"}, {{"ZUB_CLOCK", "real"}});
    wait_until_playing();
    std::this_thread::sleep_for(200ms);
    zub.signal(sig);
    const auto ended = zub.wait(30s);
    EXPECT_EQ(ended, sig == SIGINT ? std::optional<int>(0) : std::optional<int>(-sig)) << strsignal(sig);
  }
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
