// Whole visits: the order of the scenes, activities one after another, and
// the ends of the program.
#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <map>
#include <regex>

#include "harness.h"
#include "zub/report/records.h"

namespace zub::launcher::testing {
namespace {

const std::string kUpToMenu = "Ann<Enter>Lee<Enter>x";
// Gapzo from the menu; the certificate's key and no printout.
const std::string kGapzoRound = "<Down><Enter>xN";
const std::string kQuit = "<Up><Enter>";

TEST(Visit, OneActivityThenQuit) {
  LauncherRun run(kUpToMenu + kGapzoRound + kQuit);
  run.add_activity("gapz");
  run.dir.write("activity_in.dat", " 7 \r\n 12 \r\n");
  int ticks_before = 0;
  run.pc->set_tick_vector([&] { ++ticks_before; });

  EXPECT_EQ(run.visit(), kGoodbyeExitStatus);
  const std::vector<std::string> expected{"START_UP", "INTRO",       "NAME_ENTRY", "GREETING", "MENU",
                                          "RUN gapz.exe", "CERTIFICATE", "MENU",       "GOODBYE"};
  EXPECT_EQ(run.launcher->scene_log(), expected);
  EXPECT_EQ(run.dir.read("activity.log"), "Ann\r\nLee\r\n1\r\n--\n") << "what the activity was handed";
  EXPECT_EQ(run.dir.read("out.dat"), "Ann\r\nLee\r\n4\r\n") << "Quit leaves out.dat on disk";
  EXPECT_EQ(run.dir.read("IN.DAT"), " 7 \r\n 12 \r\n") << "the in.dat the activity wrote stays";
  // The end: hook removed, all shapes and both buffers given back, text mode.
  EXPECT_FALSE(run.launcher->hook_installed());
  EXPECT_EQ(run.launcher->library().shape_count(), 0);
  EXPECT_EQ(run.pc->video_mode(), 3);
  EXPECT_GT(ticks_before, 18 * 30) << "the earlier tick handler kept running all visit";
}

TEST(Visit, TenActivitiesInARowUseNoMoreShapes) {
  std::string keys = kUpToMenu;
  for (int i = 0; i < 10; ++i) keys += kGapzoRound;
  LauncherRun run(keys + kQuit);
  run.add_activity("gapz");
  run.dir.write("activity_in.dat", " 3 \r\n 4 \r\n");
  // The most shapes in use during each scene, sampled every tick.
  std::map<std::size_t, int> most;
  run.pc->set_tick_vector([&] {
    int& m = most[run.launcher->scene_log().size()];
    m = std::max(m, run.launcher->library().shape_count());
  });

  EXPECT_EQ(run.visit(), kGoodbyeExitStatus);
  const std::vector<std::string>& log = run.launcher->scene_log();
  ASSERT_EQ(log.size(), 4u + 10 * 3 + 2);
  std::map<std::string, std::vector<int>> by_scene;
  for (const auto& [index, count] : most) by_scene[log[index - 1]].push_back(count);
  ASSERT_EQ(by_scene["MENU"].size(), 11u);
  for (const int c : by_scene["MENU"]) EXPECT_EQ(c, 3 + 11) << "figures, font and the menu's eleven";
  ASSERT_EQ(by_scene["CERTIFICATE"].size(), 10u);
  for (const int c : by_scene["CERTIFICATE"]) EXPECT_EQ(c, 3 + 10);
  for (const int c : by_scene["RUN gapz.exe"]) EXPECT_EQ(c, 3);

  std::string handed;
  for (int i = 0; i < 10; ++i) handed += "Ann\r\nLee\r\n1\r\n--\n";
  EXPECT_EQ(run.dir.read("activity.log"), handed);
}

TEST(Visit, QuitFirst) {
  LauncherRun run(kUpToMenu + kQuit);
  EXPECT_EQ(run.visit(), kGoodbyeExitStatus);
  EXPECT_EQ(run.dir.read("out.dat"), "Ann\r\nLee\r\n4\r\n");
  EXPECT_FALSE(run.dir.exists("activity.log"));
  const std::vector<std::string> expected{"START_UP", "INTRO", "NAME_ENTRY", "GREETING", "MENU", "GOODBYE"};
  EXPECT_EQ(run.launcher->scene_log(), expected);
}

TEST(Visit, GoodbyeRunsAboutTenSecondsWithoutAKey) {
  LauncherRun run(kUpToMenu + kQuit);
  int ticks_after_quit = -1;
  run.pc->set_tick_vector([&] {
    if (!run.launcher->scene_log().empty() && run.launcher->scene_log().back() == "GOODBYE") ++ticks_after_quit;
  });
  EXPECT_EQ(run.visit(), kGoodbyeExitStatus);
  // Five door frames of 7 ticks, 9, and the page's 180, and the dissolve to
  // black (8000 steps of 17 loop turns, 0.68 s: 12 ticks).
  EXPECT_GE(ticks_after_quit, 5 * 7 + 9 + 180 - 7);
  EXPECT_LE(ticks_after_quit, 5 * 7 + 9 + 180 + 12 + 3);
}

TEST(Visit, ACertificateOnlyForResultsTheActivityLeftThisTime) {
  // An in.dat of an earlier visit lies there; what the stand-in activity
  // does decides whether a certificate comes.
  struct Case {
    std::string what;
    std::optional<std::string> writes;  // activity_in.dat
    bool crash;
    bool certificate;
    std::string said;  // on the text screen when there is none
  };
  const Case cases[] = {
      {"ends without writing", std::nullopt, false, false, "No results this time. <type a key>"},
      {"fails with an error", std::nullopt, true, false, "No results this time. <type a key>"},
      {"writes garbage", "lost\r\n", false, false,
       "No results this time.\nin.dat does not hold two results. <type a key>"},
      {"writes more right than typed", " 9 \r\n 5 \r\n", false, false,
       "No results this time.\nin.dat holds more digits right (9) than typed (5). <type a key>"},
      {"writes a negative result", "-1 \r\n 5 \r\n", false, false,
       "No results this time.\nin.dat holds a result below 0. <type a key>"},
      {"writes big numbers", " 40000 \r\n 80002 \r\n", false, true, ""},
  };
  for (const Case& c : cases) {
    LauncherRun run(kUpToMenu + "<Down><Enter>" + (c.certificate ? "xN" : "x") + kQuit, true);
    run.add_activity("gapz");
    run.dir.write("in.dat", " 99 \r\n 99 \r\n");
    run.dir.write("In.Dat", " 98 \r\n 99 \r\n");
    if (c.writes) run.dir.write("activity_in.dat", *c.writes);
    if (c.crash) run.dir.write("activity_crash", "");
    EXPECT_EQ(run.visit(), kGoodbyeExitStatus) << c.what;
    const std::vector<std::string> expected{"START_UP", "INTRO",  "NAME_ENTRY", "GREETING",
                                            "MENU",     "RUN gapz.exe", c.certificate ? "CERTIFICATE" : "NO RESULTS",
                                            "MENU",     "GOODBYE"};
    EXPECT_EQ(run.launcher->scene_log(), expected) << c.what;
    EXPECT_EQ(run.dir.exists("in.dat") || run.dir.exists("In.Dat"), false) << c.what << ": the old results went";
    if (c.certificate) {
      const Shot* shown = nullptr;
      for (const Shot* shot : shots_of(run, "CERTIFICATE"))
        if (shot->mode == 4) shown = shot;
      ASSERT_NE(shown, nullptr);
      const Bytes with_old = expected_screen(run.dir.path(), "zub_cert.cpr",
                                             {{"Ann Lee", 136, 101}, {"Gapzo", 140, 126}, {"99", 136, 137}, {"99", 122, 147}},
                                             true);
      EXPECT_FALSE(shown->memory == with_old) << "the old results are not shown";
    } else {
      const auto screens = shots_of(run, "NO RESULTS");
      ASSERT_FALSE(screens.empty()) << c.what;
      EXPECT_EQ(text_screen(screens.back()->memory), c.said) << c.what;
      EXPECT_TRUE(shots_of(run, "CERTIFICATE").empty()) << c.what;
    }
  }
}

TEST(Visit, AMissingActivityIsSaidAfterTheDisketteAndTheMenuComesBack) {
  // Tottle's program is not delivered: the diskette prompt, then the word
  // that it is not here, a key, the menu again; Quit.
  LauncherRun run(kUpToMenu + "<Down><Down><Enter>" + "x" + "x" + kQuit, true);
  run.dir.write("in.dat", " 5 \r\n 9 \r\n");
  EXPECT_EQ(run.visit(), kGoodbyeExitStatus);
  const std::vector<std::string> expected{"START_UP", "INTRO", "NAME_ENTRY", "GREETING", "MENU", "RUN bonus.exe",
                                          "NOT HERE bonus.exe", "MENU", "GOODBYE"};
  EXPECT_EQ(run.launcher->scene_log(), expected);
  const auto screens = shots_of(run, "NOT HERE bonus.exe");
  ASSERT_FALSE(screens.empty());
  EXPECT_EQ(text_screen(screens.back()->memory),
            "Insert Diskette B: <type a key when ready>\n\nTottle is not here. <type a key>");
  EXPECT_TRUE(shots_of(run, "CERTIFICATE").empty());
}

// Marks a file immutable, so that nobody, root included, can remove it;
// the mark comes off again at the end of the scope.
class Immutable {
 public:
  explicit Immutable(const std::filesystem::path& file) : fd_(::open(file.c_str(), O_RDONLY | O_CLOEXEC)) {
    if (fd_ >= 0 && ::ioctl(fd_, FS_IOC_GETFLAGS, &flags_) == 0) {
      int marked = flags_ | FS_IMMUTABLE_FL;
      marked_ = ::ioctl(fd_, FS_IOC_SETFLAGS, &marked) == 0;
    }
    if (!marked_) why_not_ = std::strerror(errno);
  }
  ~Immutable() {
    if (marked_) ::ioctl(fd_, FS_IOC_SETFLAGS, &flags_);
    if (fd_ >= 0) ::close(fd_);
  }
  Immutable(const Immutable&) = delete;
  Immutable& operator=(const Immutable&) = delete;
  bool marked() const { return marked_; }
  const std::string& why_not() const { return why_not_; }

