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
