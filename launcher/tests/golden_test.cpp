// Key screens of a visit against golden pictures: the end of the intro's
// parade, the first page of the greeting, the menu, the certificate and the
// goodbye page.
#include "harness.h"

namespace zub::launcher::testing {
namespace {

TEST(Golden, KeyScreensOfAVisit) {
  LauncherRun run("Ann<Enter>Lee<Enter>x<Down><Enter>xN<Up><Enter>", true);
  run.add_activity("gapz");
  run.dir.write("activity_in.dat", " 7 \r\n 12 \r\n");
  ASSERT_EQ(run.visit(), kGoodbyeExitStatus);

  // The intro's last wait: all fourteen tiles in place.
  const auto intro = shots_of(run, "INTRO");
  ASSERT_FALSE(intro.empty());
  EXPECT_TRUE(matches_golden(intro.back()->memory, "intro_tiles"));

  // The greeting: the house with the prompt, five door frames, then three
  // pages; the first page greets the child by name.
  const auto greeting = shots_of(run, "GREETING");
  ASSERT_EQ(greeting.size(), 1u + 5 + 3);
  EXPECT_TRUE(matches_golden(greeting[6]->memory, "greeting_page1"));

  // The menu as the child chooses (between blinks).
  const auto menu = shots_of(run, "MENU");
  ASSERT_FALSE(menu.empty());
  EXPECT_TRUE(matches_golden(menu.back()->memory, "menu"));

  // The certificate while it waits for a key.
  const auto certificate = shots_of(run, "CERTIFICATE");
  const Shot* shown = nullptr;
  for (const Shot* s : certificate)
    if (s->mode == 4) shown = s;
  ASSERT_NE(shown, nullptr);
  EXPECT_TRUE(matches_golden(shown->memory, "certificate"));

  // The goodbye page, before the dissolve to black.
  const auto goodbye = shots_of(run, "GOODBYE");
  ASSERT_FALSE(goodbye.empty());
  EXPECT_TRUE(matches_golden(goodbye.back()->memory, "goodbye_page"));
}

// A name with accented letters, typed in UTF-8 as the window's text input
// types it: the name entry echoes it in the 8x8 font, the greeting and the
// certificate draw it with the picture font's accented letters.
TEST(Golden, ANameWithAccentedLetters) {
  LauncherRun run("\u00C9lo\u00EFse<Enter>\u00C5BERG-M\u00DCLLER<Enter>x<Down><Enter>xN<Up><Enter>", true);
  run.add_activity("gapz");
  run.dir.write("activity_in.dat", " 7 \r\n 12 \r\n");
  ASSERT_EQ(run.visit(), kGoodbyeExitStatus);
  EXPECT_EQ(run.launcher->first_name(), "\x90lo\x8Bse");
  EXPECT_EQ(run.launcher->last_name(), "\x8F" "berg-m\x81ll");

  const auto entry = shots_of(run, "NAME_ENTRY");
  ASSERT_FALSE(entry.empty());
  EXPECT_TRUE(matches_golden(entry.back()->memory, "name_entry_accents"));
  const auto greeting = shots_of(run, "GREETING");
  ASSERT_EQ(greeting.size(), 1u + 5 + 3);
  EXPECT_TRUE(matches_golden(greeting[6]->memory, "greeting_page1_accents"));
  const Shot* shown = nullptr;
  for (const Shot* s : shots_of(run, "CERTIFICATE"))
    if (s->mode == 4) shown = s;
  ASSERT_NE(shown, nullptr);
  EXPECT_TRUE(matches_golden(shown->memory, "certificate_accents"));
}

}  // namespace
}  // namespace zub::launcher::testing
