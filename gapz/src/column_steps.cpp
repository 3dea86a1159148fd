// Guided column subtraction without borrowing.
#include "zub/gapz/activity.h"

namespace zub::gapz {

// ---- WORK_PLAIN_PROBLEM ---------------------------------------------------

void Activity::WORK_PLAIN_PROBLEM() {
  std::array<int, 4> minuend{};
  for (int c = 1; c <= digit_count; ++c) minuend[c] = digit_of(number_texts[3], c);
  draw_board(minuend, digit_count == 2 ? 120 : 100, Sign::minus);
  if (digit_count == 2) {
    plain_two_digits();
  } else {
    plain_three_digits();
  }
}

void Activity::plain_two_digits() {
  const std::string& m = number_texts[3];
  const std::string& s = number_texts[2];
  const std::string& r = number_texts[1];

  // Ones column.
  mark(digit_of(m, 2), 165, 80);
  mark(digit_of(s, 2), 165, 102);
  host_enters(true, 90);
  show("Subtract the 1's.");
  draw_right_tail();
  cursor_bar(165, 190);
  read_answer();
  answer_count += 1;
  fill_black(165, 135, 190, 165);
  put_big_digit(digit_value, 167, 135);
  right_digit = digit_of(r, 2);
  ERASE_MESSAGE();
  if (!check()) {
    switch_pose();
    show_at_column(15, std::string{m[1]} + " - " + s[1] + " = " + r[1]);
    pause_for(4);
    fill_black(165, 135, 205, 165);
    pause_for(2);
    put_big_digit(right_digit, 167, 135);
  }
  SHORT_PAUSE();
  unmark(digit_of(m, 2), 165, 85);
  unmark(digit_of(s, 2), 165, 107);

  // Tens column.
  erase_right_host(90);
  erase_right_tail();
  host_enters(false, 90);
  ERASE_MESSAGE();
  show("Subtract the 10's.");
  draw_left_tail();
  cursor_bar(138, 160);
  mark(digit_of(m, 1), 140, 80);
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
    show(std::string{m[0]} + "0 - " + s[0] + "0 = " + r[0] + "0");
    pause_for(4);
    fill_black(120, 135, 164, 165);
    pause_for(2);
    put_big_digit(right_digit, 140, 135);
  }
  // The tens digits stay marked and the host keeps its pose.
}

void Activity::plain_three_digits() {
  const std::string& m = number_texts[3];
  const std::string& s = number_texts[2];
  const std::string& r = number_texts[1];

  // Ones column.
  mark(digit_of(m, 3), 170, 80);
  mark(digit_of(s, 3), 170, 102);
  host_enters(true, 90);
  show("Subtract the 1's.");
  draw_right_tail();
  cursor_bar(170, 192);
  read_answer();
  answer_count += 1;
  fill_black(170, 152, 192, 155);
  put_big_digit(digit_value, 170, 135);
  right_digit = digit_of(r, 3);
  ERASE_MESSAGE();
  if (check()) {
    SHORT_PAUSE();
  } else {
    switch_pose();
    show(std::string{m[2]} + " - " + s[2] + " = " + r[2]);
    pause_for(4);
    fill_black(165, 135, 205, 165);
    pause_for(2);
    put_big_digit(right_digit, 170, 135);
    switch_pose();
  }

  // Tens column.
  put_big_digit(digit_of(m, 3), 170, 85);
  put_big_digit(digit_of(s, 3), 170, 107);
  SHORT_PAUSE();
  ERASE_MESSAGE();
  show("Now the 10's!");
  mark(digit_of(m, 2), 145, 80);
  mark(digit_of(s, 2), 145, 102);
  cursor_bar(145, 167);
  read_answer();
  answer_count += 1;
  fill_black(145, 152, 167, 155);
  put_big_digit(digit_value, 145, 135);
  ERASE_MESSAGE();
  right_digit = digit_of(r, 2);
  if (!check()) {
    switch_pose();
    show(std::string{m[1]} + "0 - " + s[1] + "0 = " + r[1] + "0");
    pause_for(2);
    fill_black(120, 135, 164, 165);
    pause_for(2);
    put_big_digit(right_digit, 145, 135);
    SHORT_PAUSE();
  }
  put_big_digit(digit_of(m, 2), 145, 85);
  put_big_digit(digit_of(s, 2), 145, 107);
  SHORT_PAUSE();
  erase_right_host(90);
  erase_right_tail();

  // Hundreds column.
  host_enters(false, 90);
  ERASE_MESSAGE();
  show("How many 100's?");
  draw_left_tail();
  cursor_bar(120, 145);
  mark(digit_of(m, 1), 120, 85);
  mark(digit_of(s, 1), 120, 107);
  read_answer();
  answer_count += 1;
  fill_black(120, 152, 145, 155);
  put_big_digit(digit_value, 120, 135);
  ERASE_MESSAGE();
  right_digit = digit_of(r, 1);
  if (!check()) {
    switch_pose();
    show(std::string{m[0]} + "00 - " + s[0] + "00 = " + r[0] + "00");
    SHORT_PAUSE();
    fill_black(120, 135, 145, 165);
    pause_for(2);
    put_big_digit(right_digit, 120, 135);
    SHORT_PAUSE();
  }
  put_big_digit(digit_of(m, 1), 120, 85);
  put_big_digit(digit_of(s, 1), 120, 107);
  SHORT_PAUSE();
}

}  // namespace zub::gapz
