// What Tottle asks and says, without the screen: the rules of each level read
// independently of the generator and checked on many seeds of the run-time's
// random numbers, and every text the host says checked by arithmetic over
// every fact Tottle can ask.
#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <map>
#include <set>
#include <string>

#include "harness.h"

namespace zub::tottle {
namespace {

// ---- The rules, written out ----------------------------------------------------------

// Every fact of a level as the child reads it, with its answer(s): the
// level's facts, enumerated by hand from the level's description.
std::map<std::string, std::vector<int>> facts_of_level(int level) {
  std::map<std::string, std::vector<int>> facts;
  const auto s = [](int n) { return std::to_string(n); };
  switch (level) {
    case 1:
      for (int a = 0; a <= 5; ++a) facts[s(a) + "+_=5"] = {5 - a};
      break;
    case 2:
    case 3:
      for (int a = 1; a <= 10; ++a) facts[s(a) + "+_=10"] = {10 - a};
      break;
    case 4:
      for (int a = 1; a <= 10; ++a) {
        facts[s(a) + "+_=10"] = {10 - a};
        facts["_+" + s(a) + "=10"] = {10 - a};
        facts["10-" + s(a) + "=_"] = {10 - a};
      }
      break;
    case 5:
      for (int a = 11; a <= 19; ++a) facts[s(a) + "+_=20"] = {20 - a};
      break;
    case 6:
      // Two one-digit numbers, the larger first, whose sum is more than 10:
      // make ten with the first, then what is left of the second.
      for (int a = 1; a <= 9; ++a) {
        for (int b = 1; b <= a; ++b) {
          if (a + b > 10) facts[s(a) + "+" + s(b) + "=_"] = {10 - a, b - (10 - a)};
        }
      }
      break;
    default:
      for (int l = 1; l <= 6; ++l) facts.merge(facts_of_level(l));
      break;
  }
  return facts;
}

// The random numbers of the run-time, as the activity draws them.
struct Dice {
  activity::testing::RunOf<Activity> run{"bonus", {}, std::string(activity::testing::kAnnLee), 9 * 3600};
  Random random() {
    return [this] { return run.services->rnd(); };
  }
};

TEST(Levels, EveryDrawKeepsTheRulesOfItsLevelAndTheWholeRangeIsReached) {
  Dice dice;
  const Random random = dice.random();
  for (int level = 1; level <= kLevels; ++level) {
    const auto expected = facts_of_level(level);
    std::set<std::string> drawn;
    std::set<int> shown_as;
    for (int seed = 0; seed < 200; ++seed) {
      dice.run.services->randomize(seed);
      std::optional<Question> previous;
      for (int i = 0; i < 40; ++i) {
        const Question q = draw_question(level, random, previous);
        const std::string fact = q.fact();
        ASSERT_TRUE(expected.contains(fact)) << "level " << level << ": " << fact;
        const std::vector<int>& answers = expected.at(fact);
        ASSERT_EQ(q.steps(), static_cast<int>(answers.size())) << fact;
        for (int step = 1; step <= q.steps(); ++step) {
          EXPECT_EQ(q.answer(step), answers[static_cast<std::size_t>(step - 1)]) << fact;
          // Every answer is one key.
          EXPECT_GE(q.answer(step), 0) << fact;
          EXPECT_LE(q.answer(step), 9) << fact;
        }
        if (level != kMixedLevel) {
          EXPECT_EQ(q.level, level) << fact;
        } else {
          EXPECT_TRUE(facts_of_level(q.level).contains(fact)) << fact << " shown as level " << q.level;
        }
        if (previous) {
          EXPECT_NE(previous->fact(), fact) << "level " << level << ", seed " << seed;
        }
        drawn.insert(fact);
        shown_as.insert(q.level);
        previous = q;
      }
    }
    EXPECT_EQ(drawn.size(), expected.size()) << "level " << level << " reaches every fact";
    if (level == kMixedLevel) {
      EXPECT_EQ(shown_as, (std::set<int>{1, 2, 3, 4, 5, 6}));
    }
  }
}

TEST(Levels, TheMakeTenLevelOnlyCrossesTen) {
  Dice dice;
  const Random random = dice.random();
  for (int seed = 0; seed < 300; ++seed) {
    dice.run.services->randomize(seed * 7919);
    const Question q = draw_question(6, random, std::nullopt);
    EXPECT_EQ(q.kind, Kind::make_ten_sum);
    EXPECT_LT(q.a, 10);
    EXPECT_LT(q.b, 10);
    EXPECT_GT(q.a + q.b, 10) << q.fact();
    // Neither step's answer is 0: no part of a sum that crosses ten is.
    EXPECT_GE(q.answer(1), 1);
    EXPECT_GE(q.answer(2), 1);
  }
}

// ---- Every text true -----------------------------------------------------------------

// Every fact, as each level that asks it shows it.
std::vector<Question> every_question() {
  std::vector<Question> all;
  for (int level = 1; level <= 6; ++level) {
    for (const auto& [fact, answers] : facts_of_level(level)) {
      std::optional<Question> q = question_of_fact(fact, level);
      EXPECT_TRUE(q.has_value()) << fact;
      if (!q) continue;
      EXPECT_EQ(q->fact(), fact);
      q->level = level;
      all.push_back(*q);
    }
  }
  return all;
}

// The numbers of a text that reads exactly as the format (scanf's, with
// only %d in it): read with the format, then written back with it, the
// text must come out again; empty otherwise.
std::vector<int> numbers_in(const std::string& text, const char* format) {
  std::array<int, 4> n{};
  const int read = std::sscanf(text.c_str(), format, &n[0], &n[1], &n[2], &n[3]);
  if (read <= 0) return {};
  std::array<char, 64> again{};
  std::snprintf(again.data(), again.size(), format, n[0], n[1], n[2], n[3]);
  if (text != again.data()) return {};
  return {n.begin(), n.begin() + read};
}

TEST(Texts, EveryBondHintRequestAndSumIsTrueForEveryFact) {
  const char* bond = "%d and %d make %d.";
  for (const Question& q : every_question()) {
    const std::string fact = q.fact();
    const int answer = q.answer(1);
    // Each text fits in the bubble.
    for (int step = 1; step <= q.steps(); ++step) {
      for (const std::string& text : {q.request(step), q.hint(step), q.bond(step)}) {
        EXPECT_LE(text.size(), 19u) << text;
      }
    }
    const std::vector<int> said = numbers_in(q.bond(1), bond);
    ASSERT_EQ(said.size(), 3u) << q.bond(1);
    EXPECT_EQ(said[0] + said[1], said[2]) << q.bond(1);
    switch (q.kind) {
      case Kind::make_5:
      case Kind::make_10:
      case Kind::make_20:
        // a + _ = whole: "a and answer make whole."
        EXPECT_EQ(said, (std::vector<int>{q.a, answer, q.a + answer})) << fact;
        EXPECT_TRUE(said[2] == 5 || said[2] == 10 || said[2] == 20) << fact;
        EXPECT_EQ(q.request(), "Make " + std::to_string(said[2]) + "!");
        EXPECT_EQ(q.hint(), "Count empty spaces!");
        break;
      case Kind::make_10_left:
        // _ + a = 10, in the order of the board.
        EXPECT_EQ(said, (std::vector<int>{answer, q.a, 10})) << fact;
        EXPECT_EQ(q.request(), "Make 10!");
        EXPECT_EQ(q.hint(), "Count empty spaces!");
        break;
      case Kind::take_from_10:
        // 10 - a = _: what is taken and what is left make 10.
        EXPECT_EQ(said, (std::vector<int>{q.a, 10 - q.a, 10})) << fact;
        EXPECT_EQ(q.request(), "What is left?");
        EXPECT_EQ(q.hint(), "Count the rest!");
        break;
      case Kind::make_ten_sum: {
        // Step 1: a and what makes ten; step 2: b is that and the rest.
        EXPECT_EQ(said, (std::vector<int>{q.a, 10 - q.a, 10})) << fact;
        const std::vector<int> split = numbers_in(q.bond(2), bond);
        EXPECT_EQ(split, (std::vector<int>{10 - q.a, q.b - (10 - q.a), q.b})) << q.bond(2);
        EXPECT_EQ(q.request(1), "Make 10 first!");
        EXPECT_EQ(numbers_in(q.request(2), "Now split the %d."), std::vector<int>{q.b});
        EXPECT_EQ(q.hint(1), "Count empty spaces!");
        EXPECT_EQ(q.hint(2), "Count the rest!");
        const std::vector<int> sum = numbers_in(q.make_ten_text(), "%d + %d = 10 + %d = %d");
        ASSERT_EQ(sum.size(), 4u) << q.make_ten_text();
        EXPECT_EQ(sum[0], q.a);
        EXPECT_EQ(sum[1], q.b);
        EXPECT_EQ(sum[0] + sum[1], sum[3]) << q.make_ten_text();
        EXPECT_EQ(10 + sum[2], sum[3]) << q.make_ten_text();
        EXPECT_EQ(sum[2], q.answer(2)) << "the rest is what the child typed in step 2";
        EXPECT_LE(q.make_ten_text().size(), 19u);
        break;
      }
    }
  }
}

TEST(Facts, AFactIsAskedAsTheHighestLevelUpToTheRoundsThatAsksIt) {
  struct Case {
    std::string fact;
    int round_level;
    std::optional<int> shown_as;
  };
  const Case cases[] = {
      {"3+_=5", 1, 1},    {"3+_=5", 6, 1},     {"3+_=5", 7, 1},      // level 1's, in every round
      {"7+_=10", 1, {}},  {"7+_=10", 2, 2},    {"7+_=10", 3, 3},     // not before level 2
      {"7+_=10", 4, 4},   {"7+_=10", 6, 4},    {"7+_=10", 7, 4},     // numerals once known
      {"_+4=10", 3, {}},  {"_+4=10", 5, 4},    {"10-3=_", 4, 4},
      {"10-10=_", 7, 4},  {"13+_=20", 4, {}},  {"13+_=20", 5, 5},
      {"8+5=_", 5, {}},   {"8+5=_", 6, 6},     {"8+5=_", 7, 6},
      // Not facts of Tottle: a sum that does not cross ten, the smaller
      // first, a bond with a blank no key answers, text from elsewhere.
      {"5+5=_", 7, {}},   {"5+8=_", 7, {}},    {"0+_=10", 7, {}},    {"7+_=11", 7, {}},
      {"", 7, {}},        {"8+5", 7, {}},
  };
  for (const Case& c : cases) {
    const std::optional<Question> q = question_of_fact(c.fact, c.round_level);
    EXPECT_EQ(q.has_value(), c.shown_as.has_value()) << c.fact << " in a round of level " << c.round_level;
    if (q && c.shown_as) {
      EXPECT_EQ(q->level, *c.shown_as) << c.fact;
      EXPECT_EQ(q->fact(), c.fact);
    }
  }
}

}  // namespace
}  // namespace zub::tottle
