// One question: a bond with its frames, or a sum made through ten in two
// steps; each answer with a hint and a second try before the answer is
// shown.
#include "zub/tottle/activity.h"

namespace zub::tottle {

using Item = Activity::Item;
using Type = Item::Type;

namespace {
Item num(int n) { return {Type::number, n, {}}; }
Item word(std::string text) { return {Type::word, 0, std::move(text)}; }
const Item kPlus{Type::plus, 0, {}};
const Item kMinus{Type::minus, 0, {}};
const Item kEquals{Type::equals, 0, {}};
const Item kBlank{Type::blank, 0, {}};
const Item kSpace{Type::space, 0, {}};  // room for a two-digit number
}  // namespace

void Activity::say(std::string text) {
  if (message_up) ERASE_MESSAGE();
  show(std::move(text));
  // The bubble's tail closes on the bubble: it comes with the round's
  // first message.
  if (!message_up) draw_right_tail();
  message_up = true;
}

void Activity::host_points() {
  if (host_pose == &pose_right_a) switch_pose();
}

void Activity::host_stands() {
  if (host_pose == &pose_right_b) switch_pose();
}

void Activity::WORK_BOND() {
  step = 1;
  zero_answers = true;
  const int a = question.a;
  switch (question.kind) {
    case Kind::make_10_left:
      draw_line({kBlank, kPlus, num(a), kEquals, num(10)}, kLineY);
      break;
    case Kind::take_from_10:
      draw_line({num(10), kMinus, num(a), kEquals, kBlank}, kLineY);
      break;
    default:
      draw_line({num(a), kPlus, kBlank, kEquals, num(question.whole())},
                kLineY);
      break;
  }
  // Level 4 asks in numerals: its frame comes only with the hint.
  if (question.level != 4) draw_question_frames(true);
  say(question.request());
  if (question.level == 3) FLASH_DOTS();
  right_digit = question.answer();
  ASK_ANSWER();
  question_outcome = answer_outcome;
}

void Activity::WORK_MAKE_TEN() {
  zero_answers = false;
  const int a = question.a;
  const int b = question.b;
  const int to_ten = question.answer(1);
  const int rest = question.answer(2);
  const std::vector<int> sum_line =
      draw_line({num(a), kPlus, num(b), kEquals, kSpace}, kLineY);
  draw_question_frames(true);

  // Step 1: what makes ten with the first number.
  step = 1;
  draw_line({num(a), kPlus, kBlank, kEquals, num(10)}, kStepY);
  say(question.request(1));
  right_digit = to_ten;
  ASK_ANSWER();
  const Outcome first = answer_outcome;

  // Step 2: the second number split into that and the rest.  The rings of
  // an answer shown go: the dots will fill those cells.
  step = 2;
  fill_black(0, kStepY, 209, kStepY + 20);
  for (int cell = a; cell < 10; ++cell) clear_cell(kLeftFrameX, cell);
  draw_split_box(2);
  draw_line({num(b), word("is"), num(to_ten), word("and"), kBlank},
            kStepY);
  say(question.request(2));
  right_digit = rest;
  ASK_ANSWER();
  const Outcome second = answer_outcome;

  // The whole sum: the dots go across and make ten.
  draw_split_box(0);
  MOVE_DOTS();
  fill_black(0, kStepY, 209, kStepY + 20);
  draw_line({num(10), kPlus, num(rest), kEquals, num(a + b)}, kStepY);
  put_big_digit((a + b) / 10, sum_line.back(), kLineY);
  put_big_digit((a + b) % 10, sum_line.back() + 23, kLineY);
  host_points();
  say(question.make_ten_text());
  EXPLANATION_PAUSE();
  host_stands();

  if (first == Outcome::missed || second == Outcome::missed) {
    question_outcome = Outcome::missed;
  } else if (first == Outcome::first_try && second == Outcome::first_try) {
    question_outcome = Outcome::first_try;
  } else {
    question_outcome = Outcome::second_try;
  }
}

void Activity::read_answer_key() {
  // Only keys typed once the question stands answer it.
  rt_.clear_keys();
  for (;;) {
    READ_DIGIT_KEY();
    if (key_digit != 0 || zero_answers) break;
  }
  digit_value = key_digit;
}

void Activity::ASK_ANSWER() {
  for (int attempt = 1;; ++attempt) {
    draw_blank_bar();
    read_answer_key();
    answer_count += 1;
    erase_blank();
    put_digit_at_blank(digit_value);
    if (digit_value == right_digit) {
      if (attempt == 1) first_try_count += 1;
      host_stands();
      if (message_up) ERASE_MESSAGE();
      PRAISE();
      message_up = true;
      answer_outcome = attempt == 1 ? Outcome::first_try : Outcome::second_try;
      return;
    }
    // Wrong: crossed out, and the host points.
    cross_out(answer_x, answer_y);
    host_points();
    if (attempt == 1) {
      SHOW_HINT();
      say(question.hint(step));
      pause_for(kCrossedSeconds);
      erase_blank();
      continue;  // the hint stays for the second try
    }
    pause_for(kCrossedSeconds);
    erase_blank();
    put_digit_at_blank(right_digit);
    SHOW_ANSWER();
    say(question.bond(step));
    EXPLANATION_PAUSE();
    host_stands();
    answer_outcome = Outcome::missed;
    return;
  }
}

void Activity::SHOW_HINT() {
  // Level 3 shows its dots again; level 4 shows the frame it asks
  // without, the dots taken away crossed out.
  if (question.level != 3 && question.level != 4) return;
  draw_question_frames(true);
  if (question.kind == Kind::take_from_10) {
    for (int cell = 9; cell >= 10 - question.a; --cell) cross_dot(frame_x(0), cell);
  }
}

void Activity::SHOW_ANSWER() {
  // The frames stand: from the start, or since the hint.
  switch (question.kind) {
    case Kind::make_5:
    case Kind::make_10:
    case Kind::make_10_left: {
      const int cells = five_frame ? 5 : 10;
      for (int cell = frame_dots[0]; cell < cells; ++cell) draw_ring(cell_x(frame_x(0), cell), cell_y(cell));
      break;
    }
    case Kind::make_20:
      for (int cell = frame_dots[1]; cell < 10; ++cell) draw_ring(cell_x(frame_x(1), cell), cell_y(cell));
      break;
    case Kind::make_ten_sum:
      if (step == 1) {
        for (int cell = question.a; cell < 10; ++cell) draw_ring(cell_x(kLeftFrameX, cell), cell_y(cell));
      }
      break;
    case Kind::take_from_10:
      // The dots left are the answer; the crossed ones are what went.
      break;
  }
}

void Activity::FLASH_DOTS() {
  pause_for(kFlashSeconds);
  for (int cell = 0; cell < frame_dots[0]; ++cell) clear_cell(frame_x(0), cell);
  frame_dots[0] = 0;
}

void Activity::MOVE_DOTS() {
  const int a = question.a;
  const int moving = question.answer(1);
  // The dot's picture, taken from the first dot that moves.
  const int x0 = cell_x(kRightFrameX, 0);
  const int y0 = cell_y(0);
  rt_.get_image(x0 - kDotRadius, y0 - kDotHalfHeight, x0 + kDotRadius, y0 + kDotHalfHeight, dot_image);
  // Each dot moves on a straight line from its cell to its empty cell in
  // the first frame, all together; put with exclusive-or, a dot drawn
  // twice at the same place is gone and leaves what was under it.
  const auto at = [&](int j, int frame, bool x) {
    const int from = x ? cell_x(kRightFrameX, j) : cell_y(j);
    const int to = x ? cell_x(kLeftFrameX, a + j) : cell_y(a + j);
    return from + (to - from) * frame / kMoveFrames - (x ? kDotRadius : kDotHalfHeight);
  };
  for (int frame = 1; frame <= kMoveFrames; ++frame) {
    for (int j = 0; j < moving; ++j) {
      rt_.put_image(at(j, frame - 1, true), at(j, frame - 1, false), dot_image, PutAction::xor_);
      rt_.put_image(at(j, frame, true), at(j, frame, false), dot_image, PutAction::xor_);
    }
    pause_for(kMoveFrameSeconds);
  }
  frame_dots[0] = 10;
}

}  // namespace zub::tottle
