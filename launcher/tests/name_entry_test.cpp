// Name entry: words read from the console, kept to ten characters, tidied.
#include "harness.h"

namespace zub::launcher::testing {
namespace {

TEST(NameEntry, ReadsTwoWordsAndTidiesThem) {
  struct Case {
    std::string keys;
    std::string first, last;
  };
  const Case cases[] = {
      {"Ann<Enter>Lee<Enter>", "Ann", "Lee"},
      {"mary<Space>ann<Enter>", "Mary", "Ann"},  // both names from one line
      {"o'BRIEN<Enter>mcDONALD<Enter>", "O'brien", "Mcdonald"},
      {"3rd<Enter>lEE<Enter>", "3rd", "Lee"},
      {"abcdefghijklmn<Enter>x<Enter>", "Abcdefghij", "X"},  // 14 letters keep 10
      {"<Enter><Enter><Space><Enter>Ann<Enter>Lee<Enter>", "Ann", "Lee"},  // empty lines do not end it
      {"<Tab>ZOE<Tab>al-SAID<Enter>", "Zoe", "Al-said"},
      {"Jo<Backspace><Backspace>bo<Enter>_x1Y<Enter>", "Bo", "_x1y"},
  };
  for (const Case& c : cases) {
    LauncherRun run(c.keys);
    run.prepare_scenes();
    run.launcher->NAME_ENTRY();
    EXPECT_EQ(run.launcher->first_name(), c.first) << c.keys;
    EXPECT_EQ(run.launcher->last_name(), c.last) << c.keys;
    // The scene gives back all its shapes: the two figures and the font stay.
    EXPECT_EQ(run.launcher->library().shape_count(), 3) << c.keys;
  }
}

// The letter pairs of the PC's code page are tidied as a to z are: the
// first letter a capital, the others small; other characters stay.
TEST(NameEntry, TheCodePagesLetterPairsAreTidiedTooAndOtherCharactersStay) {
  struct Case {
    std::vector<std::uint8_t> keys;  // character codes, scan code 0 as Alt and the keypad type them
    std::string first, last;
  };
  const Case cases[] = {
      // Θ (E9h) is no letter of a pair; Ç and Ä become small after the first.
      {{0xE9, 'A', 'B', 0x80, 13, 'e', 0x8E, 'X', 13}, "\xE9" "ab\x87", "E\x84" "x"},
      // ä, é, ñ first become Ä, É, Ñ; à has no capital in the code page.
      {{0x84, 'N', 'N', 'A', 13, 0x82, 0x9A, 'L', 13}, "\x8E" "nna", "\x90\x81l"},
      {{0xA4, 0xA5, 'o', 13, 0x85, 'L', 0x99, 'X', 13}, "\xA5\xA4o", "\x85l\x94x"},
  };
  for (const Case& c : cases) {
    LauncherRun run;
    run.prepare_scenes();
    for (const std::uint8_t code : c.keys) ASSERT_TRUE(run.pc->push_key(platform::Key{code, 0}));
    run.launcher->NAME_ENTRY();
    EXPECT_EQ(run.launcher->first_name(), c.first);
    EXPECT_EQ(run.launcher->last_name(), c.last);
  }
}

TEST(Greeting, BalloonLinesAreCentredInTheirField) {
  EXPECT_EQ(Launcher::BALLOON_X(1, 10, 16), 52);   // a one-letter name
  EXPECT_EQ(Launcher::BALLOON_X(10, 10, 16), 16);  // a ten-letter name
  EXPECT_EQ(Launcher::BALLOON_X(12, 12, 12), 12);  // "Subtraction!"
  EXPECT_EQ(Launcher::BALLOON_X(6, 10, 16), 32);   // "Soon!!"
}

TEST(Greeting, NamesWithCodesFrom128AreDrawnWithinTheScreen) {
  // Codes of the upper half, letters or not, are drawn from the font's
  // lower half and stay inside the font shape and the screen.
  LauncherRun run("x", true);
  run.prepare_scenes();
  run.launcher->set_names("\xE9" "ab\x80", "\xFF");
  run.launcher->GREETING();
  EXPECT_EQ(shots_of(run, "GREETING").size(), 1u + 5 + 3);
}

TEST(NameEntry, PromptsAndDashesAtTheirPlacesEvenWhenOneLineGaveBothNames) {
  LauncherRun run("mary<Space>ann<Enter>");
  run.prepare_scenes();
  run.launcher->NAME_ENTRY();
  const auto screen = run.pc->display();
  EXPECT_EQ(graphics_text_row(screen, 10).substr(17, 22), "Enter Your First Name:");
  EXPECT_EQ(graphics_text_row(screen, 12).substr(20, 10), "mary ann--") << "the echo overwrites the dashes";
  EXPECT_EQ(graphics_text_row(screen, 15).substr(17, 21), "Enter Your Last Name:");
  EXPECT_EQ(graphics_text_row(screen, 17).substr(20, 10), "----------");
}

}  // namespace
}  // namespace zub::launcher::testing
