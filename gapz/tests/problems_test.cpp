// Problem generation: the draw-and-reject rules, checked against an
// independent reading of the rules on the same random numbers.
#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <string>

#include "harness.h"

namespace zub::gapz {
namespace {

// Drops the digits to the right of the column, then takes the last one left: for 523, column 2 of
// 3, one division gives 52 and the result is 2. A number with fewer digits reads as if padded with
// zeros, so 8 has a 0 in column 1 of 2.
int digit(int number, int column, int digit_count) {
  // Column 1 is the leftmost of digit_count digits.
  int n = number;
  for (int i = column; i < digit_count; ++i) n /= 10;
  return n % 10;
}

bool plain_acceptable(int digit_count, int minuend, int subtrahend) {
  const int difference = minuend - subtrahend;
  const int smallest = digit_count == 3 ? 100 : 10;
  // Subtrahend and difference must both have the full number of digits. This also turns away a
  // zero or negative difference before its digits are read.
  if (subtrahend < smallest || difference < smallest) return false;
  for (int c = 1; c <= digit_count; ++c) {
    const int m = digit(minuend, c, digit_count);
    // A minuend digit below the subtrahend's would need a borrow: 52 - 17 fails in the ones
    // column, as 2 < 7.
    if (m < digit(subtrahend, c, digit_count) || m < digit(difference, c, digit_count)) return false;
  }
  return true;
}

// The borrow pattern of the written subtraction, column 1 first ("0"/"1").
std::string borrows(int digit_count, int minuend, int subtrahend) {
  std::string pattern(static_cast<std::size_t>(digit_count), '0');
  int borrow = 0;
  // Runs from the ones column leftwards because each column needs the borrow of the one to its
  // right. For 532 - 178: 2 < 8 borrows, 3 - 1 < 7 borrows, 5 - 1 < 1 does not, giving "011".
  for (int c = digit_count; c >= 1; --c) {
    borrow = digit(minuend, c, digit_count) - borrow < digit(subtrahend, c, digit_count) ? 1 : 0;
    pattern[static_cast<std::size_t>(c - 1)] = static_cast<char>('0' + borrow);
  }
  return pattern;
}

bool borrowing_acceptable(int digit_count, int minuend, int subtrahend) {
  const int difference = minuend - subtrahend;
  if (subtrahend < 10 || difference < 10) return false;
  if (digit_count == 3 && (subtrahend < 100 || difference < 100)) return false;
  // Column 2 is the ones of a two-digit number but the tens of a three-digit one, so 50 - 17 and
  // 503 - 117 are both refused, while a three-digit minuend may end in 0.
  if (digit(minuend, 2, digit_count) == 0) return false;
  return borrows(digit_count, minuend, subtrahend).find('1') != std::string::npos;
}

TEST(ProblemRules, ExamplesOfTheRules) {
  struct Case {
    int digit_count, minuend, subtrahend;
    bool plain, borrowing;
  };
  // The rows that fit neither kind each break a rule: 57 - 8 has a one-digit subtrahend, 19 - 10
  // leaves only 9, 50 - 17 and 503 - 117 have a 0 in column 2, and 0 - 0 is too small.
  const Case cases[] = {
      {2, 57, 23, true, false}, {2, 52, 17, false, true}, {2, 57, 8, false, false},
      {2, 19, 10, false, false}, {2, 50, 17, false, false}, {3, 523, 117, false, true},
      {3, 613, 152, false, true}, {3, 532, 178, false, true}, {3, 503, 117, false, false},
      {3, 345, 123, true, false}, {3, 999, 111, true, false}, {3, 0, 0, false, false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(plain_acceptable(c.digit_count, c.minuend, c.subtrahend), c.plain)
        << c.minuend << " - " << c.subtrahend;
    EXPECT_EQ(borrowing_acceptable(c.digit_count, c.minuend, c.subtrahend), c.borrowing)
        << c.minuend << " - " << c.subtrahend;
  }
  EXPECT_EQ(borrows(2, 52, 17), "01");
  EXPECT_EQ(borrows(3, 523, 117), "001");
  EXPECT_EQ(borrows(3, 613, 152), "010");
  EXPECT_EQ(borrows(3, 532, 178), "011");
}

struct Kind {
  int digit_count;
  bool borrowing;
};

class Generation : public ::testing::TestWithParam<Kind> {};

// The generator takes the first draw that meets the rules, two random
// numbers a draw: the same random numbers read by the rules above give the
// same problems.
TEST_P(Generation, TakesTheFirstDrawThatMeetsTheRules) {
  const Kind kind = GetParam();
  platform::Pc pc(platform::Options::headless_virtual(), "gapz");
  Services rt(pc);
  Activity activity(rt);
  // The shadow has its own machine and services, so its draws are made apart from those of the
  // activity under test. Both get the same seed below, without which the two sequences could not
  // be compared.
  platform::Pc shadow_pc(platform::Options::headless_virtual(), "shadow");
  Services shadow(shadow_pc);
  rt.randomize(4321.5);
  shadow.randomize(4321.5);
  activity.digit_count = kind.digit_count;

  std::set<std::string> patterns;
  for (int i = 0; i < 400; ++i) {
    int minuend = 0;
    int subtrahend = 0;
    // The minuend must be drawn first, since the subtrahend is scaled by it: 0.5235 gives 523,
    // then 0.225 gives 117. A rejected pair still uses up two numbers, so the generator has to
    // reject exactly the same pairs to stay in step.
    do {
      minuend = static_cast<int>(std::floor(shadow.rnd() * (kind.digit_count == 3 ? 1000 : 100)));
      subtrahend = static_cast<int>(std::floor(shadow.rnd() * minuend));
    } while (kind.borrowing ? !borrowing_acceptable(kind.digit_count, minuend, subtrahend)
                            : !plain_acceptable(kind.digit_count, minuend, subtrahend));

    if (kind.borrowing) {
      activity.NEW_BORROWING_PROBLEM();
    } else {
      activity.NEW_PLAIN_PROBLEM();
    }
    // Stops at the first mismatch, because once the two sequences are out of step the later
    // problems would differ too.
    ASSERT_EQ(activity.numbers[3], minuend) << "problem " << i;
    ASSERT_EQ(activity.numbers[2], subtrahend) << "problem " << i;
    ASSERT_EQ(activity.numbers[1], minuend - subtrahend);
    for (int n = 1; n <= 3; ++n) {
      ASSERT_EQ(activity.number_texts[n], std::to_string(activity.numbers[n]));
      ASSERT_EQ(activity.number_texts[n].size(), static_cast<std::size_t>(kind.digit_count));
    }
    if (kind.borrowing) {
      const std::string expected = borrows(kind.digit_count, minuend, subtrahend);
      std::string marks;
      for (int c = 1; c <= kind.digit_count; ++c) {
        // Joined from column 1 rightwards, the same order in which borrows() builds its pattern.
        marks += activity.borrow_marks[c];
        ASSERT_EQ(activity.minuend_digits[c], digit(minuend, c, kind.digit_count));
      }
      ASSERT_EQ(marks, expected) << minuend << " - " << subtrahend;
      ASSERT_EQ(activity.borrow_marks[kind.digit_count + 1], "");
      patterns.insert(marks);
    }
  }
  // With two digits only the ones column can borrow, as the leftmost column never does when the
  // minuend is the larger number.
  if (kind.borrowing && kind.digit_count == 2) {
    EXPECT_EQ(patterns, (std::set<std::string>{"01"}));
  }
  if (kind.borrowing && kind.digit_count == 3) {
    // Ones only, tens only, and both.
    EXPECT_EQ(patterns, (std::set<std::string>{"001", "010", "011"}));
  }
}

INSTANTIATE_TEST_SUITE_P(AllKinds, Generation,
                         ::testing::Values(Kind{2, false}, Kind{3, false}, Kind{2, true},
                                           Kind{3, true}),
                         [](const ::testing::TestParamInfo<Kind>& p) {
                           return std::to_string(p.param.digit_count) + "Digits" +
                                  (p.param.borrowing ? "Borrowing" : "Plain");
                         });

// A plain problem leaves the borrowing state as it was.
TEST(Generation, PlainProblemKeepsBorrowState) {
  platform::Pc pc(platform::Options::headless_virtual(), "gapz");
  Services rt(pc);
  Activity activity(rt);
  rt.randomize(7);
  activity.digit_count = 3;
  // Comes first so that the borrow state holds a real problem, with at least one borrow in it; a
  // plain problem that cleared or rewrote the state would then show up.
  activity.NEW_BORROWING_PROBLEM();
  const auto marks = activity.borrow_marks;
  const auto digits = activity.minuend_digits;
  activity.NEW_PLAIN_PROBLEM();
  EXPECT_EQ(activity.borrow_marks, marks);
  EXPECT_EQ(activity.minuend_digits, digits);
}

}  // namespace
}  // namespace zub::gapz
