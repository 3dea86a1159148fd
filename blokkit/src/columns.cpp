// Guided column addition: the board, then one step per column from the ones
// to the left.  A wrong digit gets a hint and a second try; a second wrong
// one is explained and put right; a column that carries is shown with the
// blocks, and the child writes the carried 1.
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

std::string Activity::column_fact() const {
  const std::string fact = std::to_string(digit_of(number_texts[3], column)) + "+" +
                           std::to_string(digit_of(number_texts[2], column));
  return carry_marks[column + 1] == 1 ? "1+" + fact : fact;
}

std::array<std::string, 2> Activity::hint_for(int typed) const {
  const std::string top = std::to_string(digit_of(number_texts[3], column));
  const std::string bottom = std::to_string(digit_of(number_texts[2], column));
  const int carried = carry_marks[column + 1];
  const int sum = carried + digit_of(number_texts[3], column) + digit_of(number_texts[2], column);
  // The digit of the sum without the carried 1: the carry was left out.
  if (carried == 1 && typed == (sum + 9) % 10) return {"Did you add the carried 1?", ""};
  // The sum's tens digit: the 1 that is carried went into the answer.
  if (sum >= 10 && typed == sum / 10) return {"Only the last digit goes here,", "the 1 is carried."};
  if (carried == 1) return {"Add the 1, the " + top, "and the " + bottom + " again."};
  return {"Add the " + top + " and the " + bottom + " again.", ""};
}

std::array<std::string, 2> Activity::place_value_sentence() const {
  const int sum = carry_marks[column + 1] + digit_of(number_texts[3], column) + digit_of(number_texts[2], column);
  const bool ones = column == digit_count;
  const int staying = sum - 10;
  const std::string one = ones ? "one" : "ten";
  const std::string many = ones ? "ones" : "tens";
  const std::string stay = staying == 1 ? "1 " + one + " stays," : std::to_string(staying) + " " + many + " stay,";
  return {column_sum_text() + ": " + stay, "10 " + many + " make 1 " + (ones ? "ten." : "hundred.")};
}

void Activity::host_points() {
  if (host_pose == &pose_right_a || host_pose == &pose_left_a) switch_pose();
}

void Activity::host_stands() {
  if (host_pose == &pose_right_b || host_pose == &pose_left_b) switch_pose();
}

void Activity::praise() {
  ERASE_SPEECH();
  PRAISE();
}

void Activity::WORK_ADDITION_PROBLEM() {
  std::array<int, 4> top{};
  for (int c = 1; c <= digit_count; ++c) top[c] = digit_of(number_texts[3], c);
  draw_board(top, digit_count == 2 ? 120 : 100, Sign::plus);
  DRAW_SPEECH_BUBBLE();
  host_row = kLevelRules[static_cast<std::size_t>(level)].carrying == Carrying::none ? 90 : 80;
  PUT_BLOCKS_AWAY();
  problem_right_first_time = true;
  for (column = digit_count; column >= 1; --column) WORK_COLUMN();
}

void Activity::WORK_COLUMN() {
  const int x = column_x(column);
  const int top = digit_of(number_texts[3], column);
  const int bottom = digit_of(number_texts[2], column);

  // The parts that stayed at the last join are written in the answer now,
  // and go; the joined block, carried into this column, stays.
  if (tray.size() > 1) {
    tray.erase(tray.begin() + 1, tray.end());
    draw_tray();
  }
  // The host asks from the right of the board, and from its left for the
  // last column, where nothing in the tray stands.
  if (column == digit_count) {
    host_enters(true, host_row);
    say(column_request());
    tail(true, 3);
  } else if (column == 1) {
    erase_right_host(host_row);
    tail(true, 0);
    host_enters(false, host_row);
    say(column_request());
    tail(false, 3);
  } else {
    say(column_request());
  }
  mark(top, x, 85);
  mark(bottom, x, 107);
  right_digit = digit_of(number_texts[1], column);

  // The first try: right is praised; wrong gets a hint and a second try,
  // and a second wrong digit is explained and put right.
  ASK_DIGIT();
  if (digit_value == right_digit) {
    first_try_count += 1;
    progress.fact_right_first_time(column_fact());
    praise();
  } else {
    problem_right_first_time = false;
    progress.fact_missed(column_fact());
    GIVE_HINT();
    ASK_DIGIT();
    host_stands();
    if (digit_value == right_digit) {
      praise();
    } else {
      EXPLAIN_COLUMN();
    }
  }

  if (carry_marks[column] == 1) CARRY_THE_ONE();
  unmark(top, x, 85);
  unmark(bottom, x, 107);
}

void Activity::ASK_DIGIT() {
  const int x = column_x(column);
  cursor_bar(x, x + 22);
  // Keys typed while the host spoke or things moved answer nothing.
  rt_.clear_keys();
  read_answer();
  answer_count += 1;
  fill_black(x, 152, x + 22, 155);
  put_big_digit(digit_value, x, 135);
}

void Activity::GIVE_HINT() {
  const int x = column_x(column);
  host_points();
  const std::array<std::string, 2> hint = hint_for(digit_value);
  say(hint[0], hint[1]);
  // The wrong digit stands a moment under the hint, then its place is free.
  pause_for(1);
  fill_black(x, 135, x + 20, 153);
}

void Activity::EXPLAIN_COLUMN() {
  const int x = column_x(column);
  host_points();
  say(column_sum_text());
  WAIT_UNTIL_READ();
  fill_black(x, 135, x + 20, 153);
  SHORT_PAUSE();
  put_big_digit(right_digit, x, 135);
  SHORT_PAUSE();
  host_stands();
}

void Activity::CARRY_THE_ONE() {
  // The parts the column adds up to stand beside the board while the child
  // thinks about what is carried.
  SHOW_COLUMN_BLOCKS();
  say("What do you carry?");
  // A red box where the carried digit goes; the digit covers it.
  const int x = column_x(column - 1) + 3;
  rt_.line(x + 1, 72, x + 12, 85, 2, LineStyle::box);
  rt_.clear_keys();
  READ_DIGIT_KEY();
  carry_key = key_digit;
  put_small_digit(carry_key, x, 72);
  host_points();
  if (carry_key != 1) {
    // The host shows what is carried.
    problem_right_first_time = false;
    say("Carry the 1.");
    pause_for(1);
    put_small_digit(1, x, 72);
  }
  // Ten of the parts join while the host says why.
  const std::array<std::string, 2> sentence = place_value_sentence();
  say(sentence[0], sentence[1]);
  JOIN_BLOCKS();
  WAIT_UNTIL_READ();
  carry_shown = true;
  host_stands();
}

}  // namespace zub::blokkit
