// Single-key prompts: every answer of the child is one key, without Enter.
#include "zub/activity/kit.h"

namespace zub::activity {

void Kit::WAIT_KEY() {
  key.clear();
  key = rt_.wait_key();
}

void Kit::ASK_YES_NO() {
  for (;;) {
    WAIT_KEY();
    if (key == "Y" || key == "y" || key == "N" || key == "n") {
      rt_.print(key);
      return;
    }
  }
}

void Kit::READ_DIGIT_KEY() {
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

void Kit::ASK_TWO_OR_THREE() {
  for (;;) {
    WAIT_KEY();
    if (key == "2" || key == "3") {
      digit_count = key[0] - '0';
      return;
    }
  }
}

}  // namespace zub::activity
