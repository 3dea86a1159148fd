// The lesson: title screen, the two option questions, and the endless cycle
// of problems.
#include "zub/gapz/activity.h"

namespace zub::gapz {

void Activity::RUN_LESSON() {
  // Title screen.
  PREPARE_SCREEN();
  rt_.locate(3, 5);
  rt_.print("Gapzo");
  DRAW_TITLE_FRAME();
  rt_.put_image(260, 65, pose_right_a, PutAction::xor_);
  rt_.locate(8, 2);
  rt_.print("OK, " + child_name + ", let's get started!");

  // Option questions.
  rt_.locate(15, 2);
  rt_.print("Shall I give you 2 or 3 digit");
  rt_.locate(16, 2);
  rt_.print("numbers? ", false);
  ASK_TWO_OR_THREE();
  rt_.locate(18, 2);
  rt_.print("Do you want problems with");
  rt_.locate(19, 2);
  rt_.print("carrying? (Y/N) ", false);
  ASK_YES_NO();
  borrowing_answer = key;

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
