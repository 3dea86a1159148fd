// Guided column subtraction without borrowing, and the pieces that every
// column step uses, with borrowing or without: the host's move to the left
// for the last column, the answer with its correction, and the sum that
// explains a wrong answer.
#include <span>
#include <string_view>

#include "answer_place.h"
#include "zub/gapz/activity.h"

namespace zub::gapz {

namespace {

// The host's place in the lessons without borrowing (top left y).
constexpr int kHostY = 90;

// A column of a problem without borrowing: what the host asks, where the
// column's digits stand, the y given to the marks of its top digit (the
// bottom digit's is 22 below), its cursor bar, and its answer.
struct PlainColumn {
  std::string_view request;
  int x = 0;
  int mark_y = 0;
  int bar_x1 = 0, bar_x2 = 0;
  AnswerPlace answer;
};

// Entry c is column c, counted from the left; entry 0 is not used.
constexpr PlainColumn kTwoDigits[] = {
    {},
    {.request = "Subtract the 10's.", .x = 140, .mark_y = 80, .bar_x1 = 138, .bar_x2 = 160,
     .answer = {.counted = true, .typed_clear = {130, 135, 170, 163}, .typed_x = 140,
                .erase_again = true, .explain_seconds = 4, .wrong_clear = {120, 135, 164, 165},
                .blank_seconds = 2, .right_x = 140}},
    {.request = "Subtract the 1's.", .x = 165, .mark_y = 80, .bar_x1 = 165, .bar_x2 = 190,
     .answer = {.counted = true, .typed_clear = {165, 135, 190, 165}, .typed_x = 167,
                .explain_column = 15, .explain_seconds = 4, .wrong_clear = {165, 135, 205, 165},
                .blank_seconds = 2, .right_x = 167}},
};

constexpr PlainColumn kThreeDigits[] = {
    {},
    {.request = "How many 100's?", .x = 120, .mark_y = 85, .bar_x1 = 120, .bar_x2 = 145,
     .answer = {.counted = true, .typed_clear = {120, 152, 145, 155}, .typed_x = 120,
                .explain_seconds = 0.5, .wrong_clear = {120, 135, 145, 165}, .blank_seconds = 2,
                .right_x = 120, .after_correction = 0.5}},
    {.request = "Now the 10's!", .x = 145, .mark_y = 80, .bar_x1 = 145, .bar_x2 = 167,
     .answer = {.counted = true, .typed_clear = {145, 152, 167, 155}, .typed_x = 145,
                .explain_seconds = 2, .wrong_clear = {120, 135, 164, 165}, .blank_seconds = 2,
                .right_x = 145, .after_correction = 0.5}},
    {.request = "Subtract the 1's.", .x = 170, .mark_y = 80, .bar_x1 = 170, .bar_x2 = 192,
     .answer = {.counted = true, .typed_clear = {170, 152, 192, 155}, .typed_x = 170,
                .after_praise = 0.5, .explain_seconds = 4, .wrong_clear = {165, 135, 205, 165},
                .blank_seconds = 2, .right_x = 170, .stand_again = true}},
};

}  // namespace

// ---- WORK_PLAIN_PROBLEM ---------------------------------------------------

void Activity::WORK_PLAIN_PROBLEM() {
  std::array<int, 4> minuend{};
  for (int c = 1; c <= digit_count; ++c) minuend[c] = digit_of(number_texts[3], c);
  draw_board(minuend, digit_count == 2 ? 120 : 100, Sign::minus);
  for (int column = digit_count; column >= 1; --column) work_plain_column(column);
}

void Activity::work_plain_column(int column) {
  const std::span<const PlainColumn> table = digit_count == 2 ? std::span<const PlainColumn>(kTwoDigits)
                                                              : std::span<const PlainColumn>(kThreeDigits);
  const PlainColumn& c = table[static_cast<std::size_t>(column)];
  const int top = digit_of(number_texts[3], column);
  const int bottom = digit_of(number_texts[2], column);

  if (column == digit_count) {
    // The ones: the host comes in at the right of the board.
    mark(top, c.x, c.mark_y);
    mark(bottom, c.x, c.mark_y + 22);
    host_enters(true, kHostY);
    show(std::string(c.request));
    draw_right_tail();
    cursor_bar(c.bar_x1, c.bar_x2);
  } else if (column == 1) {
    // The last column: the host asks from the left of the board.
    host_moves_left(kHostY, c.request, c.bar_x1, c.bar_x2);
    mark(top, c.x, c.mark_y);
    mark(bottom, c.x, c.mark_y + 22);
  } else {
    // The tens of three digits: the host stays at the right.
    ERASE_MESSAGE();
    show(std::string(c.request));
    mark(top, c.x, c.mark_y);
    mark(bottom, c.x, c.mark_y + 22);
    cursor_bar(c.bar_x1, c.bar_x2);
  }

  answer_column(column, c.answer, column_sum_text(column, "", top));

  // The column's digits get their own colour back; the tens of two digits
  // stay marked, and the host keeps its pose.
  if (digit_count == 3) {
    put_big_digit(top, c.x, 85);
    put_big_digit(bottom, c.x, 107);
    SHORT_PAUSE();
  } else if (column == 2) {
    SHORT_PAUSE();
    unmark(top, c.x, 85);
    unmark(bottom, c.x, 107);
  }
}

// ---- Pieces of every column step ------------------------------------------

void Activity::host_moves_left(int y, std::string_view request, int bar_x1, int bar_x2) {
  erase_right_host(y);
  erase_right_tail();
  host_enters(false, y);
  ERASE_MESSAGE();
  show(std::string(request));
  draw_left_tail();
  cursor_bar(bar_x1, bar_x2);
}

void Activity::answer_column(int column, const AnswerPlace& place, const std::string& explanation) {
  const auto fill = [this](const Box& box) { fill_black(box.x1, box.y1, box.x2, box.y2); };

  read_answer();
  if (place.counted) answer_count += 1;
  fill(place.typed_clear);
  put_big_digit(digit_value, place.typed_x, 135);
  right_digit = digit_of(number_texts[1], column);
  ERASE_MESSAGE();
  if (check()) {
    if (place.after_praise > 0) pause_for(place.after_praise);
    return;
  }

  switch_pose();
  if (place.erase_again) ERASE_MESSAGE();
  if (place.explain_column == 0) {
    show(explanation);
  } else {
    show_at_column(place.explain_column, explanation);
  }
  pause_for(place.explain_seconds);
  fill(place.wrong_clear);
  pause_for(place.blank_seconds);
  put_big_digit(right_digit, place.right_x, 135);
  if (place.after_correction > 0) pause_for(place.after_correction);
  if (place.stand_again) switch_pose();
}

std::string Activity::column_sum_text(int column, std::string_view prefix, int minuend_digit) const {
  const std::string zeros(static_cast<std::size_t>(digit_count - column), '0');
  const auto i = static_cast<std::size_t>(column - 1);
  return std::string(prefix) + std::to_string(minuend_digit) + zeros + " - " + number_texts[2][i] + zeros +
         " = " + number_texts[1][i] + zeros;
}

}  // namespace zub::gapz
