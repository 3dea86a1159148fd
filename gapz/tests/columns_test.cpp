// The column steps of one problem, with and without borrowing: messages and
// where they stand, the board, marks, host poses, counts, and pauses.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "harness.h"

namespace zub::gapz {
namespace {

using testing::plan;
using testing::pixel;
using testing::Problem;
using testing::LessonRun;

struct Shown {
  std::string text;
  int column;
  friend bool operator==(const Shown&, const Shown&) = default;
};

void PrintTo(const Shown& s, std::ostream* os) { *os << '"' << s.text << "\"@" << s.column; }

const std::set<std::string> kPraise = {"You got it!", "Give me four!", "Very good!", "Way to go!"};

// The bubble's messages in order, praise shown as "*".
std::vector<Shown> shown(const LessonRun& run) {
  std::vector<Shown> list;
  for (const testing::Message& m : run.child->messages) {
    if (m.text.empty()) continue;
    if (kPraise.count(m.text) != 0) {
      list.push_back(Shown{"*", 0});
    } else {
      list.push_back(Shown{m.text, m.column});
    }
  }
  return list;
}

// Does the small digit d stand at (x, 72), in its columns x .. x + width - 1?
bool small_digit_at(const LessonRun& run, int d, int x, int width = 14) {
  const auto& image = run.activity->small_digit[static_cast<std::size_t>(d)];
  const auto* bytes = reinterpret_cast<const std::uint8_t*>(image.data());
  for (int y = 0; y < 14; ++y) {
    for (int dx = 0; dx < width; ++dx) {
      // Words are little-endian: byte 4 starts the pixel rows.
      const std::uint8_t byte = bytes[4 + y * 4 + dx / 4];
      const int expected = (byte >> (6 - 2 * (dx % 4))) & 3;
      if (pixel(run.pc->display(), x + dx, 72 + y) != expected) return false;
    }
  }
  return true;
}

// Does the big digit d stand whole at (x, 135) on `screen`: every pixel of
// its image, strokes and background?
bool big_digit_at(const LessonRun& run, const testing::Screen& screen, int d, int x) {
  const auto& image = run.activity->big_digit[static_cast<std::size_t>(d)];
  const auto* bytes = reinterpret_cast<const std::uint8_t*>(image.data());
  for (int y = 0; y < 19; ++y) {
    for (int dx = 0; dx < 21; ++dx) {
      // Rows of 21 pixels take 6 bytes.
      const std::uint8_t byte = bytes[4 + y * 6 + dx / 4];
      const int expected = (byte >> (6 - 2 * (dx % 4))) & 3;
      if (pixel(screen, x + dx, 135 + y) != expected) return false;
    }
  }
  return true;
}

bool crossed_out(const LessonRun& run, int x) {
  for (int i = 1; i <= 3; ++i) {
    if (pixel(run.pc->display(), x + i, 102) != 2) return false;
    if (pixel(run.pc->display(), x + i + 14, 88) != 2) return false;
  }
  return true;
}

// ---- Explanation texts of the worked examples ---------------------------------------

struct Example {
  const char* name;
  int digit_count;
  Problem problem;
  bool borrowing;
  const char* answers;
  std::vector<Shown> messages;
  int score;
  int answer_count;
};

void PrintTo(const Example& e, std::ostream* os) { *os << e.name; }

class Worked : public ::testing::TestWithParam<Example> {};

TEST_P(Worked, ShowsTheStepsAndExplanations) {
  const Example& e = GetParam();
  LessonRun run(plan(e.answers));
  ASSERT_EQ(run.work(e.digit_count, e.problem, e.borrowing), std::nullopt) << run.errors.str();
  EXPECT_EQ(run.child->steps_left(), 0u);
  EXPECT_EQ(shown(run), e.messages);
  EXPECT_EQ(run.activity->score, e.score);
  EXPECT_EQ(run.activity->answer_count, e.answer_count);
  EXPECT_EQ(run.activity->borrow_prefix, "");
}

const Example kExamples[] = {
    {"Plain57minus23Wrong", 2, {57, 23}, false, "WW",
     {{"Subtract the 1's.", 12}, {"7 - 3 = 4", 15}, {"Subtract the 10's.", 11},
      {"50 - 20 = 30", 14}},
     0, 2},
    {"Plain57minus23Right", 2, {57, 23}, false, "RR",
     {{"Subtract the 1's.", 12}, {"*", 0}, {"Subtract the 10's.", 11}, {"*", 0}}, 2, 2},
    {"Plain345minus123Wrong", 3, {345, 123}, false, "WWW",
     {{"Subtract the 1's.", 12}, {"5 - 3 = 2", 16}, {"Now the 10's!", 14}, {"40 - 20 = 20", 14},
      {"How many 100's?", 13}, {"300 - 100 = 200", 13}},
     0, 3},
    {"Plain345minus123Mixed", 3, {345, 123}, false, "RWR",
     {{"Subtract the 1's.", 12}, {"*", 0}, {"Now the 10's!", 14}, {"40 - 20 = 20", 14},
      {"How many 100's?", 13}, {"*", 0}},
     2, 3},
    {"Borrow52minus17Wrong", 2, {52, 17}, true, "WW",
     {{"Borrow 10.", 15}, {"Now subtract!", 14}, {"12 - 7 = 5", 15}, {"Subtract the 10's.", 11},
      // " 40 - 10 = 30": 13 characters from column 14, the blank first.
      {"40 - 10 = 30", 15}},
     0, 1},
    {"Borrow52minus17Right", 2, {52, 17}, true, "RR",
     {{"Borrow 10.", 15}, {"Now subtract!", 14}, {"*", 0}, {"Subtract the 10's.", 11}, {"*", 0}},
     2, 1},
    {"Borrow523minus117Wrong", 3, {523, 117}, true, "WWW",
     {{"Borrow 10.", 15}, {"Subtract the 1's.", 12}, {"13 - 7 = 6", 15}, {"Now the 10's!", 14},
      {"10 - 10 = 00", 14}, {"How many 100's?", 13}, {"500 - 100 = 400", 13}},
     0, 1},
    {"Borrow523minus117RightThenWrong", 3, {523, 117}, true, "RWR",
     {{"Borrow 10.", 15}, {"Subtract the 1's.", 12}, {"*", 0}, {"Now the 10's!", 14},
      {"10 - 10 = 00", 14}, {"How many 100's?", 13}, {"*", 0}},
     2, 1},
    {"Borrow613minus152Wrong", 3, {613, 152}, true, "WWW",
     {{"Subtract the 1's.", 12}, {"3 - 2 = 1", 16}, {"Borrow 100.", 15}, {"Now the 10's!", 14},
      {"110 - 50 = 60", 14}, {"How many 100's?", 13}, {"500 - 100 = 400", 13}},
     0, 1},
    {"Borrow532minus178Wrong", 3, {532, 178}, true, "WWW",
     {{"Borrow 10.", 15}, {"Subtract the 1's.", 12}, {"12 - 8 = 4", 15}, {"Borrow 100.", 15},
      {"Now the 10's!", 14}, {"120 - 70 = 50", 14}, {"How many 100's?", 13},
      {"400 - 100 = 300", 13}},
     0, 1},
    {"Borrow532minus178Right", 3, {532, 178}, true, "RRR",
     {{"Borrow 10.", 15}, {"Subtract the 1's.", 12}, {"*", 0}, {"Borrow 100.", 15},
      {"Now the 10's!", 14}, {"*", 0}, {"How many 100's?", 13}, {"*", 0}},
     3, 1},
};

INSTANTIATE_TEST_SUITE_P(Examples, Worked, ::testing::ValuesIn(kExamples),
                         [](const ::testing::TestParamInfo<Example>& p) {
                           return std::string(p.param.name);
                         });

// ---- The board -------------------------------------------------------------------------

TEST(Board, TwoDigitBorrowCrossesOutTheTensAndWritesTenPlusTheOnes) {
  LessonRun run(plan("RR"));
  ASSERT_EQ(run.work(2, {52, 17}, true), std::nullopt);
  // At the ones answer: 5 crossed out, small 1 and 2 above the ones.
  const testing::Screen& asked = run.child->key_screens.at(0);
  EXPECT_EQ(testing::read_bubble(asked).text, "Now subtract!");
  EXPECT_TRUE(crossed_out(run, 140));
  EXPECT_FALSE(crossed_out(run, 165));
  EXPECT_TRUE(small_digit_at(run, 1, 163, 10));
  EXPECT_TRUE(small_digit_at(run, 2, 173));
  EXPECT_TRUE(testing::matches_golden(asked, "borrow_52_17_ones"));
}

TEST(Board, TwoDigitBorrowKeepsTheOnesAnswerWholeThroughTheTens) {
  // The typed ones digit stands at x 165, a corrected one at x 167; the
  // tens answer must not clear any of it.  60 - (20 - d) has the ones digit
  // d, 1 to 9 (a ones digit that borrows is never 0).
  for (const char* ones : {"R", "W"}) {
    for (int d = 1; d <= 9; ++d) {
      SCOPED_TRACE(std::string(ones) + " ones answer, ones digit " + std::to_string(d));
      LessonRun run(plan(std::string(ones) + "R"));
      ASSERT_EQ(run.work(2, {60, 20 - d}, true), std::nullopt);
      const testing::Screen end = run.screen();
      EXPECT_TRUE(big_digit_at(run, end, d, ones[0] == 'R' ? 165 : 167));
      EXPECT_TRUE(big_digit_at(run, end, 4, 140));
    }
  }
  LessonRun run(plan("RR"));
  ASSERT_EQ(run.work(2, {52, 17}, true), std::nullopt);
  EXPECT_TRUE(testing::matches_golden(run.screen(), "borrow_52_17_end"));
}

TEST(Board, ThreeDigitBorrowsWriteTheLoweredDigits) {
  struct Case {
    Problem problem;
    bool tens_crossed, ones_crossed, hundreds_crossed;
    int small_hundreds;  // -1: none
    int small_tens;
    bool small_one_before_tens;
    bool small_ones;  // small 1 and the ones digit
    int final_tens_digit;
  };
  const Case cases[] = {
      {{523, 117}, true, true, false, -1, 1, false, true, 1},
      {{613, 152}, true, false, true, 5, 1, true, false, 1},
      {{532, 178}, true, true, true, 4, 2, true, true, 2},
  };
  for (const Case& c : cases) {
    LessonRun run(plan("RRR"));
    ASSERT_EQ(run.work(3, c.problem, true), std::nullopt);
    SCOPED_TRACE(c.problem.minuend);
    EXPECT_EQ(crossed_out(run, 146), c.tens_crossed);
    EXPECT_EQ(crossed_out(run, 170), c.ones_crossed);
    EXPECT_EQ(crossed_out(run, 120), c.hundreds_crossed);
    if (c.small_hundreds >= 0) {
      EXPECT_TRUE(small_digit_at(run, c.small_hundreds, 125, 14));
    }
    EXPECT_TRUE(small_digit_at(run, c.small_tens, 153, 14));
    if (c.small_one_before_tens) {
      EXPECT_TRUE(small_digit_at(run, 1, 143, 10));
    }
    if (c.small_ones) {
      EXPECT_TRUE(small_digit_at(run, 1, 167, 10));
      EXPECT_TRUE(small_digit_at(run, c.problem.minuend % 10, 177));
    }
    EXPECT_EQ(run.activity->minuend_digits[2], c.final_tens_digit);
  }
}

TEST(Board, BorrowPrefixDoesNotCarryIntoTheNextProblem) {
  // A problem that borrowed into the tens, then one without a ones borrow:
  // its ones explanation has no "1" in front.
  LessonRun run(plan("RRR" "2"));  // 613 - 152 = 461: 2 is a wrong ones answer
  ASSERT_EQ(run.work(3, {613, 152}, true), std::nullopt);
  Activity& a = *run.activity;
  run.child->messages.clear();
  try {
    a.clear_row = 6;
    a.CLEAR_FROM_ROW();
    testing::set_problem(a, 3, {613, 152});
    a.WORK_BORROWING_PROBLEM();
    FAIL() << "the plan ends after the ones answer";
  } catch (const platform::ProgramExit& e) {
    EXPECT_EQ(e.status, 3);  // no key left at the tens question
  }
  ASSERT_GE(shown(run).size(), 2u);
  EXPECT_EQ(shown(run)[0], (Shown{"Subtract the 1's.", 12}));
  EXPECT_EQ(shown(run)[1], (Shown{"3 - 2 = 1", 16}));
}

TEST(Board, BorrowOfAHundredStandsAloneInTheBubble) {
  // "Give me four!" is wider than "Borrow 100."; none of its letters may
  // stay beside the announcement.
  LessonRun run(plan("RRR"));
  ASSERT_EQ(run.work(3, {613, 152}, true,
                     [](Activity& a) {
                       for (int i = 1; i <= 4; ++i) a.praise_texts[i] = "Give me four!";
                     }),
            std::nullopt);
  std::vector<Shown> expected = {{"Subtract the 1's.", 12}, {"Give me four!", 14},
                                 {"Borrow 100.", 15},      {"Now the 10's!", 14},
                                 {"Give me four!", 14},    {"How many 100's?", 13},
                                 {"Give me four!", 14}};
  std::vector<Shown> seen;
  for (const auto& m : run.child->messages) {
    if (!m.text.empty()) seen.push_back(Shown{m.text, m.column});
  }
  EXPECT_EQ(seen, expected);
}

// ---- The host ------------------------------------------------------------------------------

// Pixels of the screen rectangle at (x, y), 46 x 51, that are not black.
int host_pixels(const testing::Screen& screen, int x, int y) {
  int n = 0;
  for (int dy = 0; dy < 51; ++dy) {
    for (int dx = 0; dx < 46; ++dx) n += pixel(screen, x + dx, y + dy) != 0;
  }
  return n;
}

// The pose shown at (x, y) on `screen`, compared with the images by putting
// them on a blank copy of that rectangle.
std::string pose_at(LessonRun& run, const testing::Screen& screen, int x, int y) {
  const Activity& a = *run.activity;
  const std::pair<const char*, const PoseImage*> poses[] = {
      {"left_a", &a.pose_left_a}, {"left_b", &a.pose_left_b},
      {"right_a", &a.pose_right_a}, {"right_b", &a.pose_right_b}};
  for (const auto& [name, image] : poses) {
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(image->data());
    bool same = true;
    for (int dy = 0; dy < 51 && same; ++dy) {
      for (int dx = 0; dx < 46 && same; ++dx) {
        const std::uint8_t byte = bytes[4 + dy * 12 + dx / 4];
        same = pixel(screen, x + dx, y + dy) == ((byte >> (6 - 2 * (dx % 4))) & 3);
      }
    }
    if (same) return name;
  }
  return host_pixels(screen, x, y) == 0 ? "none" : "other";
}

TEST(Host, PointsDuringExplanationsAndMovesLeftForTheLastColumn) {
  LessonRun run(plan("WWW"));
  ASSERT_EQ(run.work(3, {345, 123}, false), std::nullopt);
  const auto& keys = run.child->key_screens;
  ASSERT_EQ(keys.size(), 3u);
  // Ones and tens asked with the host at the right, first pose.
  EXPECT_EQ(pose_at(run, keys[0], 215, 90), "right_a");
  EXPECT_EQ(pose_at(run, keys[1], 215, 90), "right_a");
  // Hundreds at the left.
  EXPECT_EQ(pose_at(run, keys[2], 50, 90), "left_a");
  EXPECT_EQ(pose_at(run, keys[2], 215, 90), "none");
  // While an explanation stands the host points.
  for (const testing::Message& m : run.child->messages) {
    if (m.text == "5 - 3 = 2" || m.text == "40 - 20 = 20") {
      EXPECT_EQ(pose_at(run, m.screen, 215, 90), "right_b") << m.text;
    }
    if (m.text == "300 - 100 = 200") {
      EXPECT_EQ(pose_at(run, m.screen, 50, 90), "left_b");
    }
  }
  EXPECT_EQ(pose_at(run, run.screen(), 50, 90), "left_b");
}

TEST(Host, BorrowingLessonsStandHigher) {
  LessonRun run(plan("WWW"));
  ASSERT_EQ(run.work(3, {532, 178}, true), std::nullopt);
  const auto& keys = run.child->key_screens;
  ASSERT_EQ(keys.size(), 3u);
  EXPECT_EQ(pose_at(run, keys[0], 215, 80), "right_a");
  // After a wrong ones answer the host is back in its first pose.
  EXPECT_EQ(pose_at(run, keys[1], 215, 80), "right_a");
  EXPECT_EQ(pose_at(run, keys[2], 50, 80), "left_a");
}

// ---- Answers -----------------------------------------------------------------------------------

TEST(Answers, WrongDigitGivesWayToTheRightOne) {
  LessonRun run(plan("5" "2"));  // 57 - 23: ones 5 (wrong), tens 2 (wrong)
  ASSERT_EQ(run.work(2, {57, 23}, false), std::nullopt);
  // At the tens question the corrected ones digit 4 stands at (167, 135).
  LessonRun reference(plan("RR"));
  ASSERT_EQ(reference.work(2, {57, 23}, false), std::nullopt);
  auto digit_area = [](const testing::Screen& s, int x) {
    std::vector<int> v;
    for (int y = 135; y < 154; ++y) {
      for (int dx = 0; dx < 21; ++dx) v.push_back(pixel(s, x + dx, y));
    }
    return v;
  };
  EXPECT_EQ(digit_area(run.child->key_screens[1], 167), digit_area(reference.child->key_screens[1], 167));
  EXPECT_EQ(digit_area(run.screen(), 140), digit_area(reference.screen(), 140));
  EXPECT_EQ(run.activity->score, 0);
  EXPECT_EQ(reference.activity->score, 2);
}

TEST(Answers, AKeyTypedBeforeTheTensAreAskedForDoesNotAnswerThem) {
  // A 9 (never the tens digit here) typed a third of a second after the
  // ones answer, while the praise or the explanation still stands: the tens
  // question takes only the key pressed once it is asked.
  struct Case {
    const char* name;
    int digit_count;
    Problem problem;
    bool borrowing;
    const char* keys;
    const char* bubble_at_the_9;  // "*": a praise
    int score;
  };
  const Case cases[] = {
      {"57 - 23", 2, {57, 23}, false, "R>9R", "*", 2},
      {"57 - 23, ones wrong", 2, {57, 23}, false, "W>9R", "7 - 3 = 4", 1},
      {"345 - 123", 3, {345, 123}, false, "R>9RR", "*", 3},
      {"52 - 17, borrowing", 2, {52, 17}, true, "R>9R", "*", 2},
      {"532 - 178, borrowing", 3, {532, 178}, true, "W>9RR", "12 - 8 = 4", 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    LessonRun run(plan(c.keys));
    ASSERT_EQ(run.work(c.digit_count, c.problem, c.borrowing), std::nullopt);
    ASSERT_EQ(run.child->typed.size(), static_cast<std::size_t>(c.digit_count) + 1);
    ASSERT_EQ(run.child->typed[1], "9");
    const std::string bubble = testing::read_bubble(run.child->key_screens[1]).text;
    EXPECT_EQ(kPraise.count(bubble) != 0 ? "*" : bubble, c.bubble_at_the_9);
    EXPECT_EQ(run.child->steps_left(), 0u);
    EXPECT_EQ(run.activity->score, c.score);
    // No explanation but that of a wrong ones answer: the tens were right.
    const auto shown_now = shown(run);
    const auto explained = std::count_if(shown_now.begin(), shown_now.end(),
                                         [](const Shown& m) { return m.text.find(" = ") != std::string::npos; });
    EXPECT_EQ(explained, std::string_view(c.bubble_at_the_9) == "*" ? 0 : 1);
  }
}

TEST(Answers, OnlyDigitsAnswerAndZeroIsADigit) {
  // 50 - 20 = 30 is not a plain problem by the rules, but 59 - 29 = 30 is.
  LessonRun run(plan("a \x1b" "0" "x3"));
  ASSERT_EQ(run.work(2, {59, 29}, false), std::nullopt);
  EXPECT_EQ(run.child->steps_left(), 0u);
  EXPECT_EQ(run.activity->score, 2);
  EXPECT_EQ(run.activity->answer_count, 2);
}

// ---- Timing of a column ----------------------------------------------------------------------

TEST(Timing, WrongOnesAnswerOfATwoDigitProblem) {
  // After the wrong ones answer: 4 s with the explanation, 2 s blank, then
  // 0.5 s before the tens step: 6.5 s, against 1.5 s (praise and 0.5 s)
  // after a right one.
  LessonRun wrong(plan("WR"));
  ASSERT_EQ(wrong.work(2, {57, 23}, false), std::nullopt);
  LessonRun right(plan("RR"));
  ASSERT_EQ(right.work(2, {57, 23}, false), std::nullopt);
  const double wrong_s = static_cast<double>(wrong.pc->now_ns()) / 1e9;
  const double right_s = static_cast<double>(right.pc->now_ns()) / 1e9;
  EXPECT_NEAR(wrong_s - right_s, 6.5 - 1.5, 0.12);
}

}  // namespace
}  // namespace zub::gapz

namespace zub::gapz {
namespace {

// ---- Screens at key moments -----------------------------------------------------------

const testing::Message* message(const LessonRun& run, const std::string& text) {
  for (const testing::Message& m : run.child->messages) {
    if (m.text == text) return &m;
  }
  return nullptr;
}

TEST(Screens, PlainOnesExplainedAtColumnFifteen) {
  LessonRun run(plan("WW"));
  ASSERT_EQ(run.work(2, {57, 23}, false), std::nullopt);
  const testing::Message* explained = message(run, "7 - 3 = 4");
  ASSERT_NE(explained, nullptr);
  EXPECT_TRUE(testing::matches_golden(explained->screen, "plain_57_23_ones_explained"));
}

TEST(Screens, ThreeDigitsBothBorrowsAtTheTensQuestion) {
  LessonRun run(plan("WWW"));
  ASSERT_EQ(run.work(3, {532, 178}, true), std::nullopt);
  EXPECT_EQ(testing::read_bubble(run.child->key_screens.at(1)).text, "Now the 10's!");
  EXPECT_TRUE(testing::matches_golden(run.child->key_screens.at(1), "borrow_532_178_tens"));
  // The end of the problem: hundreds explained, the host pointing at the left.
  EXPECT_TRUE(testing::matches_golden(run.screen(), "borrow_532_178_end"));
}

}  // namespace
}  // namespace zub::gapz
