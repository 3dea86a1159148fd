// What the page says the person did (zub/platform/web_page.h), as the PC's
// keyboard gives it: the keys the window gives for the same keys.
#pragma once

#include <string_view>
#include <vector>

#include "zub/platform/keys.h"

namespace zub::platform {

// The keys of a character typed (kZubPageText: its UTF-8, letters beyond
// ASCII as their nearest plain letters) or of a key by the browser's name
// (kZubPageKey: "Enter", "ArrowUp", "F1", "Home", with "Ctrl+", "Alt+" and
// "Shift+" before it when held; "Numpad7" for a keypad key that types, with
// Num Lock on).  Nothing for a key the PC keyboard did not have.
std::vector<Key> keys_of_page_input(int kind, std::string_view text);

}  // namespace zub::platform
