// One question on the board: what the host says after a right answer, a
// wrong one and two wrong ones, the counts, and what the frames show at
// each moment, checked for every fact at every level that shows it; golden
// screens of a question, a hint and the make-ten steps.
#include <gtest/gtest.h>

#include <algorithm>

#include "harness.h"

namespace zub::tottle {
namespace {

using testing::LessonRun;
using testing::plan;
using testing::question;

// ---- What the host says, and the counts --------------------------------------------------

struct Example {
  const char* name;
  Question q;
  const char* answers;
  std::vector<std::string> said;
  Outcome outcome;
  int score;  // answers right, at the first or the second try
  int typed;
};

void PrintTo(const Example& e, std::ostream* os) { *os << e.name; }

class Worked : public ::testing::TestWithParam<Example> {};

TEST_P(Worked, RightIsPraisedWrongGetsAHintAndTwiceWrongTheBond) {
  const Example& e = GetParam();
  LessonRun run(plan(e.answers));
  ASSERT_EQ(run.work(e.q, e.q.level), std::nullopt) << run.errors.str();
  EXPECT_EQ(run.child->steps_left(), 0u);
  EXPECT_EQ(run.said(), e.said);
  EXPECT_EQ(run.activity->question_outcome, e.outcome);
  EXPECT_EQ(run.activity->score, e.score);
  EXPECT_EQ(run.activity->answer_count, e.typed);
  EXPECT_LE(run.activity->score, run.activity->answer_count);
}

const Example kExamples[] = {
    {"BondRight", question(Kind::make_10, 7, 0, 2), "R", {"Make 10!", "*"}, Outcome::first_try, 1, 1},
    {"BondWrongThenRight", question(Kind::make_10, 7, 0, 2), "WR",
     {"Make 10!", "Count empty spaces!", "*"}, Outcome::second_try, 1, 2},
    {"BondWrongTwice", question(Kind::make_10, 7, 0, 2), "WW",
     {"Make 10!", "Count empty spaces!", "7 and 3 make 10."}, Outcome::missed, 0, 2},
    {"FiveWithZero", question(Kind::make_5, 5, 0, 1), "WW",
     {"Make 5!", "Count empty spaces!", "5 and 0 make 5."}, Outcome::missed, 0, 2},
    {"TwentyWrongTwice", question(Kind::make_20, 13, 0, 5), "WW",
     {"Make 20!", "Count empty spaces!", "13 and 7 make 20."}, Outcome::missed, 0, 2},
    {"BlankFirst", question(Kind::make_10_left, 4, 0, 4), "WW",
     {"Make 10!", "Count empty spaces!", "6 and 4 make 10."}, Outcome::missed, 0, 2},
    {"TakeAway", question(Kind::take_from_10, 3, 0, 4), "WR",
     {"What is left?", "Count the rest!", "*"}, Outcome::second_try, 1, 2},
    {"MakeTenRight", question(Kind::make_ten_sum, 8, 5, 6), "RR",
     {"Make 10 first!", "*", "Now split the 5.", "*", "8 + 5 = 10 + 3 = 13"}, Outcome::first_try, 2, 2},
    {"MakeTenSecondStepMissed", question(Kind::make_ten_sum, 8, 5, 6), "WRWW",
     {"Make 10 first!", "Count empty spaces!", "*", "Now split the 5.", "Count the rest!", "2 and 3 make 5.",
      "8 + 5 = 10 + 3 = 13"},
     Outcome::missed, 1, 4},
    {"MakeTenFirstStepMissed", question(Kind::make_ten_sum, 9, 9, 6), "WWR",
     {"Make 10 first!", "Count empty spaces!", "9 and 1 make 10.", "Now split the 9.", "*",
      "9 + 9 = 10 + 8 = 18"},
     Outcome::missed, 1, 3},
    {"MakeTenBothSecondTry", question(Kind::make_ten_sum, 6, 5, 6), "WRWR",
     {"Make 10 first!", "Count empty spaces!", "*", "Now split the 5.", "Count the rest!", "*",
      "6 + 5 = 10 + 1 = 11"},
     Outcome::second_try, 2, 4},
};

INSTANTIATE_TEST_SUITE_P(Questions, Worked, ::testing::ValuesIn(kExamples),
                         [](const ::testing::TestParamInfo<Example>& p) { return std::string(p.param.name); });

TEST(Keys, OnlyDigitsAnswerAndZeroOnlyWhereABondCanHaveIt) {
  // A bond of 5 takes 0; letters, Space and Esc do nothing.
  {
    LessonRun run(plan("x \x1b" "0"));
    ASSERT_EQ(run.work(question(Kind::make_5, 5, 0, 1), 1), std::nullopt);
    EXPECT_EQ(run.activity->question_outcome, Outcome::first_try);
    EXPECT_EQ(run.activity->answer_count, 1);
  }
  // No step of a sum that crosses ten is 0: the key is ignored there.
  {
    LessonRun run(plan("0" "2" "0a" "3"));
    ASSERT_EQ(run.work(question(Kind::make_ten_sum, 8, 5, 6), 6), std::nullopt);
    EXPECT_EQ(run.child->steps_left(), 0u);
    EXPECT_EQ(run.activity->question_outcome, Outcome::first_try);
    EXPECT_EQ(run.activity->answer_count, 2);
  }
}

// ---- What the frames show --------------------------------------------------------------------

enum class Cell { empty, dot, ring, crossed, other };

Cell cell_at(const testing::Screen& s, int frame_x, int cell) {
  const int cx = Activity::cell_x(frame_x, cell);
  const int cy = Activity::cell_y(cell);
  const int centre = testing::pixel(s, cx, cy);
  const int edge = testing::pixel(s, cx + 6, cy);
  const int top = testing::pixel(s, cx, cy - 5);
  if (centre == 1 && edge == 1) return Cell::dot;
  if (centre == 0 && edge == 2) return Cell::ring;
  if (centre == 2 && top == 1) return Cell::crossed;
  if (centre == 0 && edge == 0 && top == 0) return Cell::empty;
  return Cell::other;
}

// The cells of a frame, as a text: '.' empty, 'o' dot, 'r' ring, 'x'
// crossed out, '?' anything else; five or ten.
std::string frame_at(const testing::Screen& s, int frame_x, int cells) {
  std::string text;
  for (int cell = 0; cell < cells; ++cell) text += ".orx?"[static_cast<int>(cell_at(s, frame_x, cell))];
  return text;
}

std::string cells(int dots, int rings, int crossed, int empty) {
  return std::string(static_cast<std::size_t>(dots), 'o') + std::string(static_cast<std::size_t>(rings), 'r') +
         std::string(static_cast<std::size_t>(crossed), 'x') + std::string(static_cast<std::size_t>(empty), '.');
}

// Is the big digit `digit` drawn with its top-left corner at (x, y)?
bool digit_at(const LessonRun& run, const testing::Screen& s, int digit, int x, int y) {
  const auto& image = run.activity->big_digit[static_cast<std::size_t>(digit)];
  const int w = image[0] / 2;
  const int h = image[1];
  const auto* bytes = reinterpret_cast<const std::uint8_t*>(image.data());
  const int stride = (w + 3) / 4;
  for (int dy = 0; dy < h; ++dy) {
    for (int dx = 0; dx < w; ++dx) {
      const int colour = (bytes[4 + dy * stride + dx / 4] >> (6 - 2 * (dx % 4))) & 3;
      if (testing::pixel(s, x + dx, y + dy) != colour) return false;
    }
  }
  return true;
}

const testing::Message* message(const LessonRun& run, const std::string& text) {
  for (const testing::Message& m : run.child->messages) {
    if (m.text == text) return &m;
  }
  return nullptr;
}

// Every fact at every level that shows it, answered wrong twice: at the
// question, at the hint and with the answer shown, the frames hold the
// part shown as dots, the missing part as empty cells and then as rings,
// what is taken away crossed out; the blank holds the answer.
TEST(Frames, EveryQuestionShowsItsPartsTrueAtEveryMoment) {
  const auto all_questions = [] {
    std::vector<Question> all;
    for (int level = 1; level <= 5; ++level) {
      for (int a = 0; a <= 19; ++a) {
        for (Kind kind : {Kind::make_5, Kind::make_10, Kind::make_10_left, Kind::take_from_10, Kind::make_20}) {
          Question q = question(kind, a, 0, 7);
          const std::optional<Question> known = question_of_fact(q.fact(), 7);
          if (!known || level_for(kind, level) != level) continue;
          q.level = level;
          all.push_back(q);
        }
      }
    }
    return all;
  }();
  ASSERT_EQ(all_questions.size(), 6u + 10 + 10 + 30 + 9);
  for (const Question& q : all_questions) {
    SCOPED_TRACE(q.fact() + " at level " + std::to_string(q.level));
    LessonRun run(plan("WW"));
    ASSERT_EQ(run.work(q, q.level), std::nullopt);
    const auto& asked = run.child->key_screens.at(0);
    const testing::Message* hint = message(run, q.hint());
    const testing::Message* bond = message(run, q.bond());
    ASSERT_NE(hint, nullptr);
    ASSERT_NE(bond, nullptr);
    const int answer = q.answer();
    const int x = run.activity->answer_x;
    const int y = run.activity->answer_y;
    EXPECT_EQ(y, kLineY);
    EXPECT_TRUE(digit_at(run, bond->screen, answer, x, y)) << "the answer in the blank";
    switch (q.kind) {
      case Kind::make_5:
        EXPECT_EQ(frame_at(asked, kOneFrameX, 5), cells(q.a, 0, 0, answer));
        EXPECT_EQ(frame_at(hint->screen, kOneFrameX, 5), cells(q.a, 0, 0, answer));
        EXPECT_EQ(frame_at(bond->screen, kOneFrameX, 5), cells(q.a, answer, 0, 0));
        break;
      case Kind::make_10:
      case Kind::make_10_left:
        if (q.level == 4) {
          EXPECT_EQ(frame_at(asked, kOneFrameX, 10), cells(0, 0, 0, 10)) << "no frame, no dots";
          EXPECT_EQ(testing::pixel(asked, kOneFrameX, kFrameY), 0) << "no frame";
        } else {
          // Level 3's dots are gone when the question waits for its answer.
          EXPECT_EQ(frame_at(asked, kOneFrameX, 10), q.level == 3 ? cells(0, 0, 0, 10) : cells(q.a, 0, 0, answer));
        }
        EXPECT_EQ(frame_at(hint->screen, kOneFrameX, 10), cells(q.a, 0, 0, answer));
        EXPECT_EQ(frame_at(bond->screen, kOneFrameX, 10), cells(q.a, answer, 0, 0));
        break;
      case Kind::take_from_10:
        EXPECT_EQ(testing::pixel(asked, kOneFrameX, kFrameY), 0) << "no frame";
        EXPECT_EQ(frame_at(hint->screen, kOneFrameX, 10), cells(answer, 0, q.a, 0));
        EXPECT_EQ(frame_at(bond->screen, kOneFrameX, 10), cells(answer, 0, q.a, 0));
        break;
      case Kind::make_20:
        for (const testing::Screen* s : {&asked, &hint->screen, &bond->screen}) {
          EXPECT_EQ(frame_at(*s, kLeftFrameX, 10), cells(10, 0, 0, 0));
        }
        EXPECT_EQ(frame_at(asked, kRightFrameX, 10), cells(q.a - 10, 0, 0, answer));
        EXPECT_EQ(frame_at(bond->screen, kRightFrameX, 10), cells(q.a - 10, answer, 0, 0));
        break;
      case Kind::make_ten_sum:
        break;
    }
  }
}

// Every sum of the make-ten level, both steps answered wrong twice: the
// dots of both numbers, the empty cells that make ten, the box round the
// dots that go across, and after the move a full ten and the rest; the sum
// and the step line in digits.
TEST(Frames, EveryMakeTenSumMovesTheRightDotsAcross) {
  int sums = 0;
  for (int a = 2; a <= 9; ++a) {
    for (int b = 2; b <= a; ++b) {
      if (a + b <= 10) continue;
      ++sums;
      const Question q = question(Kind::make_ten_sum, a, b, 6);
      SCOPED_TRACE(q.fact());
      LessonRun run(plan("WWWW"));
      ASSERT_EQ(run.work(q, 6), std::nullopt);
      const int to_ten = 10 - a;
      const int rest = b - to_ten;
      const auto& first = run.child->key_screens.at(0);
      EXPECT_EQ(frame_at(first, kLeftFrameX, 10), cells(a, 0, 0, to_ten));
      EXPECT_EQ(frame_at(first, kRightFrameX, 10), cells(b, 0, 0, 10 - b));
      const testing::Message* made = message(run, q.bond(1));
      ASSERT_NE(made, nullptr);
      EXPECT_EQ(frame_at(made->screen, kLeftFrameX, 10), cells(a, to_ten, 0, 0));
      // Step 2: the rings are gone, the dots that go across are boxed: the
      // box's corners lie on the corners of their cells.
      const auto& split = run.child->key_screens.at(2);
      EXPECT_EQ(frame_at(split, kLeftFrameX, 10), cells(a, 0, 0, to_ten));
      EXPECT_EQ(frame_at(split, kRightFrameX, 10), cells(b, 0, 0, 10 - b));
      for (int x : {kRightFrameX, kRightFrameX + kCellWidth * to_ten}) {
        EXPECT_EQ(testing::pixel(split, x, kFrameY + 1), 2) << "box at x " << x;
        EXPECT_EQ(testing::pixel(split, x, kFrameY + kCellHeight - 1), 2) << "box at x " << x;
      }
      EXPECT_EQ(testing::pixel(split, kRightFrameX + kCellWidth * (to_ten + 1), kFrameY + 1), 3)
          << "the frame's own line beyond the box";
      // The whole sum: ten in the first frame, the rest in the second, the
      // box gone, the digits of the sum on both lines.
      const testing::Message* whole = message(run, q.make_ten_text());
      ASSERT_NE(whole, nullptr);
      EXPECT_EQ(frame_at(whole->screen, kLeftFrameX, 10), cells(10, 0, 0, 0));
      EXPECT_EQ(frame_at(whole->screen, kRightFrameX, 10),
                std::string(static_cast<std::size_t>(to_ten), '.') + cells(rest, 0, 0, 10 - b));
      EXPECT_EQ(testing::pixel(whole->screen, kRightFrameX + kCellWidth * to_ten, kFrameY + 1), 3);
      EXPECT_EQ(testing::pixel(whole->screen, kRightFrameX + 1, kFrameY + 1), 0);
      const int sum = a + b;
      int found = 0;
      for (int y : {kLineY, kStepY}) {
        for (int x = 0; x + 44 < 210; ++x) {
          if (digit_at(run, whole->screen, sum / 10, x, y) && digit_at(run, whole->screen, sum % 10, x + 23, y)) {
            ++found;
            break;
          }
        }
      }
      EXPECT_EQ(found, 2) << "the sum on the question's line and on the step's";
    }
  }
  EXPECT_EQ(sums, 20);
}

// ---- Golden screens ---------------------------------------------------------------------------

TEST(Golden, AQuestionItsHintAndItsAnswer) {
  LessonRun run(plan("WW"));
  ASSERT_EQ(run.work(question(Kind::make_10, 7, 0, 2), 2), std::nullopt);
  EXPECT_TRUE(testing::matches_golden(run.child->key_screens.at(0), "make10_7_asked"));
  EXPECT_TRUE(testing::matches_golden(message(run, "Count empty spaces!")->screen, "make10_7_hint"));
  EXPECT_TRUE(testing::matches_golden(message(run, "7 and 3 make 10.")->screen, "make10_7_answer"));
}

TEST(Golden, TheMakeTenSteps) {
  LessonRun run(plan("RWR"));
  ASSERT_EQ(run.work(question(Kind::make_ten_sum, 8, 5, 6), 6), std::nullopt);
  EXPECT_TRUE(testing::matches_golden(run.child->key_screens.at(0), "make_ten_8_5_step1"));
  EXPECT_TRUE(testing::matches_golden(message(run, "Count the rest!")->screen, "make_ten_8_5_step2_hint"));
  EXPECT_TRUE(testing::matches_golden(message(run, "8 + 5 = 10 + 3 = 13")->screen, "make_ten_8_5_sum"));
}

TEST(Golden, TakeAwayHint) {
  LessonRun run(plan("WR"));
  ASSERT_EQ(run.work(question(Kind::take_from_10, 4, 0, 4), 4), std::nullopt);
  EXPECT_TRUE(testing::matches_golden(message(run, "Count the rest!")->screen, "take_4_hint"));
}

}  // namespace
}  // namespace zub::tottle
