// Problem generation: random draws, thrown away until one meets the rules
// of the level and differs from the problem before; a missed fact is set
// into a column of a draw.
#include <cmath>

#include "zub/blokkit/activity.h"

namespace zub::blokkit {

void Activity::set_problem(int top, int bottom) {
  numbers[1] = top + bottom;
  numbers[2] = bottom;
  numbers[3] = top;
  for (int i = 1; i <= 3; ++i) number_texts[i] = std::to_string(numbers[i]);
  // Adding column by column from the right: a column whose digits and the
  // carry into it make 10 or more carries 1 into the column to its left.
  carry_marks.fill(0);
  const std::string top_text = std::to_string(top);
  const std::string bottom_text = std::to_string(bottom);
  for (int c = digit_count; c >= 1; --c) {
    const int sum = carry_marks[c + 1] + digit_of(top_text, c) + digit_of(bottom_text, c);
    carry_marks[c] = sum / 10;
  }
}

bool Activity::of_the_level() const {
  const bool ones = carry_marks[digit_count] == 1;
  const bool tens = digit_count == 3 && carry_marks[2] == 1;
  switch (kLevelRules[static_cast<std::size_t>(level)].carrying) {
    case Carrying::none:
      return !ones && !tens;
    case Carrying::ones:
      return ones && !tens;
    case Carrying::tens:
      return !ones && tens;
    case Carrying::both:
      return ones && tens;
    case Carrying::any:
      return true;
  }
  return false;
}

bool Activity::draw_problem(int previous_top, int previous_bottom) {
  const double limit = digit_count == 3 ? 1000.0 : 100.0;
  const int smallest = digit_count == 3 ? 100 : 10;
  const int top = static_cast<int>(std::floor(rt_.rnd() * limit));
  const int bottom = static_cast<int>(std::floor(rt_.rnd() * limit));
  // Both addends have all their digits (the leading one is not 0), and the
  // sum has no more: nothing carries out of the leftmost column.
  if (top < smallest || bottom < smallest) return false;
  if (top + bottom >= static_cast<int>(limit)) return false;
  // Never the same problem twice in a row.
  if (top == previous_top && bottom == previous_bottom) return false;
  set_problem(top, bottom);
  return of_the_level();
}

void Activity::NEW_LEVEL_PROBLEM() {
  digit_count = kLevelRules[static_cast<std::size_t>(level)].digit_count;
  const int previous_top = numbers[3];
  const int previous_bottom = numbers[2];
  while (!draw_problem(previous_top, previous_bottom)) {
  }
}

namespace {

// The digits of a fact "7+8" or "1+4+5" (a carried 1, then the column's two
// digits); false for a text that is no such fact.
bool read_fact(const std::string& fact, bool& carried, int& a, int& b) {
  std::string rest = fact;
  carried = rest.size() == 5 && rest.starts_with("1+");
  if (carried) rest = rest.substr(2);
  if (rest.size() != 3 || rest[1] != '+') return false;
  if (rest[0] < '0' || rest[0] > '9' || rest[2] < '0' || rest[2] > '9') return false;
  a = rest[0] - '0';
  b = rest[2] - '0';
  return true;
}

}  // namespace

bool Activity::NEW_FACT_PROBLEM() {
  bool carried = false;
  int a = 0;
  int b = 0;
  if (!read_fact(fact_wanted, carried, a, b)) return false;
  const int saved_count = digit_count;
  const std::array<int, 4> saved_numbers = numbers;
  const std::array<std::string, 4> saved_texts = number_texts;
  const std::array<int, 5> saved_marks = carry_marks;
  digit_count = kLevelRules[static_cast<std::size_t>(level)].digit_count;
  const int limit = digit_count == 3 ? 1000 : 100;
  const int smallest = limit / 10;
  // A draw with the fact's digits put into a column chosen at random; a
  // fact that fits no problem of the level is given up after enough tries.
  constexpr int kTries = 400;
  for (int i = 0; i < kTries; ++i) {
    const int c = static_cast<int>(std::floor(rt_.rnd() * digit_count)) + 1;
    std::string top = std::to_string(static_cast<int>(std::floor(rt_.rnd() * (limit - smallest))) + smallest);
    std::string bottom = std::to_string(static_cast<int>(std::floor(rt_.rnd() * (limit - smallest))) + smallest);
    top[static_cast<std::size_t>(c - 1)] = static_cast<char>('0' + a);
    bottom[static_cast<std::size_t>(c - 1)] = static_cast<char>('0' + b);
    const int t = std::stoi(top);
    const int u = std::stoi(bottom);
    if (t < smallest || u < smallest || t + u >= limit) continue;
    if (t == saved_numbers[3] && u == saved_numbers[2]) continue;
    set_problem(t, u);
    if (of_the_level() && carry_marks[c + 1] == (carried ? 1 : 0)) return true;
  }
  digit_count = saved_count;
  numbers = saved_numbers;
  number_texts = saved_texts;
  carry_marks = saved_marks;
  return false;
}

}  // namespace zub::blokkit
