// The lesson: title screen, the two option questions, and the endless cycle
// of problems.
#include "zub/gapz/activity.h"

namespace zub::gapz {

void Activity::RUN_LESSON() {
  // Title screen: the title in its frame, the host, the greeting.
  PREPARE_SCREEN();
  show_title_screen("Gapzo");

  // Option questions: 2 or 3 digits, then borrowing ("carrying") or not.
  ask_lesson_options();
  borrowing_answer = key;
  NAME_LESSON("borrowing", borrowing_answer == "y" || borrowing_answer == "Y");

  // Start of the lesson: the title stays, the rest goes.
  clear_row = 6;
  CLEAR_FROM_ROW();
  DRAW_SCORE_BOX();
  plain_cycle();
}

// One problem cycle of a lesson without borrowing, for 2 or 3 digits alike.
// A borrowing lesson passes through its first step once and stays in the
// borrowing cycle.
void Activity::plain_cycle() {
  for (;;) {
    problem_weight = digit_count;
    if (borrowing_answer == "y" || borrowing_answer == "Y") borrowing_cycle();
    problem_weight = 1;
    if (answer_count == 0) NEW_PLAIN_PROBLEM();
    WORK_PLAIN_PROBLEM();
    // The next problem is drawn before the prompt.
    NEW_PLAIN_PROBLEM();
    CONTINUE_OR_QUIT();
    clear_row = 6;
    CLEAR_FROM_ROW();
  }
}

void Activity::borrowing_cycle() {
  for (;;) {
    if (answer_count == 0) NEW_BORROWING_PROBLEM();
    WORK_BORROWING_PROBLEM();
    NEW_BORROWING_PROBLEM();
    CONTINUE_OR_QUIT();
    clear_row = 6;
    CLEAR_FROM_ROW();
  }
}

}  // namespace zub::gapz
