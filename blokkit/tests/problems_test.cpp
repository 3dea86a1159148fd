// Problem generation and the truth of what Blokkit teaches: the rules of
// each level read independently of the generator, the generator checked
// against them on the same random numbers, missed facts set into problems,
// and every problem the generator can give explained column by column: the
// sums, the hints for every wrong digit and the place-value sentences.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <set>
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

// The digit count and the carrying of each level, as the README gives them.
struct Rule {
  int digit_count;
  std::set<std::string> carries;  // the patterns of carries() allowed
};
Rule rule_of(int level) {
  switch (level) {
    case 1:
      return {2, {"00"}};
    case 2:
      return {2, {"01"}};
    case 3:
      return {3, {"010"}};
    case 4:
      return {3, {"011"}};
    default:
      return {3, {"000", "001", "010", "011"}};
  }
}

bool acceptable(int level, int top, int bottom) {
  const Rule rule = rule_of(level);
  const int smallest = power_of_ten(rule.digit_count) / 10;
  for (int n : {top, bottom}) {
    if (n < smallest || n >= power_of_ten(rule.digit_count)) return false;
  }
  // Nothing carries out of the leftmost column: the sum keeps the digits.
  if (top + bottom >= power_of_ten(rule.digit_count)) return false;
  return rule.carries.count(carries(rule.digit_count, top, bottom)) != 0;
}

TEST(ProblemRules, ExamplesOfTheRules) {
  struct Case {
    int top, bottom;
    const char* carries;
    std::set<int> levels;  // the levels the problem belongs to
  };
  const Case cases[] = {
      {23, 45, "00", {1}},         {47, 38, "01", {2}},           {50, 49, "00", {1}},
      {57, 8, "01", {}},           // one digit
      {75, 38, "11", {}},          // 113: a carry out of the tens
      {55, 45, "11", {}},          // 100
      {123, 456, "000", {5}},      {456, 375, "011", {4, 5}},     {164, 253, "010", {3, 5}},
      {145, 328, "001", {5}},      {509, 490, "000", {5}},        {600, 500, "100", {}},
      {95, 300, "000", {}},        // 95 has two digits
  };
  for (const Case& c : cases) {
    const int digit_count = c.top >= 100 || c.bottom >= 100 ? 3 : 2;
    EXPECT_EQ(carries(digit_count, c.top, c.bottom), c.carries) << c.top << " + " << c.bottom;
    for (int level = 1; level <= kLevelCount; ++level) {
      EXPECT_EQ(acceptable(level, c.top, c.bottom), c.levels.count(level) != 0)
          << c.top << " + " << c.bottom << " at level " << level;
    }
  }
}

std::string level_name(const ::testing::TestParamInfo<int>& p) { return "Level" + std::to_string(p.param); }

// An activity on a PC of its own, at a level.
struct Generator {
  explicit Generator(int level) : rt(pc), activity(rt) { activity.level = level; }
  void next() { activity.NEW_LEVEL_PROBLEM(); }
  platform::Pc pc{platform::Options::headless_virtual(), "add"};
  Services rt;
  Activity activity;
};

