// Whole runs of the program as a child plays them: the title and level
// screens, rounds of every level, the banner, the results in in.dat, moving
// up a level, missed questions coming back in the round and in the next
// one, and keys typed ahead.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <set>

#include "harness.h"

namespace zub::tottle {
namespace {

using testing::LessonRun;
using testing::plan;

std::string rights(int n) { return std::string(static_cast<std::size_t>(n), 'R'); }

int count_of(const std::vector<std::string>& list, const std::string& text) {
  return static_cast<int>(std::count(list.begin(), list.end(), text));
}

// The facts asked for the first time, in order (a make-ten sum once, at its
// first step; an answer's second try not again).
std::vector<std::string> questions_asked(const std::vector<std::string>& asked) {
  std::vector<std::string> questions;
  for (std::size_t i = 0; i < asked.size(); ++i) {
    const std::string& a = asked[i];
    if (a.ends_with("/2")) continue;
    if (i > 0 && asked[i - 1] == a) continue;  // the second try
    questions.push_back(a.ends_with("/1") ? a.substr(0, a.size() - 2) : a);
  }
  return questions;
}

TEST(Lesson, TitleScreenGreetingAndLevelScreen) {
  LessonRun run(plan("3 " + rights(10) + "\x1b"));
  ASSERT_EQ(run.run_program(), 0) << run.errors.str();
  const auto& at_level = run.child->key_screens.at(0);
  EXPECT_EQ(testing::read_text_row(at_level, 3).substr(4, 6), "Tottle");
  EXPECT_EQ(testing::read_text_row(at_level, 8), " OK, Ann, let's get started!");
  EXPECT_EQ(testing::read_text_row(at_level, 15), " Level 1: make 5!") << "a child Zub has not met";
  EXPECT_EQ(testing::read_text_row(run.child->key_screens.at(1), 15), " Level 3: make 10 in a flash!");
  // The lesson screen: the title stays, the level is said under it.
  const auto& first_answer = run.child->key_screens.at(2);
  EXPECT_EQ(testing::read_text_row(first_answer, 3).substr(4, 6), "Tottle");
  EXPECT_EQ(testing::read_text_row(first_answer, 6), " Level 3: make 10 in a flash");
  EXPECT_EQ(testing::read_text_row(first_answer, 15).find("Level"), std::string::npos);
}

struct Round {
  const char* name;
  int level;
  std::string answers;  // the round's (more are ignored at the banner), then Esc
  int right;            // -1: as many as typed
  int typed;            // -1: two for each question
  int questions;        // asked in the round, those that came back too; -1: not counted
  int level_after;
};

void PrintTo(const Round& r, std::ostream* os) { *os << r.name; }

class Rounds : public ::testing::TestWithParam<Round> {};

TEST_P(Rounds, PlayedToTheBannerWritesTheResultsAndTheLevel) {
  const Round& r = GetParam();
  LessonRun run(plan(std::to_string(r.level) + " " + r.answers + "\x1b"), std::string(activity::testing::kAnnLee),
                std::nullopt, true);
  ASSERT_EQ(run.run_program(), 0) << run.errors.str();
  EXPECT_EQ(run.child->steps_left(), 0u);
  const std::vector<std::string> questions = questions_asked(run.asked);
  if (r.questions >= 0) {
    EXPECT_EQ(static_cast<int>(questions.size()), r.questions);
  }
  const int typed = r.typed >= 0                ? r.typed
                    : r.level == kMixedLevel ? static_cast<int>(run.asked.size())
                                             : 2 * static_cast<int>(questions.size());
  const int right = r.right >= 0 ? r.right : typed;
  EXPECT_EQ(static_cast<int>(run.asked.size()), typed);
  // The two results, then the round's level for the record.
  const zub::activity::testing::InDat in = zub::activity::testing::read_in_dat(run.dir.read("in.dat"));
  EXPECT_EQ(in.results, " " + std::to_string(right) + " \r\n " + std::to_string(typed) + " \r\n");
  EXPECT_TRUE(in.lesson && in.lesson->starts_with("Level " + std::to_string(r.level) + ": ")) << in.lesson.value_or("");
  EXPECT_EQ(in.finished, "finished");
  for (std::size_t i = 1; i < questions.size(); ++i) EXPECT_NE(questions[i], questions[i - 1]) << "twice in a row";
  EXPECT_NE(run.dir.read("progress.txt").find("Tottle level: " + std::to_string(r.level_after) + "\n"),
            std::string::npos)
      << run.dir.read("progress.txt");
  const std::vector<std::string> said = run.said();
  EXPECT_EQ(count_of(said, "Next level!"), r.level_after > r.level ? 1 : 0);
  // The banner waited for the Esc (and only for it), and the program
  // cleared the screen before it ended.
  EXPECT_TRUE(testing::banner_shown(run.child->key_screens.back()));
  const std::vector<std::uint8_t> last = run.exit_picture();
  ASSERT_FALSE(last.empty());
  EXPECT_TRUE(std::all_of(last.begin(), last.end(), [](auto b) { return b == 0; }));
  EXPECT_EQ(run.activity->lesson_text, "Level " + std::to_string(r.level) + ": " +
                                           std::string(kLevelTitles[static_cast<std::size_t>(r.level)]));
}

const Round kRounds[] = {
    // X: answers right at either try; Y: answers typed.
    {"AllRightMovesUp", 2, rights(10), 10, 10, 10, 3},
    {"OneRightAtTheSecondTryStillMovesUp", 1, "WR" + rights(9), 10, 11, 10, 2},
    {"OneMissedComesBackAndStillMovesUp", 3, "WW" + rights(10), 10, 12, 11, 4},
    {"TwoNotRightAtTheFirstTryStay", 4, "WR" "WW" + rights(9), 10, 13, 11, 4},
    // Each missed question comes back once (and is missed again).
    {"AllWrong", 5, std::string(80, 'W'), 0, -1, -1, 5},
    {"MakeTenAllRight", 6, rights(20), 20, 20, 10, 7},
    {"MakeTenOneStepAtTheSecondTry", 6, "RWR" + rights(18), 20, 21, 10, 7},
    {"MakeTenTwoSumsMissedStay", 6, "RWW" "WWR" + rights(20), 22, 26, 12, 6},
    {"MixedReviewAtTheLastLevel", 7, rights(20), -1, -1, 10, 7},
};

INSTANTIATE_TEST_SUITE_P(Levels, Rounds, ::testing::ValuesIn(kRounds),
                         [](const ::testing::TestParamInfo<Round>& p) { return std::string(p.param.name); });

TEST(Lesson, MixedReviewAsksEveryKind) {
  // Rounds of level 7 until Esc: sums take two answers, so the child types
  // as many rights as it takes and the banner lets the rest pass.
  std::string keys = "7 ";
  for (int round = 1; round <= 6; ++round) keys += rights(20) + (round < 6 ? " " : "\x1b");
  LessonRun run(plan(keys));
  ASSERT_EQ(run.run_program(), 0) << run.errors.str();
  std::set<int> levels;
  for (const std::string& fact : questions_asked(run.asked)) levels.insert(question_of_fact(fact, 7)->level);
  EXPECT_EQ(levels, (std::set<int>{1, 4, 5, 6})) << "every kind of fact: of 5, of 10, of 20, sums";
  EXPECT_EQ(count_of(run.said(), "Great round!"), 6);
  int score = 0;
  int typed = 0;
  ASSERT_EQ(std::sscanf(run.dir.read("in.dat").c_str(), "%d %d", &score, &typed), 2);
  EXPECT_EQ(score, typed);
  EXPECT_EQ(typed, static_cast<int>(run.asked.size()));
}

TEST(Lesson, AQuestionMissedTwiceComesBackAfterTwoOthersAndNeverRightAfterItself) {
  // Missed at the first place: back at the fourth.  Missed at the last
  // place: a new question comes between.
  LessonRun run(plan("2 " "WW" + rights(9) + "WW" "RR" "\x1b"));
  ASSERT_EQ(run.run_program(), 0) << run.errors.str();
  const std::vector<std::string> q = questions_asked(run.asked);
  ASSERT_EQ(q.size(), 13u);
  EXPECT_EQ(q[3], q[0]);
  EXPECT_EQ(std::count(q.begin(), q.end(), q[0]), 2);
  EXPECT_EQ(q[12], q[10]) << "after one new question";
  EXPECT_NE(q[11], q[10]);
  EXPECT_EQ(zub::activity::testing::read_in_dat(run.dir.read("in.dat")).results, " 11 \r\n 15 \r\n");
}

TEST(Lesson, ARoundAsksAFactOnceWhileTheLevelHasOthers) {
  // Levels 4 and 6 have 30 and 20 facts: ten different ones a round.  Level
  // 1 has six: all of them come before one is asked again.
  for (const int level : {4, 6, 1}) {
    LessonRun run(plan(std::to_string(level) + " " + rights(level == 6 ? 20 : 10) + "\x1b"));
    ASSERT_EQ(run.run_program(), 0) << run.errors.str();
    const std::vector<std::string> q = questions_asked(run.asked);
    ASSERT_EQ(q.size(), 10u);
    const std::size_t distinct = level == 1 ? 6 : 10;
    EXPECT_EQ(std::set<std::string>(q.begin(), q.begin() + static_cast<long>(distinct)).size(), distinct)
        << "level " << level;
  }
}

TEST(Lesson, FactsMissedComeBackFirstInTheNextVisitAndLeaveAfterTwoFirstTryRights) {
  const std::string store =
      "[Ann Lee]\nTottle level: 2\nTottle first-try rights: 4\n"
      "Tottle missed: 3+_=5, 8+5=_, _+4=10, 7+_=10 (right once), 9+_=10\n";
  // A level 2 round: the facts of levels 1 and 2 come first, with a new
  // question after each; those of later levels wait.
  LessonRun first(plan("2 " + rights(10) + "\x1b"), std::string(activity::testing::kAnnLee), store);
  ASSERT_EQ(first.run_program(), 0) << first.errors.str();
  std::vector<std::string> q = questions_asked(first.asked);
  ASSERT_EQ(q.size(), 10u);
  EXPECT_EQ(q[0], "3+_=5");
  EXPECT_EQ(q[2], "7+_=10");
  EXPECT_EQ(q[4], "9+_=10");
  const std::string after_first = first.dir.read("progress.txt");
  EXPECT_NE(after_first.find("Tottle level: 3\n"), std::string::npos) << after_first;
  EXPECT_NE(after_first.find("Tottle first-try rights: 14\n"), std::string::npos) << after_first;
  // 7+_=10 was right at the first try twice and leaves; the others stay
  // in their places, those asked right once more, those of later levels
  // as they were.
  EXPECT_NE(after_first.find("Tottle missed: 3+_=5 (right once), 8+5=_, _+4=10, 9+_=10 (right once)\n"),
            std::string::npos)
      << after_first;

  // The next visit, at level 1: only the fact of level 1 is due there.
  LessonRun second(plan("1 " "WR" + rights(9) + "\x1b"), std::string(activity::testing::kAnnLee), after_first);
  ASSERT_EQ(second.run_program(), 0) << second.errors.str();
  EXPECT_EQ(questions_asked(second.asked).front(), "3+_=5");
  // Missed at the first try: it goes to the end of the list, its rights
  // counted again from none.
  const std::string after_second = second.dir.read("progress.txt");
  const std::size_t missed = after_second.find("Tottle missed: 8+5=_, _+4=10, ");
  ASSERT_NE(missed, std::string::npos) << after_second;
  const std::string line = after_second.substr(missed, after_second.find('\n', missed) - missed);
  EXPECT_TRUE(line.ends_with(", 3+_=5") || line.ends_with(", 3+_=5 (right once)")) << line;
}

TEST(Lesson, KeysTypedAheadNeverAnswerTheNextQuestion) {
  // While the host talks, praises and explains, and while the dots move,
  // the child keeps pressing a wrong digit: only keys typed once a
  // question is asked answer it.
  for (const int level : {2, 3, 6}) {
    LessonRun run(plan(std::to_string(level) + " " + rights(level == 6 ? 20 : 10) + "\x1b"));
    int ticks = 0;
    run.pc->set_tick_vector([&] {
      const Activity& a = *run.activity;
      if (a.round_plan.empty() || ++ticks % 3 != 0) return;
      run.pc->push_key(platform::Key{static_cast<std::uint8_t>('0' + (a.right_digit + 1) % 10), 0});
    });
    ASSERT_EQ(run.run_program(), 0) << run.errors.str();
    const std::string all = level == 6 ? " 20 \r\n 20 \r\n" : " 10 \r\n 10 \r\n";
    EXPECT_EQ(zub::activity::testing::read_in_dat(run.dir.read("in.dat")).results, all) << "level " << level;
    EXPECT_GT(ticks, 100);
  }
}

TEST(Lesson, SpaceAtTheBannerGivesTheNextRoundOfTheLevelReached) {
  LessonRun run(plan("2 " + rights(10) + "x5 " + rights(10) + "\x1b"));  // x and 5 do nothing at the banner
  ASSERT_EQ(run.run_program(), 0) << run.errors.str();
  EXPECT_EQ(zub::activity::testing::read_in_dat(run.dir.read("in.dat")).results, " 20 \r\n 20 \r\n");
  EXPECT_EQ(run.activity->level, 4);
  EXPECT_EQ(run.activity->first_try_count, 20);
  // The second round's line says its level.
  EXPECT_EQ(testing::read_text_row(run.child->key_screens.at(15), 6), " Level 3: make 10 in a flash");
  EXPECT_NE(run.dir.read("progress.txt").find("Tottle level: 4\n"), std::string::npos);
}

TEST(Lesson, WrongAnswersAreMarkedByMoreThanColour) {
  // The wrong digit is crossed out and the host changes his pose to point.
  LessonRun run(plan("2 " "W"));
  run.run_program();
  const testing::Message* hint = nullptr;
  for (const auto& m : run.child->messages) {
    if (m.text == "Count empty spaces!") hint = &m;
  }
  ASSERT_NE(hint, nullptr);
  const Activity& a = *run.activity;
  // The slash of the cross-out runs from the digit's bottom left to its top
  // right; at its middle the pixel is red whatever the digit.
  EXPECT_EQ(testing::pixel(hint->screen, a.answer_x + 8, a.answer_y + 10), 2);
  EXPECT_EQ(a.host_pose, &a.pose_right_b);
}

TEST(Start, MissingOutDatEndsWithAMessageAndNoResults) {
  LessonRun run(plan(" R\x1b"), std::nullopt);
  run.dir.write("in.dat", " 9 \r\n 9 \r\n");
  EXPECT_EQ(run.run_program(), 53);
  EXPECT_EQ(run.errors.str(), "bonus: File not found in OPEN (\"OUT.DAT\" for input as #1)\n");
  EXPECT_EQ(run.dir.read("in.dat"), " 9 \r\n 9 \r\n");
}

}  // namespace
}  // namespace zub::tottle
