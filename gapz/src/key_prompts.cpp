// Single-key prompts: every answer of the child is one key, without Enter.
#include "zub/gapz/activity.h"

namespace zub::gapz {

void Activity::WAIT_KEY() {
  key.clear();
  while (key.empty()) key = rt_.inkey();
}

void Activity::ASK_YES_NO() {
  for (;;) {
    WAIT_KEY();
    if (key == "Y" || key == "y" || key == "N" || key == "n") {
      rt_.print(key);
      return;
    }
  }
}

void Activity::READ_DIGIT_KEY() {
  for (;;) {
    WAIT_KEY();
    // Keys that come as two characters start with code 0 and sort before
    // "0"; only a digit sorts between "0" and "9".
    if (key >= "0" && key <= "9") {
      key_digit = key[0] - '0';
      return;
    }
  }
}

void Activity::ASK_TWO_OR_THREE() {
  for (;;) {
    WAIT_KEY();
    if (key == "2" || key == "3") {
      digit_count = key[0] - '0';
      return;
    }
  }
}

}  // namespace zub::gapz
