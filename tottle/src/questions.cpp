// What each level asks, the facts Zub remembers, and the host's words.
#include "zub/tottle/questions.h"

#include <array>
#include <cmath>
#include <span>
#include <vector>

namespace zub::tottle {

namespace {

// A whole number from 0 to n - 1.
int below(const Random& random, int n) { return static_cast<int>(std::floor(random() * n)); }

std::string str(int n) { return std::to_string(n); }

// The levels 1 to 6 that ask facts of each kind, lowest first.
std::span<const int> levels_of(Kind kind) {
  // The returned span only points at its array, so these arrays are static; ordinary locals would
  // be gone once the function returned.
  static constexpr std::array<int, 1> kFive{1};
  static constexpr std::array<int, 3> kTen{2, 3, 4};
  static constexpr std::array<int, 1> kNumerals{4};
  static constexpr std::array<int, 1> kTwenty{5};
  static constexpr std::array<int, 1> kSums{6};
  switch (kind) {
    case Kind::make_5: return kFive;
    case Kind::make_10: return kTen;
    case Kind::make_10_left:
    case Kind::take_from_10: return kNumerals;
    case Kind::make_20: return kTwenty;
    case Kind::make_ten_sum: return kSums;
  }
  return {};
}

// One draw for a level from 1 to 6.
Question draw_for(int level, const Random& random) {
  Question q;
  q.level = level;
  switch (level) {
    case 1:
      q.kind = Kind::make_5;
      q.a = below(random, 6);
      break;
    case 2:
    case 3:
      q.kind = Kind::make_10;
      q.a = 1 + below(random, 10);
      break;
    case 4: {
      // Each form has one chance in three, and the number is drawn separately, so a 7 can become
      // 7+_=10, _+7=10 or 10-7=_.
      constexpr std::array<Kind, 3> kForms{Kind::make_10, Kind::make_10_left, Kind::take_from_10};
      q.kind = kForms[static_cast<std::size_t>(below(random, 3))];
      q.a = 1 + below(random, 10);
      break;
    }
    case 5:
      q.kind = Kind::make_20;
      q.a = 11 + below(random, 9);
      break;
    default:
      // Two one-digit numbers whose sum crosses ten, the larger first: it is
      // the one made up to ten.
      q.kind = Kind::make_ten_sum;
      // Pairs that don't fit are thrown away whole and drawn again, which keeps each allowed pair
      // equally likely. 5 and 8 fail because the larger must come first, 6 and 4 because they only
      // reach 10; 8 and 5 pass. Starting at 2 loses nothing, since 9 + 1 doesn't cross ten.
      do {
        q.a = 2 + below(random, 8);
        q.b = 2 + below(random, 8);
      } while (q.a < q.b || q.a + q.b < 11);
      break;
  }
  return q;
}

// Every fact Tottle asks, once, at its lowest level.
std::vector<Question> all_facts() {
  std::vector<Question> facts;
  const auto add = [&](Kind kind, int a, int b) {
    Question q;
    q.kind = kind;
    q.a = a;
    q.b = b;
    // Only a starting value: question_of_fact replaces it with the level that suits the round.
    q.level = levels_of(kind).front();
    facts.push_back(q);
  };
  for (int a = 0; a <= 5; ++a) add(Kind::make_5, a, 0);
  for (int a = 1; a <= 10; ++a) {
    add(Kind::make_10, a, 0);
    add(Kind::make_10_left, a, 0);
    add(Kind::take_from_10, a, 0);
  }
  for (int a = 11; a <= 19; ++a) add(Kind::make_20, a, 0);
  for (int a = 2; a <= 9; ++a) {
    for (int b = 2; b <= a; ++b) {
      // The first sum to pass is 6+5; the smaller values of a add none, as 5+5 is only 10.
      if (a + b >= 11) add(Kind::make_ten_sum, a, b);
    }
  }
  return facts;
}

}  // namespace

int Question::whole() const {
  switch (kind) {
    case Kind::make_5: return 5;
    case Kind::make_20: return 20;
    case Kind::make_ten_sum: return a + b;
    default: return 10;
  }
}

int Question::answer(int step) const {
  // For 8 + 5, step 1 gives 10 - 8 = 2 and step 2 gives 5 - 2 = 3. With a sum from 11 to 18
  // neither step's answer is 0, which lets WORK_MAKE_TEN refuse the zero key.
  if (kind == Kind::make_ten_sum) return step == 1 ? 10 - a : b - (10 - a);
  // This can be 0, as in 10+_=10 or 5+_=5.
  return whole() - a;
}

int Question::steps() const { return kind == Kind::make_ten_sum ? 2 : 1; }

// This text is also the key that question_of_fact looks up, so a change of format would leave
// facts already remembered unmatched.
std::string Question::fact() const {
  switch (kind) {
    case Kind::make_10_left: return "_+" + str(a) + "=10";
    case Kind::take_from_10: return "10-" + str(a) + "=_";
    case Kind::make_ten_sum: return str(a) + "+" + str(b) + "=_";
    default: return str(a) + "+_=" + str(whole());
  }
}

std::string Question::request(int step) const {
  switch (kind) {
    case Kind::take_from_10: return "What is left?";
    case Kind::make_ten_sum: return step == 1 ? "Make 10 first!" : "Now split the " + str(b) + ".";
    default: return "Make " + str(whole()) + "!";
  }
}

std::string Question::hint(int step) const {
  const bool taken_away = kind == Kind::take_from_10 || (kind == Kind::make_ten_sum && step == 2);
  return taken_away ? "Count the rest!" : "Count empty spaces!";
}

std::string Question::bond(int step) const {
  const auto make = [](int x, int y, int whole) { return str(x) + " and " + str(y) + " make " + str(whole) + "."; };
  switch (kind) {
    case Kind::make_10_left: return make(answer(), a, 10);
    case Kind::make_ten_sum:
      // The second step is about splitting b, so its whole is b and not 10.
      return step == 1 ? make(a, answer(1), 10) : make(answer(1), answer(2), b);
    default: return make(a, answer(), whole());
  }
}

std::string Question::make_ten_text() const {
  return str(a) + " + " + str(b) + " = 10 + " + str(answer(2)) + " = " + str(whole());
}

// The level is left out, unlike in operator==: 6+_=10 at level 2 and at level 4 is one fact, while
// _+6=10 is another.
bool same_fact(const Question& x, const Question& y) { return x.kind == y.kind && x.a == y.a && x.b == y.b; }

std::optional<int> level_for(Kind kind, int round_level) {
  std::optional<int> found;
  for (int level : levels_of(kind)) {
    // The levels run upwards, so the last one that fits is the highest: make_10 gives 3 in a round
    // of level 3, and 4 in a mixed round.
    if (level <= round_level) found = level;
  }
  return found;
}

Question draw_question(int level, const Random& random, const std::optional<Question>& previous) {
  // This ends because every level has more than one fact to draw. On the mixed level a repeat
  // draws the level again too.
  for (;;) {
    const int shown = level == kMixedLevel ? 1 + below(random, 6) : level;
    const Question q = draw_for(shown, random);
    if (!previous || !same_fact(q, *previous)) return q;
  }
}

std::optional<Question> question_of_fact(const std::string& fact, int round_level) {
  static const std::vector<Question> kFacts = all_facts();
  // The copy is deliberate: setting its level below must not alter the shared table.
  for (Question q : kFacts) {
    if (q.fact() != fact) continue;
    const std::optional<int> level = level_for(q.kind, round_level);
    if (!level) return std::nullopt;
    q.level = *level;
    return q;
  }
  return std::nullopt;
}

}  // namespace zub::tottle
