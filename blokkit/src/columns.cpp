// Guided column addition: the board, then one step per column from the ones
// to the left; a column that carries is shown with the blocks.
#include "zub/blokkit/activity.h"

namespace zub::blokkit {

int Activity::column_x(int c) const { return (digit_count == 2 ? 140 : 120) + 25 * (c - 1); }

std::string Activity::column_request() const {
  if (column == digit_count) return "Add the 1's.";
  if (digit_count == 2) return "Add the 10's.";
  return column == 2 ? "Now the 10's!" : "How many 100's?";
}

std::string Activity::column_sum_text() const {
  const int top = digit_of(number_texts[3], column);
  const int bottom = digit_of(number_texts[2], column);
  const int carried = carry_marks[column + 1];
  std::string text = carried == 1 ? "1 + " : "";
  text += std::to_string(top) + " + " + std::to_string(bottom) + " = " +
          std::to_string(carried + top + bottom);
  return text;
}

void Activity::host_points() {
  if (host_pose == &pose_right_a || host_pose == &pose_left_a) switch_pose();
}

void Activity::host_stands() {
  if (host_pose == &pose_right_b || host_pose == &pose_left_b) switch_pose();
}

void Activity::WORK_ADDITION_PROBLEM() {
  std::array<int, 4> top{};
  for (int c = 1; c <= digit_count; ++c) top[c] = digit_of(number_texts[3], c);
  draw_board(top, digit_count == 2 ? 120 : 100, Sign::plus);
  tray_block = 0;
  for (column = digit_count; column >= 1; --column) WORK_COLUMN();
}

void Activity::WORK_COLUMN() {
  const int x = column_x(column);
  const int top = digit_of(number_texts[3], column);
  const int bottom = digit_of(number_texts[2], column);

  // The host asks from the right of the board, and from its left for the
  // last column.  A ten rod stands clear of the host's place at the left; a
  // hundred flat does not, and is put away first.
  if (column == digit_count) {
    host_enters(true, host_row);
    show(column_request());
    draw_right_tail();
  } else if (column == 1) {
    erase_right_host(host_row);
    erase_right_tail();
    if (tray_block == 100) PUT_BLOCKS_AWAY();
    host_enters(false, host_row);
    ERASE_MESSAGE();
    show(column_request());
    draw_left_tail();
  } else {
    ERASE_MESSAGE();
    show(column_request());
  }
  mark(top, x, 85);
  mark(bottom, x, 107);
  cursor_bar(x, x + 22);

  // One digit; right is praised, wrong is explained and put right.
  read_answer();
  answer_count += 1;
  fill_black(x, 152, x + 22, 155);
  put_big_digit(digit_value, x, 135);
  right_digit = digit_of(number_texts[1], column);
  ERASE_MESSAGE();
  if (!check()) {
    host_points();
    show(column_sum_text());
    pause_for(3);
    fill_black(x, 135, x + 20, 153);
    SHORT_PAUSE();
    put_big_digit(right_digit, x, 135);
    SHORT_PAUSE();
    host_stands();
  }

  if (carry_marks[column] == 1) CARRY_THE_ONE();
  unmark(top, x, 85);
  unmark(bottom, x, 107);
}

void Activity::CARRY_THE_ONE() {
  ERASE_MESSAGE();
  host_points();
  show("Carry the 1.");
  JOIN_BLOCKS();
  SHORT_PAUSE();
  put_small_digit(1, column_x(column - 1) + 3, 72);
  pause_for(1);
  host_stands();
}

}  // namespace zub::blokkit
