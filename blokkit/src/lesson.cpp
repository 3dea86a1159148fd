// The lesson: title screen, the two option questions, and the endless cycle
// of problems.
#include "zub/blokkit/activity.h"

namespace zub::blokkit {

void Activity::RUN_LESSON() {
  // Title screen: the title in its frame, the host, the greeting.
  PREPARE_SCREEN();
  if (blocks_loaded == 0) LOAD_BLOCK_IMAGES();
  show_title_screen("Blokkit");

  // Option questions: 2 or 3 digits, then carrying or not.
  ask_lesson_options();
  carrying_answer = key;
  NAME_LESSON("carrying", carrying_lesson());

  // Start of the lesson: the title stays, the rest goes.
  clear_row = 6;
  CLEAR_FROM_ROW();
  DRAW_SCORE_BOX();

  // Every column answered counts once: the second result is the number of
  // digits typed.
  problem_weight = 1;
  host_row = carrying_lesson() ? 80 : 90;
  if (carrying_lesson()) {
    NEW_CARRYING_PROBLEM();
  } else {
    NEW_PLAIN_PROBLEM();
  }
  for (;;) {
    WORK_ADDITION_PROBLEM();
    // The next problem is drawn before the prompt.
    if (carrying_lesson()) {
      NEW_CARRYING_PROBLEM();
    } else {
      NEW_PLAIN_PROBLEM();
    }
    CONTINUE_OR_QUIT();
    clear_row = 6;
    CLEAR_FROM_ROW();
  }
}

bool Activity::carrying_lesson() const { return carrying_answer == "y" || carrying_answer == "Y"; }

}  // namespace zub::blokkit
