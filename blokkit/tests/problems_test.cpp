// Problem generation and the truth of what Blokkit teaches: the rules read
// independently of the generator, the generator checked against them on the
// same random numbers, and every problem of every kind explained column by
// column.
#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "harness.h"

namespace zub::blokkit {
namespace {

int power_of_ten(int n) { return n == 3 ? 1000 : 100; }

// Digit `column` (1 the leftmost of digit_count) of a number.
int digit(int number, int column, int digit_count) {
  for (int i = column; i < digit_count; ++i) number /= 10;
  return number % 10;
}

// What the written addition carries out of each column, column 1 first
// ("0"/"1"); a "1" in column 1 is a carry out of the leftmost column.
std::string carries(int digit_count, int top, int bottom) {
  std::string pattern(static_cast<std::size_t>(digit_count), '0');
  int carry = 0;
  for (int c = digit_count; c >= 1; --c) {
    carry = (digit(top, c, digit_count) + digit(bottom, c, digit_count) + carry) >= 10 ? 1 : 0;
    pattern[static_cast<std::size_t>(c - 1)] = static_cast<char>('0' + carry);
  }
  return pattern;
}

bool acceptable(int digit_count, int top, int bottom, bool carrying) {
  const int smallest = power_of_ten(digit_count) / 10;
  for (int n : {top, bottom}) {
    if (n < smallest || n >= power_of_ten(digit_count)) return false;
  }
  // Nothing carries out of the leftmost column: the sum keeps the digits.
  if (top + bottom >= power_of_ten(digit_count)) return false;
  return (carries(digit_count, top, bottom).find('1') != std::string::npos) == carrying;
}

TEST(ProblemRules, ExamplesOfTheRules) {
  struct Case {
    int digit_count, top, bottom;
    bool plain, carrying;
    const char* carries;
  };
  const Case cases[] = {
      {2, 23, 45, true, false, "00"},    {2, 47, 38, false, true, "01"},
      {2, 50, 49, true, false, "00"},    {2, 57, 8, false, false, "01"},    // one digit
      {2, 75, 38, false, false, "11"},   // 113: a carry out of the tens
      {2, 55, 45, false, false, "11"},   // 100
      {3, 123, 456, true, false, "000"}, {3, 456, 375, false, true, "011"},
      {3, 164, 253, false, true, "010"}, {3, 145, 328, false, true, "001"},
      {3, 509, 490, true, false, "000"}, {3, 600, 500, false, false, "100"},
      {3, 95, 300, false, false, "000"},  // 95 has two digits
  };
  for (const Case& c : cases) {
    EXPECT_EQ(acceptable(c.digit_count, c.top, c.bottom, false), c.plain) << c.top << " + " << c.bottom;
    EXPECT_EQ(acceptable(c.digit_count, c.top, c.bottom, true), c.carrying) << c.top << " + " << c.bottom;
    EXPECT_EQ(carries(c.digit_count, c.top, c.bottom), c.carries) << c.top << " + " << c.bottom;
  }
}

struct Kind {
  int digit_count;
  bool carrying;
};

void PrintTo(const Kind& k, std::ostream* os) {
  *os << k.digit_count << " digits" << (k.carrying ? " with carrying" : "");
}

std::string kind_name(const ::testing::TestParamInfo<Kind>& p) {
  return std::to_string(p.param.digit_count) + "Digits" + (p.param.carrying ? "Carrying" : "Plain");
}

// An activity on a PC of its own, with the options of a kind.
struct Generator {
  explicit Generator(Kind kind) : rt(pc), activity(rt) {
    activity.digit_count = kind.digit_count;
    activity.carrying_answer = kind.carrying ? "y" : "n";
  }
  void next(bool carrying) {
    if (carrying) {
      activity.NEW_CARRYING_PROBLEM();
    } else {
      activity.NEW_PLAIN_PROBLEM();
    }
  }
  platform::Pc pc{platform::Options::headless_virtual(), "add"};
  Services rt;
  Activity activity;
};

// The same random numbers read by the rules above: two a draw, the first
// acceptable draw that is not the problem before.
struct Shadow {
  explicit Shadow(double seed) : rt(pc) { rt.randomize(seed); }
  std::pair<int, int> next(Kind kind, std::pair<int, int> before) {
    const double limit = power_of_ten(kind.digit_count);
    for (;;) {
      const int top = static_cast<int>(std::floor(rt.rnd() * limit));
      const int bottom = static_cast<int>(std::floor(rt.rnd() * limit));
      if (!acceptable(kind.digit_count, top, bottom, kind.carrying)) continue;
      if (std::pair{top, bottom} == before) {
        ++repeats_refused;
        continue;
      }
      return {top, bottom};
    }
  }
  platform::Pc pc{platform::Options::headless_virtual(), "shadow"};
  Services rt;
  int repeats_refused = 0;
};

class Generation : public ::testing::TestWithParam<Kind> {};

TEST_P(Generation, TakesTheFirstDrawThatMeetsTheRulesAndIsNotTheLastProblem) {
  const Kind kind = GetParam();
  Generator g(kind);
  Shadow shadow(4321.5);
  g.rt.randomize(4321.5);
  std::set<std::string> patterns;
  std::pair<int, int> before{0, 0};
  for (int i = 0; i < 3000; ++i) {
    const auto [top, bottom] = shadow.next(kind, before);
    g.next(kind.carrying);
    const Activity& a = g.activity;
    ASSERT_EQ(a.numbers[3], top) << "problem " << i;
    ASSERT_EQ(a.numbers[2], bottom) << "problem " << i;
    ASSERT_EQ(a.numbers[1], top + bottom);
    for (int n = 1; n <= 3; ++n) {
      ASSERT_EQ(a.number_texts[n], std::to_string(a.numbers[n]));
      ASSERT_EQ(a.number_texts[n].size(), static_cast<std::size_t>(kind.digit_count));
    }
    std::string marks;
    for (int c = 1; c <= kind.digit_count; ++c) marks += static_cast<char>('0' + a.carry_marks[c]);
    ASSERT_EQ(marks, carries(kind.digit_count, top, bottom)) << top << " + " << bottom;
    ASSERT_EQ(a.carry_marks[kind.digit_count + 1], 0);
    patterns.insert(marks);
    before = {top, bottom};
  }
  if (!kind.carrying) {
    EXPECT_EQ(patterns, (std::set<std::string>{std::string(kind.digit_count, '0')}));
  } else if (kind.digit_count == 2) {
    EXPECT_EQ(patterns, (std::set<std::string>{"01"}));
  } else {
    // Ones only, tens only, and both.
    EXPECT_EQ(patterns, (std::set<std::string>{"001", "010", "011"}));
  }
}

// The generator restarted from the same seed meets the same first draw: it
// refuses it, since it is the problem on the board, and takes the next one.
TEST_P(Generation, NeverTheSameProblemTwiceInARow) {
  const Kind kind = GetParam();
  for (double seed : {1.0, 77.25, 40000.0}) {
    Generator g(kind);
    g.rt.randomize(seed);
    g.next(kind.carrying);
    const auto first = g.activity.numbers;
    g.rt.randomize(seed);
    g.next(kind.carrying);
    EXPECT_NE(g.activity.numbers, first) << seed;
    Shadow shadow(seed);
    const auto once = shadow.next(kind, {0, 0});
    EXPECT_EQ(std::pair(first[3], first[2]), once);
    // The same random numbers with that problem on the board: the first
    // acceptable draw is refused, the next one taken.
    Shadow repeat(seed);
    EXPECT_EQ(std::pair(g.activity.numbers[3], g.activity.numbers[2]), repeat.next(kind, once));
    EXPECT_EQ(repeat.repeats_refused, 1);
  }
}

// Every problem the generator can give (every pair the rules accept), each
// column explained: the text's terms are the column's digits, with a 1 in
// front exactly when the column to the right carried, their sum is the one
// stated, its last digit is the digit the column asks for, and the column
// carries exactly when that sum is 10 or more.
TEST_P(Generation, EveryProblemOfTheKindIsExplainedTruly) {
  const Kind kind = GetParam();
  Generator g(kind);
  Activity& a = g.activity;
  const int limit = power_of_ten(kind.digit_count);
  int problems = 0;
  for (int top = 0; top < limit; ++top) {
    for (int bottom = 0; bottom < limit; ++bottom) {
      if (!acceptable(kind.digit_count, top, bottom, kind.carrying)) continue;
      ++problems;
      a.set_problem(top, bottom);
      const int sum = top + bottom;
      int carry_in = 0;
      for (int c = kind.digit_count; c >= 1; --c) {
        a.column = c;
        const std::string text = a.column_sum_text();
        // "[1 + ]x + y = s"
        std::istringstream in(text);
        std::vector<int> terms;
        int value = 0;
        std::string sign;
        while (in >> value >> sign) {
          terms.push_back(value);
          if (sign == "=") break;
          ASSERT_EQ(sign, "+") << text;
        }
        int stated = -1;
        ASSERT_TRUE(in >> stated) << text;
        ASSERT_TRUE((in >> std::ws).eof()) << text;
        const int x = digit(top, c, kind.digit_count);
        const int y = digit(bottom, c, kind.digit_count);
        const std::vector<int> expected_terms =
            carry_in == 1 ? std::vector<int>{1, x, y} : std::vector<int>{x, y};
        ASSERT_EQ(terms, expected_terms) << top << " + " << bottom << " column " << c << ": " << text;
        ASSERT_EQ(stated, carry_in + x + y) << text;
        ASSERT_EQ(stated % 10, digit(sum, c, kind.digit_count)) << text;
        ASSERT_EQ(a.number_texts[1][static_cast<std::size_t>(c - 1)] - '0', stated % 10);
        ASSERT_EQ(a.carry_marks[c], stated >= 10 ? 1 : 0) << top << " + " << bottom << " column " << c;
        carry_in = stated >= 10 ? 1 : 0;
      }
      ASSERT_EQ(carry_in, 0) << "a carry out of the leftmost column: " << top << " + " << bottom;
    }
  }
  EXPECT_GT(problems, 0);
}

INSTANTIATE_TEST_SUITE_P(AllKinds, Generation,
                         ::testing::Values(Kind{2, false}, Kind{3, false}, Kind{2, true}, Kind{3, true}),
                         kind_name);

}  // namespace
}  // namespace zub::blokkit
