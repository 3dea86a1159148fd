// Whole runs of the program, as a child plays them: start, title screen and
// level screen, lessons of each level, the banner, the move up a level, the
// missed problems offered again, what Zub remembers of the child, and the
// results in in.dat.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <optional>
#include <set>
#include <vector>

#include "harness.h"

namespace zub::blokkit {
namespace {

using testing::LessonRun;
using testing::matches_golden;
using testing::plan;
using testing::speech;

// The problems worked, as the child saw them: the numbers at each key,
// one entry for each problem (the numbers at its first key).
std::vector<std::pair<int, int>> problems_worked(const LessonRun& run) {
  std::vector<std::pair<int, int>> list;
  const auto& typed = run.child->typed;
  const auto& numbers = run.child->key_numbers;
  bool new_problem = false;
  for (std::size_t i = 0; i < typed.size(); ++i) {
    const bool at_banner = testing::banner_shown(run.child->key_screens[i]);
    if (at_banner) {
      new_problem = true;
      continue;
    }
    if (new_problem || (list.empty() && speech(run.child->key_screens[i]) == "Add the 1's.")) {
      list.emplace_back(numbers[i][3], numbers[i][2]);
      new_problem = false;
    }
  }
  return list;
}

int count_said(const LessonRun& run, const std::string& text) {
  return static_cast<int>(std::count_if(run.child->messages.begin(), run.child->messages.end(),
                                        [&](const testing::Message& m) { return speech(m) == text; }));
}

struct Lesson {
  const char* name;
  const char* keys;
  const char* in_dat;
  int digit_count;
  std::set<std::string> carrying;  // what the problems carried: "", "ones", "tens", "both"
  const char* lesson;              // the lesson as the record gets it
};

void PrintTo(const Lesson& l, std::ostream* os) { *os << l.name; }

class Levels : public ::testing::TestWithParam<Lesson> {};

TEST_P(Levels, PlayedToTheEndWritesTheResults) {
  const Lesson& l = GetParam();
  LessonRun run(plan(l.keys), std::string(activity::testing::kAnnLee), 9 * 3600, true);
  EXPECT_EQ(run.run_program(), 0) << run.errors.str();
  EXPECT_EQ(run.child->steps_left(), 0u);
  // The two results, and the third line the launcher records: the lesson,
  // the seconds it took on the virtual clock, finished.
  const activity::testing::InDat in = activity::testing::read_in_dat(run.dir.read("in.dat"));
  EXPECT_EQ(in.results, l.in_dat);
  EXPECT_EQ(in.lesson, l.lesson);
  EXPECT_TRUE(activity::testing::played_to_the_end(in));
  // Every problem has the level's digits and carries as the level does.
  int problems = 0;
  for (const testing::Message& m : run.child->messages) {
    if (speech(m) == "Add the 1's.") ++problems;
  }
  const int hundreds = count_said(run, "How many 100's?");
  EXPECT_EQ(hundreds, l.digit_count == 3 ? problems : 0);
  int problem = -1;
  std::vector<std::string> carried(static_cast<std::size_t>(problems));
  for (const testing::Message& m : run.child->messages) {
    const std::string text = speech(m);
    if (text == "Add the 1's.") ++problem;
    if (problem < 0) continue;
    std::string& c = carried[static_cast<std::size_t>(problem)];
    if (text.ends_with("10 ones make 1 ten.")) c = "ones";
    if (text.ends_with("10 tens make 1 hundred.")) c = c.empty() ? "tens" : "both";
  }
  for (const std::string& c : carried) EXPECT_EQ(l.carrying.count(c), 1u) << "carried: " << c;
  // Every Space and Esc after the level screen was typed at the banner, and
  // no other key was.
  for (std::size_t i = 2; i < run.child->typed.size(); ++i) {
    const std::string& k = run.child->typed[i];
    EXPECT_EQ(testing::banner_shown(run.child->key_screens[i]), k == " " || k == "\x1b") << i;
  }
  // The program cleared the screen before it ended: the picture taken at its
  // exit, before the machine goes back to text mode, is all black.
  const std::vector<std::uint8_t> last = run.exit_picture();
  ASSERT_FALSE(last.empty());
  EXPECT_TRUE(std::all_of(last.begin(), last.end(), [](auto b) { return b == 0; }));
}

const Lesson kLessons[] = {
    // score = digits right; second result = digits typed, every try.  A
    // problem missed is offered again at the first Esc, and Space takes it.
    {"Level1NoCarrying", "1 " "RR " "WwWw " "RR\x1b" " " "RR\x1b", " 6 \r\n 10 \r\n", 2, {""},
     "Level 1: two digits, no carrying"},
    {"Level2CarryingFromTheOnes", "2 " "R1R " "Wr1R\x1b" " " "R1R\x1b", " 6 \r\n 7 \r\n", 2, {"ones"},
     "Level 2: carrying from the ones"},
    {"Level3CarryingFromTheTens", "3 " "RR1R " "RR1R\x1b", " 6 \r\n 6 \r\n", 3, {"tens"},
     "Level 3: carrying from the tens"},
    {"Level4CarryingTwice", "4 " "R1R1R\x1b", " 3 \r\n 3 \r\n", 3, {"both"}, "Level 4: carrying twice"},
    {"QuitAtTheFirstBannerWithNothingMissed", "2 " "R1R\x1b", " 2 \r\n 2 \r\n", 2, {"ones"},
     "Level 2: carrying from the ones"},
};

INSTANTIATE_TEST_SUITE_P(AllLevels, Levels, ::testing::ValuesIn(kLessons),
                         [](const ::testing::TestParamInfo<Lesson>& p) { return std::string(p.param.name); });

TEST(Lesson, TitleScreenAndTheLevelScreen) {
  LessonRun run(plan("x9" "3" "2 " "R1R\x1b"));
  ASSERT_EQ(run.run_program(), 0);
  const auto& first = run.child->key_screens.at(0);
  EXPECT_EQ(testing::read_text_row(first, 3).substr(4, 7), "Blokkit");
  EXPECT_EQ(testing::read_text_row(first, 8), " OK, Ann, let's get started!");
  const std::vector<std::string> levels = {"  1  two digits, no carrying", "  2  carrying from the ones",
                                           "  3  carrying from the tens", "  4  carrying twice",
                                           "  5  three digits, all kinds"};
  for (int l = 0; l < 5; ++l) {
    const std::string row = testing::read_text_row(first, 10 + l);
    EXPECT_EQ(row.substr(0, levels[l].size()), levels[l]);
    EXPECT_EQ(row.substr(levels[l].size(), 32 - levels[l].size()).find_first_not_of(' '), std::string::npos) << row;
  }
  EXPECT_EQ(testing::read_text_row(first, 15), " Level 1: two digits, no carrying!");
  EXPECT_EQ(testing::read_text_row(first, 17), " Type 1 to 5 for another level,");
  // x and 9 are no level; 3, then 2 picks another.
  EXPECT_EQ(testing::read_text_row(run.child->key_screens.at(3), 15), " Level 3: carrying from the tens!");
  EXPECT_EQ(run.activity->lesson_text, "Level 2: carrying from the ones");
  // The lesson screen: the title stays, the rest goes.
  const auto& first_answer = run.child->key_screens.at(5);
  EXPECT_EQ(testing::read_text_row(first_answer, 3).substr(4, 7), "Blokkit");
  EXPECT_EQ(testing::read_text_row(first_answer, 15).find("Level"), std::string::npos);
  EXPECT_TRUE(matches_golden(first, "level_screen"));
}

TEST(Lesson, KeysThatAQuestionOrTheBannerDoesNotTakeAreIgnored) {
  LessonRun run(plan("a\x1b" "2" "x " "a \x1b" "R" "x1" "R" "a5\r" " " "R1R\x1b"));
  EXPECT_EQ(run.run_program(), 0);
  EXPECT_EQ(run.child->steps_left(), 0u);
  EXPECT_EQ(activity::testing::read_in_dat(run.dir.read("in.dat")).results, " 4 \r\n 4 \r\n");
}

TEST(Lesson, TheNextProblemIsNewAndDrawnBeforeThePrompt) {
  LessonRun run(plan("2 " "R1R " "R1R " "R1R " "R1R\x1b"));
  ASSERT_EQ(run.run_program(), 0);
  const auto& numbers = run.child->key_numbers;
  // Keys: 2 Space | R 1 R Space | R 1 R Space | R 1 R Space | R 1 R Esc.
  ASSERT_EQ(numbers.size(), 18u);
  for (std::size_t banner : {5u, 9u, 13u}) {
    EXPECT_EQ(numbers[banner - 1], numbers[banner - 2]);
    EXPECT_NE(numbers[banner], numbers[banner - 1]) << "at the banner the next one is in place";
    EXPECT_EQ(numbers[banner + 1], numbers[banner]) << "and it is the one worked next";
  }
}

// Space and Esc typed while the host speaks or the blocks move neither pass
// the banner nor end the lesson: the banner clears the keyboard.
TEST(Lesson, KeysTypedAheadNeitherPassNorEndTheBanner) {
  LessonRun run(plan("2 " "R1R " "Wr1R" "." "\x1b\x1b"));
  int pushed = 0;
  run.pc->set_tick_vector([&] {
    const Activity& a = *run.activity;
    if (a.key.empty() || testing::banner_shown(run.pc->display())) return;
    if (run.pc->push_key(pushed % 2 == 0 ? platform::Key{' ', 0x39} : platform::Key{0x1b, 0x01})) ++pushed;
  });
  ASSERT_EQ(run.run_program(), 0) << run.errors.str();
  run.pc->set_tick_vector({});
  EXPECT_GT(pushed, 20);
  EXPECT_EQ(run.child->steps_left(), 0u);
  EXPECT_EQ(problems_worked(run).size(), 2u);
  EXPECT_EQ(zub::activity::testing::read_in_dat(run.dir.read("in.dat")).results, " 4 \r\n 5 \r\n");
}

TEST(Lesson, BannerPlaysItsChimeAfterTheLastColumn) {
  LessonRun run(plan("1 " "RR" "." "\x1b"));
  ASSERT_EQ(run.run_program(), 0);
  std::vector<int> notes;
  for (const auto& e : run.child->speaker_events) {
    if (e.sounding) notes.push_back(static_cast<int>(std::lround(e.frequency_hz)));
  }
  EXPECT_EQ(notes, (std::vector<int>{233, 311, 415}));
}

// ---- Levels that grow with the child ---------------------------------------------------

TEST(MovingUp, FiveProblemsRightAtTheFirstTryInARowMoveUpAndTheChildIsTold) {
  // At level 1: four right, one with a second try (the run starts again),
  // then five right: level 2, whose problem carries.
  // Esc offers the problem missed once more, and Esc again ends.
  LessonRun run(plan("1 " "RR " "RR " "RR " "RR " "WrR " "RR " "RR " "RR " "RR " "RR " "R1R\x1b\x1b"));
  ASSERT_EQ(run.run_program(), 0) << run.errors.str();
  EXPECT_EQ(run.child->steps_left(), 0u);
  const std::string told = "Five in a row! Now level 2: carrying from the ones.";
  EXPECT_EQ(count_said(run, told), 1);
  // It was said after the tenth problem, before the banner.
  const auto& messages = run.child->messages;
  const auto it = std::find_if(messages.begin(), messages.end(), [&](const auto& m) { return speech(m) == told; });
  ASSERT_NE(it, messages.end());
  EXPECT_EQ(std::count_if(messages.begin(), it, [](const auto& m) { return speech(m) == "Add the 1's."; }), 10);
  EXPECT_FALSE(testing::banner_shown(it->screen));
  EXPECT_TRUE(matches_golden(it->screen, "level_up"));
  // The tune of the move up: C, E, G and the C above.
  std::vector<int> notes;
  for (const auto& e : run.child->speaker_events) {
    if (e.sounding) notes.push_back(static_cast<int>(std::lround(e.frequency_hz)));
  }
  const std::vector<int> tune = {523, 659, 784, 1047};
  EXPECT_NE(std::search(notes.begin(), notes.end(), tune.begin(), tune.end()), notes.end());
  // The next problem is of level 2, and Zub remembers the level.
  EXPECT_EQ(count_said(run, "What do you carry?"), 1);
  EXPECT_EQ(run.activity->level, 2);
  EXPECT_EQ(run.activity->lesson_text, "Level 2: carrying from the ones");
  EXPECT_NE(run.dir.read("progress.txt").find("Blokkit level: 2\n"), std::string::npos) << run.dir.read("progress.txt");
}

TEST(MovingUp, ANewLessonStartsAtTheLevelReached) {
  LessonRun run(plan(" " "R1R1R\x1b"));
  run.dir.write("progress.txt", "[Ann Lee]\nBlokkit level: 4\n");
  ASSERT_EQ(run.run_program(), 0) << run.errors.str();
  EXPECT_EQ(testing::read_text_row(run.child->key_screens.at(0), 15), " Level 4: carrying twice!");
  EXPECT_EQ(count_said(run, "What do you carry?"), 2);
  EXPECT_EQ(run.activity->lesson_text, "Level 4: carrying twice");
}

TEST(MovingUp, TheTopLevelIsTheLast) {
  LessonRun run(plan(""));
  run.prepare(3, 123, 456, kLevelCount);
  Activity& a = *run.activity;
  a.first_try_run = kRunToMoveUp - 1;
  a.problem_right_first_time = true;
  a.FINISH_PROBLEM();
  EXPECT_EQ(a.level, kLevelCount);
  EXPECT_FALSE(a.moved_up);
  EXPECT_TRUE(run.child->messages.empty() || speech(run.child->messages.back()).empty());
}

// ---- The missed problems, once more ------------------------------------------------------

TEST(Review, AtEscTheProblemsMissedAreOfferedOnceMore) {
  // Level 1: the second and the fourth problem are missed.  Esc offers
  // them, Space takes the offer: both come back, in the order they were
  // missed; Space goes on between them, and the Esc after the last ends the
  // lesson.
  LessonRun run(plan("1 " "RR " "WrR " "RR " "WwWw\x1b" " " "RR " "RR\x1b"));
  ASSERT_EQ(run.run_program(), 0) << run.errors.str();
  EXPECT_EQ(run.child->steps_left(), 0u);
  const auto worked = problems_worked(run);
  ASSERT_EQ(worked.size(), 6u);
  EXPECT_EQ(worked[4], worked[1]);
  EXPECT_EQ(worked[5], worked[3]);
  EXPECT_EQ(count_said(run, "Let's try the ones you missed!"), 1);
  // Right: 2 + 2 + 2 + 0 + 2 + 2; typed: 2 + 3 + 2 + 4 + 2 + 2.
  EXPECT_EQ(zub::activity::testing::read_in_dat(run.dir.read("in.dat")).results, " 10 \r\n 15 \r\n");
  // The host offers them at the banner.
  const auto& keys = run.child->key_screens;
  const auto offer = std::find_if(keys.begin(), keys.end(),
                                  [](const auto& k) { return speech(k) == "Let's try the ones you missed!"; });
  ASSERT_NE(offer, keys.end());
  EXPECT_TRUE(testing::banner_shown(*offer));
  EXPECT_EQ(run.child->typed[static_cast<std::size_t>(offer - keys.begin())], " ");
  EXPECT_TRUE(matches_golden(*offer, "review_offered"));
}

TEST(Review, EscAtTheOfferEndsTheLesson) {
  LessonRun run(plan("1 " "WrR\x1b\x1b"));
  ASSERT_EQ(run.run_program(), 0) << run.errors.str();
  EXPECT_EQ(run.child->steps_left(), 0u);
  EXPECT_EQ(count_said(run, "Let's try the ones you missed!"), 1);
  EXPECT_EQ(problems_worked(run).size(), 1u);
  EXPECT_EQ(zub::activity::testing::read_in_dat(run.dir.read("in.dat")).results, " 2 \r\n 3 \r\n");
}

TEST(Review, AtMostTheLastThreeAndEscAtOneOfThemEndsTheLesson) {
  // Four problems missed: the last three come back; Esc after the first of
  // them ends the lesson.
  LessonRun run(plan("1 " "WrR " "WrR " "WrR " "WrR\x1b" " " "RR\x1b"));
  ASSERT_EQ(run.run_program(), 0) << run.errors.str();
  EXPECT_EQ(run.child->steps_left(), 0u);
  const auto worked = problems_worked(run);
  ASSERT_EQ(worked.size(), 5u);
  EXPECT_EQ(worked[4], worked[1]);
  EXPECT_EQ(zub::activity::testing::read_in_dat(run.dir.read("in.dat")).results, " 10 \r\n 14 \r\n");
}

TEST(Review, ACarryTypedWrongMissesTheProblemAndAReviewProblemIsNotOfferedAgain) {
  // Level 2: the carry typed wrong; at Esc the problem comes back, is
  // missed again, and the next Esc ends the lesson.
  LessonRun run(plan("2 " "R5R\x1b" " " "WwR2R\x1b"));
  ASSERT_EQ(run.run_program(), 0) << run.errors.str();
  EXPECT_EQ(run.child->steps_left(), 0u);
  const auto worked = problems_worked(run);
  ASSERT_EQ(worked.size(), 2u);
  EXPECT_EQ(worked[1], worked[0]);
}

// ---- What Zub remembers of the child ------------------------------------------------------

TEST(Remembered, FirstTryRightsAndMissedColumnFactsAreKept) {
  // 2 digits, no carrying: the first problem right, the second missed in
  // its ones at the first try.
  LessonRun run(plan("1 " "RR " "WrR\x1b" " " "RR\x1b"));
  ASSERT_EQ(run.run_program(), 0) << run.errors.str();
  const auto worked = problems_worked(run);
  ASSERT_GE(worked.size(), 2u);
  const auto [top, bottom] = worked[1];
  const std::string fact = std::to_string(top % 10) + "+" + std::to_string(bottom % 10);
  const std::string store = run.dir.read("progress.txt");
  EXPECT_NE(store.find("[Ann Lee]\nBlokkit level: 1\n"), std::string::npos) << store;
  // Right at the first try: 2, 1 and 2 in the review.
  EXPECT_NE(store.find("Blokkit first-try rights: 5\n"), std::string::npos) << store;
  // The fact missed, answered right at the first try once since (in the
  // review).
  EXPECT_NE(store.find("Blokkit missed: " + fact + " (right once)\n"), std::string::npos) << store;
  EXPECT_EQ(run.activity->first_try_count, 5);
  EXPECT_EQ(zub::activity::testing::read_in_dat(run.dir.read("in.dat")).results, " 6 \r\n 7 \r\n");
}

TEST(Remembered, MissedFactsComeBackInTheFirstProblemsOfTheNextLesson) {
  // Level 2 with three facts missed last time: 7+8 fits the ones, 1+4+3
  // the tens; 3+4 fits no problem of level 2 (whose ones carry and whose
  // tens have a 1 carried into them) and waits.  They come in the first
  // and third problems.
  LessonRun run(plan(" " "R1R " "R1R " "R1R\x1b"));
  run.dir.write("progress.txt", "[Ann Lee]\nBlokkit level: 2\nBlokkit missed: 3+4, 7+8, 1+4+3\n");
  ASSERT_EQ(run.run_program(), 0) << run.errors.str();
  const auto worked = problems_worked(run);
  ASSERT_EQ(worked.size(), 3u);
  EXPECT_EQ(worked[0].first % 10, 7);
  EXPECT_EQ(worked[0].second % 10, 8);
  EXPECT_EQ(worked[2].first / 10, 4);
  EXPECT_EQ(worked[2].second / 10, 3);
  const std::string store = run.dir.read("progress.txt");
  EXPECT_NE(store.find("Blokkit missed: 3+4, 7+8 (right once), 1+4+3 (right once)\n"), std::string::npos) << store;
}

TEST(Start, MissingOutDatEndsWithAMessageAndNoResults) {
  LessonRun run(plan("1 " "RR\x1b"), std::nullopt);
  run.dir.write("in.dat", " 9 \r\n 9 \r\n");
  EXPECT_EQ(run.run_program(), 53);
  EXPECT_EQ(run.errors.str(), "add: File not found in OPEN (\"OUT.DAT\" for input as #1)\n");
  EXPECT_EQ(run.dir.read("in.dat"), " 9 \r\n 9 \r\n");
  EXPECT_TRUE(run.child->typed.empty());
}

}  // namespace
}  // namespace zub::blokkit
