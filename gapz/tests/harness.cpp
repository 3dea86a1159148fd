/*
 * Sets up one chosen subtraction problem and has the activity work just that one, without the
 * title questions or a random draw. The lesson screen is drawn first, then the problem's numbers,
 * texts and borrow marks go into the activity's fields, and the plain or borrowing routine runs on
 * them. A program exit on the way comes back as a status instead of leaving the test as an
 * exception.
 */
#include "harness.h"

namespace zub::gapz::testing {

// ---- Problems --------------------------------------------------------------------

void set_problem(Activity& activity, int digit_count, Problem problem) {
  activity.digit_count = digit_count;
  activity.numbers[1] = problem.minuend - problem.subtrahend;
  activity.numbers[2] = problem.subtrahend;
  activity.numbers[3] = problem.minuend;
  for (int i = 1; i <= 3; ++i) activity.number_texts[i] = std::to_string(activity.numbers[i]);
  // Borrows of the written subtraction, column by column from the right.
  int borrow = 0;
  int m = problem.minuend;
  int s = problem.subtrahend;
  // No borrow enters from the right of the ones column, so that slot is emptied and keeps nothing
  // from an earlier problem.
  activity.borrow_marks[static_cast<std::size_t>(digit_count) + 1].clear();
  for (int c = digit_count; c >= 1; --c) {
    const int md = m % 10;
    const int sd = s % 10;
    // With a minuend digit of 0 and a borrow pending, the left side is -1, so the borrow passes
    // on: 503 - 117 gives 1, 1, 0 from the right.
    const int next = (md - borrow < sd) ? 1 : 0;
    activity.borrow_marks[static_cast<std::size_t>(c)] = std::to_string(next);
    activity.minuend_digits[static_cast<std::size_t>(c)] = md;
    borrow = next;
    m /= 10;
    s /= 10;
  }
}

// ---- Runs ------------------------------------------------------------------------

LessonRun::LessonRun(std::vector<Step> steps, std::optional<std::string> out_dat, std::uint32_t start_seconds,
                     bool capture)
    : RunOf("gapz", std::move(steps), std::move(out_dat), start_seconds, capture) {}

std::optional<int> LessonRun::work(int digit_count, Problem problem, bool borrowing,
                                   const std::function<void(Activity&)>& prepare) {
  try {
    Services& rt = *services;
    Activity& a = *activity;
    activity::testing::open_lesson_screen(rt, a);
    a.PREPARE_SCREEN();
    rt.locate(3, 5);
    rt.print("Gapzo");
    a.DRAW_TITLE_FRAME();
    a.clear_row = 6;
    a.CLEAR_FROM_ROW();
    a.DRAW_SCORE_BOX();
    // The lesson's last key was the answer to the borrowing question.
    a.key.assign(1, borrowing ? 'y' : 'n');
    a.borrowing_answer = a.key;
    set_problem(a, digit_count, problem);
    // Runs after set_problem, so it can override what that stored; an empty function would throw
    // if called.
    if (prepare) prepare(a);
    if (borrowing) {
      a.WORK_BORROWING_PROBLEM();
    } else {
      a.WORK_PLAIN_PROBLEM();
    }
  } catch (const platform::ProgramExit& e) {
    return e.status;
  }
  return std::nullopt;
}

// ---- Golden screens ----------------------------------------------------------------

::testing::AssertionResult matches_golden(const Screen& screen, const std::string& name) {
  return test_support::matches_golden(screen, ZUB_GAPZ_GOLDEN_DIR, name);
}

}  // namespace zub::gapz::testing
