// Guided column subtraction without borrowing, and the pieces that every
// column step uses: the board, the host, the tails, marks, answers, checks.
#include "zub/gapz/activity.h"

namespace zub::gapz {

// ---- Pieces shared by all column steps ------------------------------------

void Activity::show(std::string text) {
  message_text = std::move(text);
  SHOW_MESSAGE();
}

// A message on row 8 that starts at column 15 instead of being centred.
void Activity::show_at_column_15(std::string text) {
  message_text = std::move(text);
  text_row = 8;
  text_column = 15;
  message_length = static_cast<int>(message_text.size());
  PLACE_STRIP();
  DRAW_BUBBLE();
  rt_.locate(text_row, text_column);
  rt_.print(message_text);
  FIX_STRIP();
}

void Activity::pause_for(double seconds) {
  pause_seconds = seconds;
  PAUSE();
}

void Activity::mark(int digit, int x, int y) {
  draw_x = x;
  draw_y = y;
  recolour_digit = digit;
  paint_colour = 2;
  RECOLOUR_BIG_DIGIT();
}

void Activity::unmark(int digit, int x, int y) {
  draw_x = x;
  draw_y = y;
  recolour_digit = digit;
  paint_colour = 3;
  RECOLOUR_BIG_DIGIT();
}

void Activity::put_big_digit(int digit, int x, int y) {
  draw_x = x;
  draw_y = y;
  digit_value = digit;
  DRAW_BIG_DIGIT();
}

void Activity::put_small_digit(int digit, int x, int y) {
  draw_x = x;
  draw_y = y;
  digit_value = digit;
  DRAW_SMALL_DIGIT();
}

void Activity::cross_out(int x, int y) {
  draw_x = x;
  draw_y = y;
  DRAW_CROSS_OUT();
}

void Activity::fill_black(int x1, int y1, int x2, int y2) {
  rt_.line(x1, y1, x2, y2, 0, LineStyle::filled_box);
}

void Activity::cursor_bar(int x1, int x2) {
  rt_.line(x1, 152, x2, 155, 2, LineStyle::filled_box);
}

void Activity::host_enters(bool right, int y) {
  host_x = right ? 215 : 50;
  host_y = y;
  host_pose = right ? &pose_right_a : &pose_left_a;
  rt_.put_image(host_x, host_y, *host_pose, PutAction::xor_);
}

void Activity::switch_pose() {
  const PoseImage* other = nullptr;
  if (host_pose == &pose_right_a) other = &pose_right_b;
  if (host_pose == &pose_right_b) other = &pose_right_a;
  if (host_pose == &pose_left_a) other = &pose_left_b;
  if (host_pose == &pose_left_b) other = &pose_left_a;
  if (other == nullptr) return;  // no host on the board
  rt_.put_image(host_x, host_y, *host_pose, PutAction::xor_);
  rt_.put_image(host_x, host_y, *other, PutAction::xor_);
  host_pose = other;
}

void Activity::erase_right_host(int y) {
  fill_black(215, y, 260, 140);
  host_pose = nullptr;
}

void Activity::draw_right_tail() {
  rt_.line(210, 66, 229, 75, 3);
  rt_.line_to(225, 64, 3);
  rt_.paint(220, 69, 3, 3);
}

void Activity::erase_right_tail() { fill_black(210, 66, 230, 80); }

void Activity::draw_left_tail() {
  rt_.line(110, 66, 95, 75, 3);
  rt_.line_to(100, 64, 3);
  rt_.paint(101, 67, 3, 3);
}

void Activity::read_answer() {
  READ_DIGIT_KEY();
  digit_value = key_digit;
}

bool Activity::check() {
  if (digit_value != right_digit) return false;
  PRAISE();
  return true;
}

// Minuend, minus bar, subtrahend and answer bar; `minuend` holds the
// minuend's digit of each column.
void Activity::draw_board(const std::array<int, 4>& minuend, int minus_x) {
  const int first_x = minus_x + 20;
  for (int c = 1; c <= digit_count; ++c) put_big_digit(minuend[c], first_x + 25 * (c - 1), 85);
  draw_x = minus_x;
  draw_y = 107;
  DRAW_MINUS_BAR();
  for (int c = 1; c <= digit_count; ++c) {
    put_big_digit(digit_of(number_texts[2], c), first_x + 25 * (c - 1), 107);
  }
  rt_.line(minus_x, 130, 198, 132, 2, LineStyle::filled_box);
}

// ---- WORK_PLAIN_PROBLEM ---------------------------------------------------

void Activity::WORK_PLAIN_PROBLEM() {
  std::array<int, 4> minuend{};
  for (int c = 1; c <= digit_count; ++c) minuend[c] = digit_of(number_texts[3], c);
  draw_board(minuend, digit_count == 2 ? 120 : 100);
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
    show_at_column_15(std::string{m[1]} + " - " + s[1] + " = " + r[1]);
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
