// The pieces that every column step uses: messages, pauses, marks, digits,
// the host and the bubble's tails, the cursor bar, answers and checks, and
// the board itself.
#include "zub/activity/kit.h"

namespace zub::activity {

void Kit::show(std::string text) {
  message_text = std::move(text);
  SHOW_MESSAGE();
}

// A message on row 8 that starts at the given column instead of being
// centred.
void Kit::show_at_column(int column, std::string text) {
  message_text = std::move(text);
  text_row = 8;
  text_column = column;
  message_length = static_cast<int>(message_text.size());
  PLACE_STRIP();
  DRAW_BUBBLE();
  rt_.locate(text_row, text_column);
  rt_.print(message_text);
  FIX_STRIP();
}

void Kit::pause_for(double seconds) {
  pause_seconds = seconds;
  PAUSE();
}

void Kit::mark(int digit, int x, int y) {
  draw_x = x;
  draw_y = y;
  recolour_digit = digit;
  paint_colour = 2;
  RECOLOUR_BIG_DIGIT();
}

void Kit::unmark(int digit, int x, int y) {
  draw_x = x;
  draw_y = y;
  recolour_digit = digit;
  paint_colour = 3;
  RECOLOUR_BIG_DIGIT();
}

void Kit::put_big_digit(int digit, int x, int y) {
  draw_x = x;
  draw_y = y;
  digit_value = digit;
  DRAW_BIG_DIGIT();
}

void Kit::put_small_digit(int digit, int x, int y) {
  draw_x = x;
  draw_y = y;
  digit_value = digit;
  DRAW_SMALL_DIGIT();
}

void Kit::cross_out(int x, int y) {
  draw_x = x;
  draw_y = y;
  DRAW_CROSS_OUT();
}

void Kit::fill_black(int x1, int y1, int x2, int y2) {
  rt_.line(x1, y1, x2, y2, 0, LineStyle::filled_box);
}

void Kit::cursor_bar(int x1, int x2) {
  rt_.line(x1, 152, x2, 155, 2, LineStyle::filled_box);
}

void Kit::host_enters(bool right, int y) {
  host_x = right ? 215 : 50;
  host_y = y;
  host_pose = right ? &pose_right_a : &pose_left_a;
  rt_.put_image(host_x, host_y, *host_pose, PutAction::xor_);
}

void Kit::switch_pose() {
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

void Kit::erase_right_host(int y) {
  fill_black(215, y, 260, 140);
  host_pose = nullptr;
}

void Kit::draw_right_tail() {
  rt_.line(210, 66, 229, 75, 3);
  rt_.line_to(225, 64, 3);
  rt_.paint(220, 69, 3, 3);
}

void Kit::erase_right_tail() { fill_black(210, 66, 230, 80); }

void Kit::draw_left_tail() {
  rt_.line(110, 66, 95, 75, 3);
  rt_.line_to(100, 64, 3);
  rt_.paint(101, 67, 3, 3);
}

void Kit::read_answer() {
  // The question stands: only a key pressed from now on answers it.  Keys
  // typed during the pauses before it (a praise, an explanation, a carry)
  // were not meant for it.
  rt_.clear_keys();
  READ_DIGIT_KEY();
  digit_value = key_digit;
}

bool Kit::check() {
  if (digit_value != right_digit) return false;
  PRAISE();
  return true;
}

void Kit::draw_board(const std::array<int, 4>& top, int sign_x, Sign sign) {
  const int first_x = sign_x + 20;
  for (int c = 1; c <= digit_count; ++c) put_big_digit(top[c], first_x + 25 * (c - 1), 85);
  draw_x = sign_x;
  draw_y = 107;
  if (sign == Sign::minus) {
    DRAW_MINUS_BAR();
  } else {
    DRAW_PLUS_SIGN();
  }
  for (int c = 1; c <= digit_count; ++c) {
    put_big_digit(digit_of(number_texts[2], c), first_x + 25 * (c - 1), 107);
  }
  rt_.line(sign_x, 130, 198, 132, 2, LineStyle::filled_box);
}

int Kit::digit_of(const std::string& text, int column) {
  return text[static_cast<std::size_t>(column - 1)] - '0';
}

}  // namespace zub::activity
