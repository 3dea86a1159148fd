// The activity menu: keys, wrap-around, Quit and the diskette prompt.
#include "harness.h"

namespace zub::launcher::testing {
namespace {

const std::string kUpToMenu = "Ann<Enter>Lee<Enter>x";

// The position chosen, as out.dat tells it.
char chosen(const LauncherRun& run) {
  const std::string out = run.dir.read("out.dat");
  return out.size() >= 3 ? out[out.size() - 3] : '?';
}

TEST(Menu, KeysMoveTheHighlightAndEnterChooses) {
  struct Case {
    std::string keys;
    char position;
  };
  const Case cases[] = {
      {"<Enter>", '0'},
      {"<Down><Enter>", '1'},
      {"2<Enter>", '1'},
      {"P<Enter>", '1'},
      {"<Down><Down><Down><Enter>", '3'},
      {"<Down><Down><Up><Enter>", '1'},
      {"<Down><Down>8<Enter>", '1'},
      {"<Down><Down>H<Enter>", '1'},
      {"<Down><Down><Down><Down><Down><Enter>", '0'},  // after Quit comes the first entry
      {"<Up><Down><Enter>", '0'},
      {"pphx1<Left><Right><Space><Esc><Enter>", '0'},  // none of these move
  };
  for (const Case& c : cases) {
    // No activity program is here: the diskette prompt waits for a key and
    // the script is used up there (status 3).
    LauncherRun run(kUpToMenu + c.keys);
    EXPECT_EQ(run.visit(), 3) << c.keys;
    EXPECT_EQ(chosen(run), c.position) << c.keys;
    EXPECT_EQ(run.pc->video_mode(), 3);
    EXPECT_EQ(text_lines(run.pc->display())[0], "Insert Diskette B: <type a key when ready>") << c.keys;
    EXPECT_FALSE(run.launcher->hook_installed()) << "no hook while the activity would run";
  }
}

TEST(Menu, UpFromTheFirstEntryAndQuitEndTheVisitWithStatus8) {
  for (const std::string keys : {"<Up><Enter>", "8<Enter>", "H<Enter>", "<Down><Down><Down><Down><Enter>"}) {
    LauncherRun run(kUpToMenu + keys);
    EXPECT_EQ(run.visit(), kGoodbyeExitStatus) << keys;
    EXPECT_EQ(run.dir.read("out.dat"), "Ann\r\nLee\r\n4\r\n") << keys;
    const std::vector<std::string> expected{"START_UP", "INTRO", "NAME_ENTRY", "GREETING", "MENU", "GOODBYE"};
    EXPECT_EQ(run.launcher->scene_log(), expected) << "no program, no prompt: " << keys;
  }
}

TEST(Menu, KeysTypedAheadAreTakenOnePerBlinkInOrder) {
  LauncherRun run;
  run.prepare_scenes();
  run.launcher->set_names("Ann", "Lee");
  for (const platform::Key k : {platform::keys::kDown, platform::keys::kDown, platform::keys::kDown,
                                platform::keys::kUp, platform::keys::kEnter})
    ASSERT_TRUE(run.pc->push_key(k));
  const std::uint64_t start = run.pc->now_ns();
  EXPECT_THROW(run.launcher->MENU(), platform::ProgramExit);  // at the diskette prompt
  EXPECT_EQ(chosen(run), '2');
  // Five blinks of 14 ticks after the set-up's 31 ticks, and 12 before the
  // choice is acted on.
  const double ticks = static_cast<double>(run.pc->now_ns() - start) * platform::kTickHz / 1e9;
  // The menu's note lasts 50 * 501 loop turns, about 2.3 ticks.
  const double note = 50 * 501 * static_cast<double>(platform::kBusyTurnNs) * platform::kTickHz / 1e9;
  EXPECT_GT(ticks, 31 + note + 5 * 14 + 12 - 3);
  EXPECT_LT(ticks, 31 + note + 5 * 14 + 12 + 1);
}

TEST(Menu, MissingProgramPromptsThenStartsItUnderTheSameName) {
  LauncherRun run(kUpToMenu + "<Down><Enter><wait 2>x");
  run.dir.write("activity_in.dat", " 5 \r\n 9 \r\n");
  // While the prompt shows, the program file turns up (the diskette is put
  // in) and out.dat goes away, so that only a second write can bring it back.
  bool inserted = false;
  run.pc->set_tick_vector([&] {
    if (!inserted && run.pc->video_mode() == 3 &&
        text_lines(run.pc->display())[0] == "Insert Diskette B: <type a key when ready>") {
      run.add_activity("gapz");
      std::filesystem::remove(run.dir.path() / "out.dat");
      inserted = true;
    }
  });
  EXPECT_EQ(run.visit(), 3);  // the script ends at the certificate
  EXPECT_TRUE(inserted);
  EXPECT_EQ(run.dir.read("activity.log"), "Ann\r\nLee\r\n1\r\n--\n");
  const std::vector<std::string> expected{"START_UP", "INTRO",           "NAME_ENTRY", "GREETING",
                                          "MENU",     "RUN gapz.exe", "CERTIFICATE"};
  EXPECT_EQ(run.launcher->scene_log(), expected);
}

}  // namespace
}  // namespace zub::launcher::testing
