// Guided column subtraction with borrowing: the borrow is announced, the
// lending digit crossed out and the changed values written small above the
// minuend before the column is asked for.
#include "zub/gapz/activity.h"

namespace zub::gapz {

void Activity::WORK_BORROWING_PROBLEM() {
  if (digit_count == 2) {
    borrowing_two_digits();
  } else {
    borrowing_three_digits();
  }
}

void Activity::borrowing_two_digits() {
  const std::string& m = number_texts[3];
  const std::string& s = number_texts[2];
  const std::string& r = number_texts[1];

  // Board and borrow.
  std::array<int, 4> minuend{};
  for (int c = 1; c <= 2; ++c) minuend[c] = digit_of(m, c);
  draw_board(minuend, 120, Sign::minus);
  mark(digit_of(s, 2), 165, 102);
  host_enters(true, 80);
  right_digit = digit_of(r, 2);
  reduced_tens = digit_of(m, 1) - 1;
  show("Borrow 10.");
  draw_right_tail();
  cursor_bar(165, 190);
  cross_out(140, 85);
  put_small_digit(1, 163, 72);
  put_small_digit(digit_of(m, 2), 173, 72);
  PAUSE();
  ERASE_MESSAGE();
  show("Now subtract!");

  // Ones column.
  read_answer();
  fill_black(165, 138, 190, 165);
  put_big_digit(digit_value, 165, 135);
  right_digit = digit_of(r, 2);
  ERASE_MESSAGE();
  if (!check()) {
    switch_pose();
    show(std::string{"1"} + m[1] + " - " + s[1] + " = " + r[1]);
    SHORT_PAUSE();
    fill_black(165, 135, 205, 165);
    SHORT_PAUSE();
    put_big_digit(right_digit, 167, 135);
  }
  fill_black(140, 138, 165, 165);
  unmark(digit_of(s, 2), 165, 102);

  // Tens column.
  erase_right_host(80);
  erase_right_tail();
  host_enters(false, 80);
  ERASE_MESSAGE();
  show("Subtract the 10's.");
  draw_left_tail();
  cursor_bar(138, 160);
  mark(digit_of(s, 1), 140, 102);
  read_answer();
  answer_count += 1;
  fill_black(130, 135, 170, 163);
  put_big_digit(digit_value, 140, 135);
  right_digit = digit_of(r, 1);
  ERASE_MESSAGE();
  if (!check()) {
    switch_pose();
    ERASE_MESSAGE();
    show(" " + std::to_string(reduced_tens) + "0 - " + s[0] + "0 = " + r[0] + "0");
    pause_for(2);
    fill_black(120, 135, 164, 165);
    SHORT_PAUSE();
    put_big_digit(right_digit, 140, 135);
  }
  // The subtrahend's tens digit stays marked.
}

void Activity::borrowing_three_digits() {
  const std::string& s = number_texts[2];
  const std::string& r = number_texts[1];

  // Board.
  borrow_prefix.clear();
  draw_board(minuend_digits, 100, Sign::minus);
  mark(digit_of(s, 3), 170, 107);
  host_enters(true, 80);

  // Borrow into the ones column.
  if (borrow_marks[3] == "1") {
    minuend_digits[2] -= 1;
    show("Borrow 10.");
    cross_out(146, 85);
    borrow_prefix = "1";
    put_small_digit(minuend_digits[2], 153, 72);
    cross_out(170, 85);
    put_small_digit(1, 167, 72);
    put_small_digit(minuend_digits[3], 177, 72);
    PAUSE();
    ERASE_MESSAGE();
  }

  // Ones column.
  show("Subtract the 1's.");
  draw_right_tail();
  cursor_bar(170, 192);
  read_answer();
  fill_black(165, 138, 198, 165);
  put_big_digit(digit_value, 171, 135);
  right_digit = digit_of(r, 3);
  ERASE_MESSAGE();
  if (!check()) {
    switch_pose();
    show(borrow_prefix + std::to_string(minuend_digits[3]) + " - " + s[2] + " = " + r[2]);
    SHORT_PAUSE();
    fill_black(165, 135, 205, 165);
    SHORT_PAUSE();
    put_big_digit(right_digit, 171, 135);
    switch_pose();
  }
  borrow_prefix.clear();

  // Borrow into the tens column.
  unmark(digit_of(s, 3), 170, 102);
  mark(digit_of(s, 2), 145, 102);
  cursor_bar(145, 167);
  if (borrow_marks[2] == "1") {
    SHORT_PAUSE();
    // The praise or explanation of the ones column goes first, so that no
    // letters of a longer text stay beside the announcement.
    ERASE_MESSAGE();
    show("Borrow 100.");
    minuend_digits[1] -= 1;
    put_small_digit(minuend_digits[1], 125, 72);
    put_small_digit(1, 143, 72);
    put_small_digit(minuend_digits[2], 153, 72);
    cross_out(120, 85);
    cross_out(146, 85);
    borrow_prefix = "1";
  }

  // Tens column.
  SHORT_PAUSE();
  ERASE_MESSAGE();
  show("Now the 10's!");
  read_answer();
  fill_black(145, 138, 167, 165);
  put_big_digit(digit_value, 146, 135);
  right_digit = digit_of(r, 2);
  ERASE_MESSAGE();
  if (!check()) {
    switch_pose();
    show(borrow_prefix + std::to_string(minuend_digits[2]) + "0 - " + s[1] + "0 = " + r[1] + "0");
    pause_for(2);
    fill_black(145, 135, 167, 165);
    SHORT_PAUSE();
    put_big_digit(right_digit, 146, 135);
  }
  borrow_prefix.clear();
  SHORT_PAUSE();
  unmark(digit_of(s, 2), 145, 102);
  SHORT_PAUSE();
  erase_right_host(80);
  erase_right_tail();

  // Hundreds column.
  host_enters(false, 80);
  ERASE_MESSAGE();
  show("How many 100's?");
  draw_left_tail();
  cursor_bar(120, 145);
  mark(digit_of(s, 1), 120, 102);
  read_answer();
  answer_count += 1;
  fill_black(120, 152, 145, 155);
  put_big_digit(digit_value, 120, 135);
  ERASE_MESSAGE();
  right_digit = digit_of(r, 1);
  if (!check()) {
    switch_pose();
    show(std::to_string(minuend_digits[1]) + "00 - " + s[0] + "00 = " + r[0] + "00");
    SHORT_PAUSE();
    fill_black(120, 135, 145, 165);
    pause_for(2);
    put_big_digit(right_digit, 120, 135);
    SHORT_PAUSE();
  }
  unmark(digit_of(s, 1), 120, 102);
  SHORT_PAUSE();
}

}  // namespace zub::gapz
