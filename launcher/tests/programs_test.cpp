// The game's programs (the launcher and the activities it starts) are not
// started by hand, but one started so with --help or --version says what it
// is and how the game is played instead of beginning a visit.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <string>

#include "zub/testing/process.h"
#include "zub/testing/temp_dir.h"

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

TEST(Programs, HelpAndVersionAreAnsweredWithoutStartingAVisit) {
  zub::test_support::TempDir dir;
  for (const std::string program : {"launcher", "gapz", "add", "bonus"}) {
    for (const std::string option : {"--help", "--version"}) {
      SCOPED_TRACE(program + " " + option);
      const fs::path output = dir.path() / "output.txt";
      fs::remove(output);
      // No key script and no window: a visit begun would end with status 3
      // (or 53, an activity without its out.dat).
      zub::test_support::Process run({(fs::path(ZUB_GAME_DIR_FOR_TESTS) / program).string(), option},
                                     {{"ZUB_VIDEO", "headless"}, {"ZUB_KEYS", ""}, {"ZUB_SESSION", ""}}, dir.path(),
                                     output);
      ASSERT_TRUE(run.started());
      EXPECT_EQ(run.wait(20s), 0);
      const std::string text = zub::test_support::read_text(output);
      EXPECT_EQ(text.rfind(program + " (Zub ", 0), 0u) << text;
      EXPECT_NE(text.find("run zub"), std::string::npos) << text;
      EXPECT_FALSE(fs::exists(dir.path() / "out.dat"));
    }
  }
}

}  // namespace
