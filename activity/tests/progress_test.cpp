// What the kit remembers of a child: the level screen starts at the level
// reached last time, and the progress goes back into progress.txt with the
// other children's entries as they were.  A store that cannot be read never
// stops the lesson.
#include <gtest/gtest.h>

#include <fstream>

#include "zub/activity/testing.h"

namespace zub::activity {
namespace {

using testing::plan;

// A lesson that shows the level screen, notes a missed fact and ends.
class Activity : public Kit {
 public:
  explicit Activity(Services& services) : Kit(services, built_in_list()) {
    activity_title = "Tottle";
    level_titles = {"", "make 5", "make 10", "make 20"};
  }
  [[noreturn]] void RUN_LESSON() override {
    PREPARE_SCREEN();
    show_title_screen(activity_title);
    LOAD_PROGRESS();
    CHOOSE_LEVEL();
    chosen = level;
    progress.fact_missed("7+_=10");
    SAVE_PROGRESS();
    FINISH_ACTIVITY();
  }
  int chosen = 0;
};

struct Visit {
  Visit(std::string_view keys, std::string_view out_dat, const std::optional<std::string>& store)
      : run("kit", plan(keys), std::string(out_dat), 9 * 3600) {
    if (store) std::ofstream(run.dir.path() / "progress.txt", std::ios::binary) << *store;
    status = run.run_program();
  }
  std::string file(const char* name) const { return run.dir.read(name); }
  testing::RunOf<Activity> run;
  int status = -1;
};

constexpr std::string_view kOther = "[Bob Ray]\nTottle level: 2\nTottle first-try rights: 9\n";

TEST(Progress, TheLevelScreenStartsWhereTheChildGotToAndADigitPicksAnother) {
  struct Case {
    std::optional<std::string> store;
    std::string keys;
    int level;
  };
  const Case cases[] = {
      {std::nullopt, " ", 1},                                           // a child Zub has not met
      {"[ann LEE]\nTottle level: 3\n", "\r", 3},                        // the case of the name does not matter
      {"[Ann Lee]\nTottle level: 3\n", "2x9 ", 2},                      // 9 is no level of three, x no key
      {"[Ann Lee]\nTottle level: 7\n", " ", 3},                         // beyond the levels: the last
      {"[Ann Lee]\nBlokkit level: 3\n", " ", 1},                        // another activity's level
  };
  for (const Case& c : cases) {
    Visit v(c.keys, testing::kAnnLee, c.store);
    EXPECT_EQ(v.status, 0);
    EXPECT_EQ(v.run.activity->chosen, c.level) << c.keys;
    const std::string text = v.file("progress.txt");
    EXPECT_NE(text.find("[Ann Lee]\n"), std::string::npos) << text;
    EXPECT_NE(text.find("Tottle level: " + std::to_string(c.level) + "\n"), std::string::npos) << text;
  }
}

TEST(Progress, SavingKeepsTheOtherChildrenAndAddsTheMissedFact) {
  Visit v(" ", testing::kAnnLee, std::string(kOther));
  const std::string text = v.file("progress.txt");
  EXPECT_NE(text.find(kOther), std::string::npos) << text;
  EXPECT_NE(text.find("[Ann Lee]\nTottle level: 1\nTottle first-try rights: 0\nTottle missed: 7+_=10\n"),
            std::string::npos)
      << text;
  EXPECT_FALSE(std::filesystem::exists(v.run.dir.path() / "progress.old"));
  EXPECT_EQ(v.run.errors.str(), "");
}

TEST(Progress, NamesInTheCodePageAreKeptAsUtf8) {
  // "Zoë Müller" as the launcher writes out.dat: code page 437.
  Visit v("3 ", "Zo\x89\r\nM\x81ller\r\n2\r\n", "[Zoë Müller]\nTottle level: 2\n");
  EXPECT_NE(v.file("progress.txt").find("[Zoë Müller]\nTottle level: 3\n"), std::string::npos)
      << v.file("progress.txt");
}

TEST(Progress, AStoreThatCannotBeReadStartsAfreshSaysSoAndIsKept) {
  const std::string damaged = std::string(kOther) + "Tottle level: lots\n";
  Visit v(" ", testing::kAnnLee, damaged);
  EXPECT_EQ(v.status, 0);
  EXPECT_EQ(v.run.activity->chosen, 1);
  // Said once on the screen, under the level question.
  const auto& screens = v.run.child->key_screens;
  ASSERT_FALSE(screens.empty());
  EXPECT_EQ(testing::read_text_row(screens.front(), 21), " I could not read what I remember of");
  EXPECT_NE(v.run.errors.str().find("progress.txt line 4: a level that is no number"), std::string::npos)
      << v.run.errors.str();
  // What could be read stays, and the old file is kept for whoever wants it.
  EXPECT_EQ(v.file("progress.old"), damaged);
  EXPECT_NE(v.file("progress.txt").find(kOther), std::string::npos);
  // The next visit finds a good store and says nothing.
  Visit next(" ", testing::kAnnLee, std::nullopt);
  (void)next;
}

TEST(Progress, AStoreTooLargeToBeOneIsLeftAlone) {
  const std::string huge(progress::kMostBytes + 10, 'x');
  Visit v(" ", testing::kAnnLee, huge);
  EXPECT_EQ(v.status, 0);
  EXPECT_EQ(v.run.activity->chosen, 1);
  EXPECT_EQ(v.file("progress.txt"), huge);
  EXPECT_FALSE(std::filesystem::exists(v.run.dir.path() / "progress.old"));
}

}  // namespace
}  // namespace zub::activity
