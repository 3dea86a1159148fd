// Whole runs of the program, as a child plays them: start, title screen and
// questions, problem cycles of each lesson kind, the banner, and the results
// in in.dat.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <optional>
#include <vector>

#include "harness.h"

namespace zub::blokkit {
namespace {

using testing::LessonRun;
using testing::plan;

struct Lesson {
  const char* name;
  const char* keys;
  const char* in_dat;
  bool carrying;
  const char* lesson;
};

void PrintTo(const Lesson& l, std::ostream* os) { *os << l.name; }

class Kinds : public ::testing::TestWithParam<Lesson> {};

TEST_P(Kinds, PlayedToTheEndWritesTheResults) {
  const Lesson& l = GetParam();
  LessonRun run(plan(l.keys), std::string(activity::testing::kAnnLee), 9 * 3600, true);
  EXPECT_EQ(run.run_program(), 0) << run.errors.str();
  EXPECT_EQ(run.child->steps_left(), 0u);
  // The two results, and the third line the launcher records: the lesson,
  // the seconds it took on the virtual clock, finished.
  const activity::testing::InDat in = activity::testing::read_in_dat(run.dir.read("in.dat"));
  EXPECT_EQ(in.results, l.in_dat);
  EXPECT_EQ(in.lesson, l.lesson);
  ASSERT_TRUE(in.seconds.has_value());
  EXPECT_GT(*in.seconds, 0);
  EXPECT_LT(*in.seconds, 600);
  EXPECT_EQ(in.finished, "finished");
  // Every problem starts with the ones; in lessons with carrying every
  // problem carries at least once, in the others none does.
  int problems = 0;
  int carried = 0;
  int carrying_problems = 0;
  for (const auto& m : run.child->messages) {
    if (m.text == "Add the 1's.") {
      ++problems;
      if (carried > 0) ++carrying_problems;
      carried = 0;
    }
    if (m.text == "Carry the 1.") ++carried;
  }
  if (carried > 0) ++carrying_problems;
  const auto spaces = std::count(run.child->typed.begin(), run.child->typed.end(), " ");
  EXPECT_EQ(problems, spaces + 1);
  EXPECT_EQ(carrying_problems, l.carrying ? problems : 0);
  // Every Space and Esc was typed at the banner, and no other key was.
  for (std::size_t i = 0; i < run.child->typed.size(); ++i) {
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
    // score = right answers; second result = digits typed.
    {"TwoDigitsPlain", "2n" "RW " "WR " "RR\x1b", " 4 \r\n 6 \r\n", false, "2 digits, no carrying"},
    {"ThreeDigitsPlain", "3N" "RWR " "WWW\x1b", " 2 \r\n 6 \r\n", false, "3 digits, no carrying"},
    {"TwoDigitsCarrying", "2y" "RR " "WW " "WR\x1b", " 3 \r\n 6 \r\n", true, "2 digits, carrying"},
    {"ThreeDigitsCarrying", "3Y" "RRR " "WRW " "RWW\x1b", " 5 \r\n 9 \r\n", true, "3 digits, carrying"},
    {"QuitAtTheFirstBannerWithoutARightAnswer", "2y" "WW\x1b", " 0 \r\n 2 \r\n", true, "2 digits, carrying"},
};

INSTANTIATE_TEST_SUITE_P(AllKinds, Kinds, ::testing::ValuesIn(kLessons),
                         [](const ::testing::TestParamInfo<Lesson>& p) { return std::string(p.param.name); });

TEST(Lesson, TitleScreenAndQuestionsAsGapzoAsksThem) {
  LessonRun run(plan("2y" "RR\x1b"));
  ASSERT_EQ(run.run_program(), 0);
  const auto& at_digits = run.child->key_screens.at(0);
  EXPECT_EQ(testing::read_text_row(at_digits, 3).substr(4, 7), "Blokkit");
  EXPECT_EQ(testing::read_text_row(at_digits, 8), " OK, Ann, let's get started!");
  EXPECT_EQ(testing::read_text_row(at_digits, 15), " Shall I give you 2 or 3 digit");
  EXPECT_EQ(testing::read_text_row(at_digits, 16), " numbers?");
  const auto& at_carrying = run.child->key_screens.at(1);
  EXPECT_EQ(testing::read_text_row(at_carrying, 18), " Do you want problems with");
  EXPECT_EQ(testing::read_text_row(at_carrying, 19), " carrying? (Y/N)");
  // The lesson screen: the title stays, the greeting and questions go.
  const auto& first_answer = run.child->key_screens.at(2);
  EXPECT_EQ(testing::read_text_row(first_answer, 3).substr(4, 7), "Blokkit");
  EXPECT_EQ(testing::read_text_row(first_answer, 8).find("OK"), std::string::npos);
  EXPECT_EQ(testing::read_text_row(first_answer, 18).find("carrying"), std::string::npos);
}

TEST(Lesson, KeysThatAQuestionOrTheBannerDoesNotTakeAreIgnored) {
  LessonRun run(plan("1a\x1b" "2" "x\x1b" "5" "Y" "a \x1b" "R" "R" "a5\r" " " "RR\x1b"));
  EXPECT_EQ(run.run_program(), 0);
  EXPECT_EQ(run.child->steps_left(), 0u);
  EXPECT_EQ(activity::testing::read_in_dat(run.dir.read("in.dat")).results, " 4 \r\n 4 \r\n");
}

TEST(Lesson, TheNextProblemIsNewAndDrawnBeforeThePrompt) {
  LessonRun run(plan("2y" "RR " "RR " "RR " "RR\x1b"));
  ASSERT_EQ(run.run_program(), 0);
  const auto& numbers = run.child->key_numbers;
  // Keys: 2 y | R R Space | R R Space | R R Space | R R Esc.
  ASSERT_EQ(numbers.size(), 14u);
  for (std::size_t banner : {4u, 7u, 10u}) {
    EXPECT_EQ(numbers[banner - 1], numbers[banner - 2]);
    EXPECT_NE(numbers[banner], numbers[banner - 1]) << "at the banner the next one is in place";
    EXPECT_EQ(numbers[banner + 1], numbers[banner]) << "and it is the one worked next";
  }
}

TEST(Lesson, BannerPlaysItsChimeAfterTheLastColumn) {
  LessonRun run(plan("2n" "RR" "." "\x1b"));
  ASSERT_EQ(run.run_program(), 0);
  std::vector<int> notes;
  for (const auto& e : run.child->speaker_events) {
    if (e.sounding) notes.push_back(static_cast<int>(std::lround(e.frequency_hz)));
  }
  EXPECT_EQ(notes, (std::vector<int>{233, 311, 415}));
}

TEST(Start, MissingOutDatEndsWithAMessageAndNoResults) {
  LessonRun run(plan("2n" "RR\x1b"), std::nullopt);
  run.dir.write("in.dat", " 9 \r\n 9 \r\n");
  EXPECT_EQ(run.run_program(), 53);
  EXPECT_EQ(run.errors.str(), "add: File not found in OPEN (\"OUT.DAT\" for input as #1)\n");
  EXPECT_EQ(run.dir.read("in.dat"), " 9 \r\n 9 \r\n");
  EXPECT_TRUE(run.child->typed.empty());
}

}  // namespace
}  // namespace zub::blokkit
