// Problem generation: random draws, thrown away until one meets the
// conditions of the lesson kind and differs from the problem before.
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

bool Activity::draw_problem(bool carrying, int previous_top, int previous_bottom) {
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
  bool carries = false;
  for (int c = 1; c <= digit_count; ++c) carries = carries || carry_marks[c] == 1;
  return carries == carrying;
}

void Activity::NEW_PLAIN_PROBLEM() {
  const int previous_top = numbers[3];
  const int previous_bottom = numbers[2];
  while (!draw_problem(false, previous_top, previous_bottom)) {
  }
}

void Activity::NEW_CARRYING_PROBLEM() {
  const int previous_top = numbers[3];
  const int previous_bottom = numbers[2];
  while (!draw_problem(true, previous_top, previous_bottom)) {
  }
}

}  // namespace zub::blokkit
