// What Zub remembers of a child between visits, through the whole game as
// zub plays it (zub, the launcher, Tottle): the next visit starts at the
// level the child reached, and a store that cannot be read gives a fresh
// start, is kept as progress.old and is said in one line.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "zub/testing/process.h"
#include "zub/testing/temp_dir.h"

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using zub::test_support::read_text;

// One visit of Ann Lee to Tottle: the level screen's keys, 1 typed to every
// question of a round (the banner lets the rest pass), Esc, the
// certificate without a printout, Quit.  What zub and its programs said
// (the console's echo of the launcher's prompts among it).
struct Visit {
  Visit(const fs::path& game, const std::string& level_keys) {
    const fs::path keys = game / "keys.txt";
    std::ofstream(keys) << "Ann<Enter>Lee<Enter>x<Down><Down><Enter>" << level_keys << std::string(150, '1')
                        << "<Esc>xN<Up><Enter>";
    const fs::path output = game / "output.txt";
    fs::remove(output);
    zub::test_support::Process zub({(fs::path(ZUB_GAME_DIR_FOR_TESTS) / "zub").string(), "--headless", "--keys",
                                    keys.string(), "--data-dir", game.string()},
                                   {{"ZUB_SESSION", ""}, {"ZUB_KEYS", ""}, {"ZUB_VIDEO", ""}, {"ZUB_CLOCK", ""},
                                    {"ZUB_PRINTER", ""}, {"ZUB_CAPTURE", ""}},
                                   game, output);
    EXPECT_TRUE(zub.started());
    status = zub.wait(60s).value_or(-100);
    said = read_text(output);
  }
  int status = -1;
  std::string said;
};

TEST(Remembered, TheNextVisitStartsAtTheLevelTottleReached) {
  zub::test_support::TempDir game;
  // The first visit picks level 7; Zub knew nothing of Ann before.
  Visit first(game.path(), "7<Space>");
  ASSERT_EQ(first.status, 0) << first.said;
  EXPECT_NE(read_text(game.path() / "progress.txt").find("[Ann Lee]\nTottle level: 7\n"), std::string::npos);
  // The second starts there without a key but Space: a round of level 1
  // (what a child Zub has not met gets) would leave level 1 or 2.
  Visit second(game.path(), "<Space>");
  ASSERT_EQ(second.status, 0) << second.said;
  const std::string store = read_text(game.path() / "progress.txt");
  EXPECT_NE(store.find("[Ann Lee]\nTottle level: 7\n"), std::string::npos) << store;
  EXPECT_EQ(second.said.find("bonus:"), std::string::npos) << second.said;
}

TEST(Remembered, AStoreThatCannotBeReadGivesAFreshStartItsLineAndIsKept) {
  zub::test_support::TempDir game;
  const std::string damaged = "[Ann Lee]\nTottle first-try rights: 40\nTottle level: lots\n";
  game.write("progress.txt", damaged);
  Visit visit(game.path(), "<Space>");
  ASSERT_EQ(visit.status, 0) << visit.said;
  // One line on standard error (the console's own echo shares the file).
  const std::string line = "bonus: progress.txt line 3: a level that is no number from 0 to 99, left out\n";
  ASSERT_NE(visit.said.find(line), std::string::npos) << visit.said;
  EXPECT_EQ(visit.said.find("bonus:", visit.said.find(line) + 1), std::string::npos) << visit.said;
  EXPECT_EQ(read_text(game.path() / "progress.old"), damaged);
  const std::string store = read_text(game.path() / "progress.txt");
  EXPECT_EQ(store.find("lots"), std::string::npos) << store;
  // Level 1, where a child Zub has not met starts: a round of 1s typed
  // there cannot move her up two levels.
  const bool fresh = store.find("[Ann Lee]\nTottle level: 1\n") != std::string::npos ||
                     store.find("[Ann Lee]\nTottle level: 2\n") != std::string::npos;
  EXPECT_TRUE(fresh) << store;
}

}  // namespace
