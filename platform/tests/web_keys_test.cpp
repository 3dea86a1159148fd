// Keys from the page, as the PC keyboard gives them: the same keys as the
// window gives for the same keys pressed.
#include "web_keys.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "zub/platform/web_page.h"

namespace zub::platform {
namespace {

TEST(WebKeys, ThePagesInputsAsThePcKeyboardGivesThem) {
  struct Case {
    int kind;
    std::string text;
    std::vector<Key> keys;
  };
  const Case cases[] = {
      // Characters, with the scan codes of a US keyboard; the letters of
      // the PC's code page as themselves (scan code 0, as Alt and the
      // keypad type them), other letters as the nearest ones it has; what
      // cannot be typed as "?".
      {kZubPageText, "a", {Key{'a', 0x1E}}},
      {kZubPageText, "A", {Key{'A', 0x1E}}},
      {kZubPageText, "7", {Key{'7', 0x08}}},
      {kZubPageText, " ", {keys::kSpace}},
      {kZubPageText, "\u00EB", {Key{0x89, 0}}},
      {kZubPageText, "\u00DF", {Key{0xE1, 0}}},
      {kZubPageText, "\u0142", {Key{'l', 0x26}}},
      {kZubPageText, "\u674E", {Key{'?', 0x35}}},
      // Named keys.
      {kZubPageKey, "Enter", {keys::kEnter}},
      {kZubPageKey, "Escape", {keys::kEsc}},
      {kZubPageKey, "Backspace", {keys::kBackspace}},
      {kZubPageKey, "Tab", {keys::kTab}},
      {kZubPageKey, "Shift+Tab", {Key{0, 0x0F}}},
      {kZubPageKey, "ArrowUp", {keys::kUp}},
      {kZubPageKey, "ArrowRight", {keys::kRight}},
      {kZubPageKey, "Home", {Key{0, 0x47}}},
      {kZubPageKey, "Delete", {Key{0, 0x53}}},
      {kZubPageKey, "F1", {keys::function_key(1)}},
      {kZubPageKey, "F10", {keys::function_key(10)}},
      {kZubPageKey, "Shift+F1", {Key{0, 0x54}}},
      {kZubPageKey, "Ctrl+F2", {Key{0, 0x5F}}},
      {kZubPageKey, "Alt+F10", {Key{0, 0x71}}},
      // Ctrl with a letter: the control code and the letter's scan code.
      {kZubPageKey, "Ctrl+c", {keys::kCtrlC}},
      {kZubPageKey, "Ctrl+a", {Key{1, 0x1E}}},
      {kZubPageKey, "Ctrl+Shift+Z", {Key{26, 0x2C}}},
      // The keypad with Num Lock on: its characters with its scan codes.
      {kZubPageKey, "Numpad7", {Key{'7', 0x47}}},
      {kZubPageKey, "Numpad0", {Key{'0', 0x52}}},
      {kZubPageKey, "NumpadAdd", {Key{'+', 0x4E}}},
      {kZubPageKey, "NumpadEnter", {keys::kEnter}},
      // What the PC keyboard did not have.
      {kZubPageKey, "F11", {}},
      {kZubPageKey, "F0", {}},
      {kZubPageKey, "Meta", {}},
      {kZubPageKey, "Ctrl+", {}},
      {kZubPageKey, "Alt+x", {}},
      {kZubPageBreak, "", {}},
  };
  for (const Case& c : cases) EXPECT_EQ(keys_of_page_input(c.kind, c.text), c.keys) << c.kind << " " << c.text;
}

}  // namespace
}  // namespace zub::platform