// The same random numbers read by the rules above: two a draw, the first
// acceptable draw that is not the problem before.
struct Shadow {
  explicit Shadow(double seed) : rt(pc) { rt.randomize(seed); }
  std::pair<int, int> next(int level, std::pair<int, int> before) {
    const double limit = power_of_ten(rule_of(level).digit_count);
    for (;;) {
      const int top = static_cast<int>(std::floor(rt.rnd() * limit));
      const int bottom = static_cast<int>(std::floor(rt.rnd() * limit));
      if (!acceptable(level, top, bottom)) continue;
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

class Generation : public ::testing::TestWithParam<int> {};

TEST_P(Generation, TakesTheFirstDrawThatMeetsTheRulesOfTheLevelAndIsNotTheLastProblem) {
  const int level = GetParam();
  const int digit_count = rule_of(level).digit_count;
  Generator g(level);
  Shadow shadow(4321.5);
  g.rt.randomize(4321.5);
  std::set<std::string> patterns;
  std::pair<int, int> before{0, 0};
  for (int i = 0; i < 3000; ++i) {
    const auto [top, bottom] = shadow.next(level, before);
    g.next();
    const Activity& a = g.activity;
    ASSERT_EQ(a.digit_count, digit_count);
    ASSERT_EQ(a.numbers[3], top) << "problem " << i;
    ASSERT_EQ(a.numbers[2], bottom) << "problem " << i;
    ASSERT_EQ(a.numbers[1], top + bottom);
    for (int n = 1; n <= 3; ++n) {
      ASSERT_EQ(a.number_texts[n], std::to_string(a.numbers[n]));
      ASSERT_EQ(a.number_texts[n].size(), static_cast<std::size_t>(digit_count));
    }
    std::string marks;
    for (int c = 1; c <= digit_count; ++c) marks += static_cast<char>('0' + a.carry_marks[c]);
    ASSERT_EQ(marks, carries(digit_count, top, bottom)) << top << " + " << bottom;
    ASSERT_EQ(a.carry_marks[digit_count + 1], 0);
    patterns.insert(marks);
    before = {top, bottom};
  }
  // Every kind of carrying the level has comes up.
  EXPECT_EQ(patterns, rule_of(level).carries);
}

// The generator restarted from the same seed meets the same first draw: it
// refuses it, since it is the problem on the board, and takes the next one.
TEST_P(Generation, NeverTheSameProblemTwiceInARow) {
  const int level = GetParam();
  for (double seed : {1.0, 77.25, 40000.0}) {
    Generator g(level);
    g.rt.randomize(seed);
    g.next();
    const auto first = g.activity.numbers;
    g.rt.randomize(seed);
    g.next();
    EXPECT_NE(g.activity.numbers, first) << seed;
    Shadow shadow(seed);
    const auto once = shadow.next(level, {0, 0});
    EXPECT_EQ(std::pair(first[3], first[2]), once);
    // The same random numbers with that problem on the board: the first
    // acceptable draw is refused, the next one taken.
    Shadow repeat(seed);
    EXPECT_EQ(std::pair(g.activity.numbers[3], g.activity.numbers[2]), repeat.next(level, once));
    EXPECT_EQ(repeat.repeats_refused, 1);
  }
}

// Does the problem have the fact's digits in a column with a 1 carried
// into it exactly when the fact has one?
bool has_fact(int digit_count, int top, int bottom, int a, int b, bool carried) {
  const std::string pattern = carries(digit_count, top, bottom) + "0";
  for (int c = 1; c <= digit_count; ++c) {
    if (digit(top, c, digit_count) == a && digit(bottom, c, digit_count) == b &&
        pattern[static_cast<std::size_t>(c)] == (carried ? '1' : '0')) {
      return true;
    }
  }
  return false;
}

// A missed fact comes back in a problem of the level: its two digits in one
// column, with a 1 carried into that column exactly when the fact has one.
// A fact that fits no problem of the level is given up, the problem on the
// board left as it was.
TEST_P(Generation, AMissedFactComesBackInAProblemOfTheLevel) {
  const int level = GetParam();
  const int digit_count = rule_of(level).digit_count;
  const int limit = power_of_ten(digit_count);
  // The facts that stand in some problem of the level.
  std::set<std::string> fitting;
  for (int top = limit / 10; top < limit; ++top) {
    for (int bottom = limit / 10; top + bottom < limit; ++bottom) {
      if (!acceptable(level, top, bottom)) continue;
      const std::string pattern = carries(digit_count, top, bottom) + "0";
      for (int c = 1; c <= digit_count; ++c) {
        fitting.insert((pattern[static_cast<std::size_t>(c)] == '1' ? "1+" : "") +
                       std::to_string(digit(top, c, digit_count)) + "+" + std::to_string(digit(bottom, c, digit_count)));
      }
    }
  }
  int placed = 0;
  for (int a = 0; a <= 9; ++a) {
    for (int b = 0; b <= 9; ++b) {
      for (bool carried : {false, true}) {
        const std::string fact = (carried ? "1+" : "") + std::to_string(a) + "+" + std::to_string(b);
        const bool fits = fitting.count(fact) != 0;
        Generator g(level);
        g.rt.randomize(a * 10 + b + (carried ? 0.5 : 0));
        g.next();
        const auto before = g.activity.numbers;
        g.activity.fact_wanted = fact;
        const bool made = g.activity.NEW_FACT_PROBLEM();
        ASSERT_EQ(made, fits) << fact;
        const Activity& act = g.activity;
        if (!made) {
          EXPECT_EQ(act.numbers, before) << fact;
          continue;
        }
        ++placed;
        const int top = act.numbers[3];
        const int bottom = act.numbers[2];
        EXPECT_TRUE(acceptable(level, top, bottom)) << fact << ": " << top << " + " << bottom;
        EXPECT_EQ(act.digit_count, digit_count);
        EXPECT_NE(std::pair(top, bottom), std::pair(before[3], before[2]));
        EXPECT_TRUE(has_fact(digit_count, top, bottom, a, b, carried)) << fact << ": " << top << " + " << bottom;
      }
    }
  }
  EXPECT_GT(placed, 0);
}

INSTANTIATE_TEST_SUITE_P(AllLevels, Generation, ::testing::Range(1, kLevelCount + 1), level_name);

// ---- What the host says, for every problem the generator can give ------------------

// "[1 + ]x + y = s" read back: the terms and the sum stated.
bool read_sum(const std::string& text, std::vector<int>& terms, int& stated) {
  terms.clear();
  std::size_t at = 0;
  const auto number = [&](int& value) {
    const std::size_t from = at;
    value = 0;
    while (at < text.size() && text[at] >= '0' && text[at] <= '9') value = value * 10 + (text[at++] - '0');
    return at > from;
  };
  for (;;) {
    int value = 0;
    if (!number(value)) return false;
    terms.push_back(value);
    if (text.compare(at, 3, " + ") == 0) {
      at += 3;
    } else if (text.compare(at, 3, " = ") == 0) {
      at += 3;
      return number(stated) && at == text.size();
    } else {
      return false;
    }
  }
}

// "Add the 7 and the 8 again.", "Add the 1, the 4 and the 5 again.".
std::string add_again(const std::vector<int>& terms) {
  std::string text = "Add";
  for (std::size_t i = 0; i < terms.size(); ++i) {
    if (i > 0) text += i + 1 == terms.size() ? " and" : ",";
    text += " the " + std::to_string(terms[i]);
  }
  return text + " again.";
}

// Every problem of both sizes (every pair the rules of some level accept:
// all two-digit pairs and all three-digit pairs whose sum keeps its
// digits), each column explained, checked against sums worked out here:
//  - the column's sum: the column's digits, with a 1 in front exactly when
//    the column to the right carried; their sum is the one stated, its last
//    digit the digit asked, and the column carries exactly when it is 10 or
//    more;
//  - the fact kept for the column: the same terms;
//  - the hint for every wrong digit: "Did you add the carried 1?" only when
//    a 1 was carried in and the digit is the last digit of the sum without
//    it; else "Only the last digit goes here, the 1 is carried." only when
//    the column carries and the digit is its sum's tens digit; else "Add
//    the ... again." naming the column's terms;
//  - the place-value sentence of a column that carries: its sum, the ones
//    (or tens) that stay, which are the digit written, and the 10 of them
//    that make 1 ten (or hundred).
// A share of the problems: those of a digit count whose top addend starts
// with the given digit, so that the shares run side by side.
struct Share {
  int digit_count;
  int leading;
};

class Truth : public ::testing::TestWithParam<Share> {};

TEST_P(Truth, EveryColumnOfEveryProblemIsExplainedTruly) {
  const int digit_count = GetParam().digit_count;
  const int leading = GetParam().leading;
  Generator g(digit_count == 2 ? 1 : 5);
  Activity& act = g.activity;
  act.digit_count = digit_count;
  const int limit = power_of_ten(digit_count);
  long problems = 0;
  long hints = 0;
  const int first_top = leading * limit / 10;
  for (int top = first_top; top < first_top + limit / 10; ++top) {
    for (int bottom = limit / 10; top + bottom < limit; ++bottom) {
      ++problems;
      act.set_problem(top, bottom);
      const int sum = top + bottom;
      int carry_in = 0;
      for (int c = digit_count; c >= 1; --c) {
        act.column = c;
        const int x = digit(top, c, digit_count);
        const int y = digit(bottom, c, digit_count);
        const int s = carry_in + x + y;
        const int written = digit(sum, c, digit_count);
        const std::vector<int> expected_terms = carry_in == 1 ? std::vector<int>{1, x, y} : std::vector<int>{x, y};
        const auto where = [&] {
          return std::to_string(top) + " + " + std::to_string(bottom) + " column " + std::to_string(c);
        };

        // The sum.
        const std::string text = act.column_sum_text();
        std::vector<int> terms;
        int stated = -1;
        ASSERT_TRUE(read_sum(text, terms, stated)) << where() << ": " << text;
        ASSERT_EQ(terms, expected_terms) << where() << ": " << text;
        ASSERT_EQ(stated, s) << where() << ": " << text;
        ASSERT_EQ(stated % 10, written) << where() << ": " << text;
        ASSERT_EQ(act.number_texts[1][static_cast<std::size_t>(c - 1)] - '0', written) << where();
        ASSERT_EQ(act.carry_marks[c], s >= 10 ? 1 : 0) << where();

        // The fact kept.
        std::string fact;
        for (int t : expected_terms) fact += (fact.empty() ? "" : "+") + std::to_string(t);
        ASSERT_EQ(act.column_fact(), fact) << where();

        // The hints.
        for (int typed = 0; typed <= 9; ++typed) {
          if (typed == written) continue;
          ++hints;
          const std::array<std::string, 2> hint = act.hint_for(typed);
          const std::string said = hint[1].empty() ? hint[0] : hint[0] + " " + hint[1];
          for (const std::string& line : hint) ASSERT_LE(line.size(), static_cast<std::size_t>(kSpeechWidth)) << said;
          const bool left_out_the_carry = carry_in == 1 && typed == (x + y) % 10;
          const bool wrote_the_tens = s >= 10 && typed == s / 10;
          if (left_out_the_carry) {
            ASSERT_EQ(said, "Did you add the carried 1?") << where() << " typed " << typed;
          } else if (wrote_the_tens) {
            ASSERT_EQ(said, "Only the last digit goes here, the 1 is carried.") << where() << " typed " << typed;
            ASSERT_EQ(act.carry_marks[c], 1) << where();
          } else {
            ASSERT_EQ(said, add_again(expected_terms)) << where() << " typed " << typed;
          }
        }

        // The place-value sentence.
        if (s >= 10) {
          const std::array<std::string, 2> sentence = act.place_value_sentence();
          for (const std::string& line : sentence) ASSERT_LE(line.size(), static_cast<std::size_t>(kSpeechWidth)) << line;
          const std::string& first = sentence[0];
          const auto colon = first.find(": ");
          ASSERT_NE(colon, std::string::npos) << first;
          ASSERT_EQ(first.substr(0, colon), text);
          const bool ones = c == digit_count;
          const int stay = s - 10;
          ASSERT_EQ(stay, written);
          const std::string unit =
              ones ? (stay == 1 ? "one stays," : "ones stay,") : (stay == 1 ? "ten stays," : "tens stay,");
          ASSERT_EQ(first.substr(colon + 2), std::to_string(stay) + " " + unit) << where();
          ASSERT_EQ(sentence[1], ones ? "10 ones make 1 ten." : "10 tens make 1 hundred.") << where();
          ASSERT_GT(c, 1) << "nothing carries out of the leftmost column";
        }
        carry_in = s >= 10 ? 1 : 0;
      }
      ASSERT_EQ(carry_in, 0) << "a carry out of the leftmost column: " << top << " + " << bottom;
    }
  }
  // Each top t has the bottoms from limit / 10 to limit - 1 - t.
  long expected = 0;
  for (int top = first_top; top < first_top + limit / 10; ++top) expected += std::max(0, limit - limit / 10 - top);
  EXPECT_EQ(problems, expected);
  EXPECT_GT(problems, 0);
  EXPECT_GT(hints, problems * digit_count * 8);
}

// Every problem of both sizes: the two-digit ones whose top starts with 1
// to 8 (the top of 9 leaves no bottom), the three-digit ones likewise.
std::vector<Share> all_shares() {
  std::vector<Share> shares;
  for (int digit_count : {2, 3}) {
    for (int leading = 1; leading <= 8; ++leading) shares.push_back({digit_count, leading});
  }
  return shares;
}

INSTANTIATE_TEST_SUITE_P(EveryProblem, Truth, ::testing::ValuesIn(all_shares()),
                         [](const ::testing::TestParamInfo<Share>& p) {
                           return std::to_string(p.param.digit_count) + "DigitsFrom" + std::to_string(p.param.leading);
                         });

}  // namespace
}  // namespace zub::blokkit
