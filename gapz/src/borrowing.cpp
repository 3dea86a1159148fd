// Guided column subtraction with borrowing: the borrow is announced, the
// lending digit crossed out and the changed values written small above the
// minuend before the column is asked for.
#include "answer_place.h"
#include "zub/gapz/activity.h"

namespace zub::gapz {

namespace {

// The host's place in the lessons with borrowing (top left y).
constexpr int kHostY = 80;

// The answers, entry c for column c counted from the left (entry 0 is not
// used); only the last column's answer is counted.  The tens answer clears
// its own place and cursor bar and stops short of the ones answer, whose
// typed digit stands at x 165 with its first strokes at x 169.
constexpr AnswerPlace kTwoDigitAnswers[] = {
    {},
    {.counted = true, .typed_clear = {130, 135, 164, 163}, .typed_x = 140, .erase_again = true,
     .explain_seconds = 2, .wrong_clear = {120, 135, 164, 165}, .blank_seconds = 0.5, .right_x = 140},
    {.typed_clear = {165, 138, 190, 165}, .typed_x = 165, .explain_seconds = 0.5,
     .wrong_clear = {165, 135, 205, 165}, .blank_seconds = 0.5, .right_x = 167},
};

constexpr AnswerPlace kThreeDigitAnswers[] = {
    {},
    {.counted = true, .typed_clear = {120, 152, 145, 155}, .typed_x = 120, .explain_seconds = 0.5,
     .wrong_clear = {120, 135, 145, 165}, .blank_seconds = 2, .right_x = 120, .after_correction = 0.5},
    {.typed_clear = {145, 138, 167, 165}, .typed_x = 146, .explain_seconds = 2,
     .wrong_clear = {145, 135, 167, 165}, .blank_seconds = 0.5, .right_x = 146},
    {.typed_clear = {165, 138, 198, 165}, .typed_x = 171, .explain_seconds = 0.5,
     .wrong_clear = {165, 135, 205, 165}, .blank_seconds = 0.5, .right_x = 171, .stand_again = true},
};

}  // namespace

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
  host_enters(true, kHostY);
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

  // Ones column: ten and the ones digit, less the subtrahend's.
  answer_column(2, kTwoDigitAnswers[2], column_sum_text(2, "1", digit_of(m, 2)));
  fill_black(140, 138, 165, 165);
  unmark(digit_of(s, 2), 165, 102);

  // Tens column: the lowered tens (the text starts with a blank).
  host_moves_left(kHostY, "Subtract the 10's.", 138, 160);
  mark(digit_of(s, 1), 140, 102);
  answer_column(1, kTwoDigitAnswers[1], column_sum_text(1, " ", reduced_tens));
  // The subtrahend's tens digit stays marked.
}

void Activity::borrowing_three_digits() {
  const std::string& s = number_texts[2];

  // Board.
  borrow_prefix.clear();
  draw_board(minuend_digits, 100, Sign::minus);
  mark(digit_of(s, 3), 170, 107);
  host_enters(true, kHostY);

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
  answer_column(3, kThreeDigitAnswers[3], column_sum_text(3, borrow_prefix, minuend_digits[3]));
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
  answer_column(2, kThreeDigitAnswers[2], column_sum_text(2, borrow_prefix, minuend_digits[2]));
  borrow_prefix.clear();
  SHORT_PAUSE();
  unmark(digit_of(s, 2), 145, 102);
  SHORT_PAUSE();

  // Hundreds column.
  host_moves_left(kHostY, "How many 100's?", 120, 145);
  mark(digit_of(s, 1), 120, 102);
  answer_column(1, kThreeDigitAnswers[1], column_sum_text(1, "", minuend_digits[1]));
  unmark(digit_of(s, 1), 120, 102);
  SHORT_PAUSE();
}

}  // namespace zub::gapz