 private:
  int fd_;
  int flags_ = 0;
  bool marked_ = false;
  std::string why_not_;
};

TEST(Visit, OldResultsThatCannotBeRemovedKeepTheActivityFromStarting) {
  // Two old in.dat files that differ in case; one of them cannot be
  // removed.  Gapzo is not started (its results could not be told from the
  // old ones): a line says why, a key, the menu again; Quit.
  for (const std::string stuck : {"in.dat", "IN.DAT"}) {
    LauncherRun run(kUpToMenu + "<Down><Enter>" + "x" + kQuit, true);
    run.add_activity("gapz");
    run.dir.write("activity_in.dat", " 1 \r\n 2 \r\n");
    run.dir.write("in.dat", " 99 \r\n 99 \r\n");
    run.dir.write("IN.DAT", " 98 \r\n 99 \r\n");
    const Immutable mark(run.dir.path() / stuck);
    if (!mark.marked()) GTEST_SKIP() << "a file cannot be made immutable here: " << mark.why_not();
    EXPECT_EQ(run.visit(), kGoodbyeExitStatus) << stuck;
    const std::vector<std::string> expected{"START_UP", "INTRO", "NAME_ENTRY",           "GREETING",
                                            "MENU",     "NOT STARTED gapz.exe", "MENU", "GOODBYE"};
    EXPECT_EQ(run.launcher->scene_log(), expected) << stuck;
    EXPECT_FALSE(run.dir.exists("activity.log")) << stuck << ": no activity started";
    const auto screens = shots_of(run, "NOT STARTED gapz.exe");
    ASSERT_FALSE(screens.empty()) << stuck;
    EXPECT_EQ(text_screen(screens.back()->memory),
              "Cannot start Gapzo: the old results in.dat cannot be removed.\nOperation not permitted. <type a key>")
        << stuck;
    EXPECT_NE(run.messages.str().find(
                  "launcher: Cannot start Gapzo: the old results in.dat cannot be removed: Operation not permitted\n"),
              std::string::npos)
        << run.messages.str();
  }
}

TEST(Visit, OutDatThatCannotBeWrittenEndsTheVisitWithStatus1ButQuitStillSaysGoodbye) {
  struct Case {
    std::string keys;
    int status;
  };
  for (const Case& c : {Case{"<Down><Enter>", kErrorExitStatus}, Case{kQuit, kGoodbyeExitStatus}}) {
    LauncherRun run(kUpToMenu + c.keys);
    // A folder in the way of the file: it can be neither deleted nor
    // replaced, as in a folder the child may not write.
    std::filesystem::create_directories(run.dir.path() / "out.dat" / "keep");
    run.add_activity("gapz");
    EXPECT_EQ(run.visit(), c.status) << c.keys;
    const std::string said = run.messages.str();
    EXPECT_FALSE(run.launcher->hook_installed()) << c.keys;
    EXPECT_FALSE(run.dir.exists("activity.log")) << c.keys << ": no activity started";
    if (c.status == kErrorExitStatus) {
      EXPECT_EQ(said, "launcher: Error: Cannot open data file out.dat\n");
      EXPECT_EQ(text_lines(run.pc->display())[0], "Error: Cannot open data file out.dat");
    } else {
      EXPECT_EQ(run.launcher->scene_log().back(), "GOODBYE");
    }
  }
}

TEST(Visit, CtrlBreakInGapzoGivesNoCertificate) {
  // The child answers Gapzo's two questions, then breaks off at the first
  // digit; the in.dat of an earlier visit is not shown as this one's.
  LauncherRun run(kUpToMenu + "<Down><Enter>" + "2N" + "<Ctrl-Break>" + "x" + kQuit, true);
  run.add_program(gapz::kProgram);
  run.dir.write("in.dat", " 99 \r\n 88 \r\n");
  EXPECT_EQ(run.visit(), kGoodbyeExitStatus);
  const std::vector<std::string> expected{"START_UP", "INTRO", "NAME_ENTRY", "GREETING", "MENU", "RUN gapz.exe",
                                          "NO RESULTS", "MENU", "GOODBYE"};
  EXPECT_EQ(run.launcher->scene_log(), expected);
  EXPECT_FALSE(run.dir.exists("in.dat"));
}

TEST(Visit, MissingPictureFileEndsTheProgramWithoutTheHook) {
  LauncherRun run(kUpToMenu + kQuit);
  std::filesystem::remove(run.dir.path() / "zub_hse.cpr");
  EXPECT_EQ(run.visit(), picture::kPictureFileExitStatus);
  EXPECT_EQ(run.launcher->scene_log().back(), "GREETING");
  EXPECT_FALSE(run.launcher->hook_installed());
}

TEST(Visit, WithTheRealGapzoActivity) {
  // The child plays one problem of 2 digits without borrowing, typing 1 for
  // each column, and stops with Esc at the banner.
  LauncherRun run(kUpToMenu + "<Down><Enter>" + "2N" + "1111111111" + "<Esc>" + "xN" + kQuit);
  run.add_program(gapz::kProgram);
  EXPECT_EQ(run.visit(), kGoodbyeExitStatus);
  // The two results, then the lesson, its seconds and that it was finished
  // on a third line, which the progress record takes.
  const std::string in = run.dir.read("in.dat");
  const std::size_t second = in.find("\r\n") + 2;
  EXPECT_EQ(in.substr(second, 5), " 2 \r\n") << "two columns answered: " << in;
  EXPECT_TRUE(std::regex_match(in.substr(second + 5), std::regex("\"2 digits, no borrowing\",[0-9]+,\"finished\"\r\n")))
      << in;
  const report::RecordsFile file = report::read_records(run.dir.path() / "records.csv");
  ASSERT_EQ(file.read.records.size(), 1u);
  const report::Record& record = file.read.records[0];
  EXPECT_EQ(record.lesson, "2 digits, no borrowing");
  ASSERT_TRUE(record.seconds.has_value());
  EXPECT_GT(*record.seconds, 0);
  EXPECT_TRUE(record.finished);
  EXPECT_EQ(run.launcher->scene_log().back(), "GOODBYE");
}

TEST(Visit, TheMenusFirstEntryStartsBlokkitAndTheCertificateShowsItsResults) {
  // The menu opens on its first entry: Enter starts add.exe.  The child picks
  // level 2 (two digits, carrying from the ones), types 9 twice in the ones
  // (their digit is never 9 when they carry), carries 1, types 1 twice in
  // the tens (at least 3), and stops with Esc at the banner and at the offer
  // of the missed problem.  The waits let each explanation stand its time
  // instead of taking a key.
  const std::string wait = "<wait 100>";
  LauncherRun run(kUpToMenu + "<Enter>" + "2<Space>" + "9" + wait + "9" + wait + "1" + wait + "1" + wait + "1" + wait +
                      "<Esc><Esc>" + "xN" + kQuit,
                  true);
  run.add_program(blokkit::kProgram);
  EXPECT_EQ(run.visit(), kGoodbyeExitStatus);
  const std::vector<std::string> expected{"START_UP",    "INTRO", "NAME_ENTRY", "GREETING", "MENU", "RUN add.exe",
                                          "CERTIFICATE", "MENU",  "GOODBYE"};
  EXPECT_EQ(run.launcher->scene_log(), expected);

  // Two columns answered with two tries each, none right; then the lesson
  // for the record, past the two numbers.
  EXPECT_TRUE(run.dir.read("in.dat").starts_with(" 0 \r\n 4 \r\n\"Level 2: carrying from the ones\","))
      << run.dir.read("in.dat");

  // The certificate: the child's name, "Blokkit" and the two results.
  const Shot* shown = nullptr;
  for (const Shot* shot : shots_of(run, "CERTIFICATE"))
    if (shot->mode == 4) shown = shot;
  ASSERT_NE(shown, nullptr);
  EXPECT_TRUE(shown->memory == expected_screen(run.dir.path(), "zub_cert.cpr",
                                               {{"Ann Lee", 136, 101}, {"Blokkit", 132, 126}, {" 0", 136, 137},
                                                {" 4", 122, 147}},
                                               true));
}

TEST(Visit, TheMenusThirdEntryStartsTottleAndTheCertificateShowsItsResults) {
  // Tottle from the menu: the level screen's Space starts level 1, the
  // child types 1 to every question and explanation (the banner lets the
  // rest pass) and stops with Esc.
  LauncherRun run(kUpToMenu + "<Down><Down><Enter>" + "<Space>" + std::string(150, '1') + "<Esc>" + "xN" + kQuit, true);
  run.add_program(tottle::kProgram);
  EXPECT_EQ(run.visit(), kGoodbyeExitStatus);
  const std::vector<std::string> expected{"START_UP",    "INTRO", "NAME_ENTRY", "GREETING", "MENU", "RUN bonus.exe",
                                          "CERTIFICATE", "MENU",  "GOODBYE"};
  EXPECT_EQ(run.launcher->scene_log(), expected);
  // Tottle's level screen, for a child it has not met.
  const auto ran = shots_of(run, "RUN bonus.exe");
  EXPECT_TRUE(std::any_of(ran.begin(), ran.end(), [](const Shot* shot) {
    std::string row = graphics_text_row(shot->memory, 14);
    row.erase(row.find_last_not_of(' ') + 1);
    return shot->mode == 4 && row == " Level 1: make 5!";
  }));

  // A round of ten questions: at least ten answers, each right one once.
  int score = -1;
  int typed = -1;
  ASSERT_EQ(std::sscanf(run.dir.read("in.dat").c_str(), "%d %d", &score, &typed), 2) << run.dir.read("in.dat");
  EXPECT_GE(typed, 10);
  EXPECT_LE(score, typed);
  EXPECT_NE(run.dir.read("progress.txt").find("[Ann Lee]\nTottle level: "), std::string::npos)
      << run.dir.read("progress.txt");

  const Shot* shown = nullptr;
  for (const Shot* shot : shots_of(run, "CERTIFICATE"))
    if (shot->mode == 4) shown = shot;
  ASSERT_NE(shown, nullptr);
  char score_text[8];
  char typed_text[8];
  std::snprintf(score_text, sizeof score_text, "%2d", score);
  std::snprintf(typed_text, sizeof typed_text, "%2d", typed);
  EXPECT_TRUE(shown->memory == expected_screen(run.dir.path(), "zub_cert.cpr",
                                               {{"Ann Lee", 136, 101}, {"Tottle", 136, 126}, {score_text, 136, 137},
                                                {typed_text, 122, 147}},
                                               true));
}

// Keys that clear any board of twelve cards without looking at it: every
// two cards in turn, each answered "yes" (Y and x are no cards there, and
// keys that come when nothing asks for them are ignored; an explanation
// takes the x after it), twice over.
std::string pairs_of_twelve_cards() {
  std::string keys;
  for (int pass = 0; pass < 2; ++pass) {
    for (char a = 'A'; a <= 'L'; ++a) {
      for (char b = static_cast<char>(a + 1); b <= 'L'; ++b) keys += std::string{a, b} + "Yx";
    }
  }
  return keys;
}

TEST(Visit, TheMenusFourthEntryStartsPairvoAndASecondVisitRemembersTheLevel) {
  // The fourth entry; level 2 chosen, the board cleared, Esc at the banner;
  // the certificate, no printout.
  const std::string fourth = "<Down><Down><Down><Enter>";
  LauncherRun first(kUpToMenu + fourth + "2<Space>" + pairs_of_twelve_cards() + "<Esc>" + "xN" + kQuit, true);
  first.add_program(pairvo::kProgram);
  EXPECT_EQ(first.visit(), kGoodbyeExitStatus) << first.messages.str();
  const std::vector<std::string> expected{"START_UP",    "INTRO", "NAME_ENTRY", "GREETING", "MENU", "RUN mini.exe",
                                          "CERTIFICATE", "MENU",  "GOODBYE"};
  EXPECT_EQ(first.launcher->scene_log(), expected);

  // The judgements: at least the six pairs found, right; no more right than made.
  int right = -1;
  int made = -1;
  ASSERT_EQ(std::sscanf(first.dir.read("in.dat").c_str(), "%d %d", &right, &made), 2) << first.dir.read("in.dat");
  EXPECT_GE(right, 6);
  EXPECT_LE(right, made);
  // The two numbers, then Pairvo's lesson for the record.
  EXPECT_TRUE(first.dir.read("in.dat").starts_with(" " + std::to_string(right) + " \r\n " + std::to_string(made) +
                                                   " \r\n\"Level "))
      << first.dir.read("in.dat");

  // The certificate says Pairvo and the two results; the record carries them.
  const Shot* shown = nullptr;
  for (const Shot* shot : shots_of(first, "CERTIFICATE"))
    if (shot->mode == 4) shown = shot;
  ASSERT_NE(shown, nullptr);
  char right_text[8];
  char made_text[8];
  std::snprintf(right_text, sizeof right_text, "%2d", right);
  std::snprintf(made_text, sizeof made_text, "%2d", made);
  EXPECT_TRUE(shown->memory == expected_screen(first.dir.path(), "zub_cert.cpr",
                                               {{"Ann Lee", 136, 101}, {"Pairvo", 136, 126}, {right_text, 136, 137},
                                                {made_text, 122, 147}},
                                               true));
  const std::string records = first.dir.read("records.csv");
  EXPECT_NE(records.find(",Ann,Lee,Pairvo," + std::to_string(right) + "," + std::to_string(made) + ","),
            std::string::npos)
      << records;
  const std::string remembered = first.dir.read("progress.txt");
  ASSERT_NE(remembered.find("[Ann Lee]\nPairvo level: 2\n"), std::string::npos) << remembered;

  // The next visit, in the same game folder: Space starts at level 2, the
  // level it remembers, and nothing moved it (a level-1 board would have
  // been saved as level 1).
  LauncherRun second(kUpToMenu + fourth + "<Space>" + pairs_of_twelve_cards() + "<Esc>" + "xN" + kQuit);
  second.add_program(pairvo::kProgram);
  second.dir.write("progress.txt", remembered);
  EXPECT_EQ(second.visit(), kGoodbyeExitStatus) << second.messages.str();
  EXPECT_NE(second.dir.read("progress.txt").find("[Ann Lee]\nPairvo level: 2\n"), std::string::npos)
      << second.dir.read("progress.txt");
  EXPECT_NE(second.dir.read("records.csv").find(",Ann,Lee,Pairvo,"), std::string::npos);
}

}  // namespace
}  // namespace zub::launcher::testing
