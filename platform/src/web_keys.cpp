/*
 * Translates the page's input into BIOS keys, a character code with a scan code. Text becomes a
 * key per character that has one. A key press has its modifiers split off and is then tried as
 * Ctrl with a letter, as a keypad key and as a named key, in that order. Input that matches
 * nothing gives an empty list.
 */
#include "web_keys.h"

#include <array>
#include <cctype>
#include <optional>
#include <utility>

#include "zub/platform/web_page.h"

namespace zub::platform {

namespace {

// Character code 0 tells the program to look at the scan code instead.
constexpr Key extended(std::uint8_t scan) { return Key{0, scan}; }

struct Held {
  bool ctrl = false;
  bool alt = false;
  bool shift = false;
};

// "Ctrl+Shift+F1": the modifiers held, and the key's name.
std::pair<Held, std::string_view> modifiers(std::string_view name) {
  Held held;
  while (true) {
    // The size test leaves at least one character as the key's name: "Ctrl++" is Ctrl with "+",
    // while "Ctrl+" alone is not split. The loop accepts the modifiers in any order. The name
    // returned still points into the caller's text.
    if (name.starts_with("Ctrl+") && name.size() > 5) {
      held.ctrl = true;
      name.remove_prefix(5);
    } else if (name.starts_with("Alt+") && name.size() > 4) {
      held.alt = true;
      name.remove_prefix(4);
    } else if (name.starts_with("Shift+") && name.size() > 6) {
      held.shift = true;
      name.remove_prefix(6);
    } else {
      return {held, name};
    }
  }
}

// Keys that carry no text, as the BIOS reports them.
std::optional<Key> named_key(std::string_view name, const Held& held) {
  if (name.size() >= 2 && name[0] == 'F') {
    int n = 0;
    // 100 marks a bad number and sticks: "F1x" goes from 1 to 100 and fails the range check, as
    // F12 does with 12.
    for (const char c : name.substr(1)) n = c >= '0' && c <= '9' && n < 100 ? n * 10 + (c - '0') : 100;
    if (n < 1 || n > 10) return std::nullopt;
    // Shift, Ctrl and Alt with F1..F10 have scan codes of their own.
    const int offset = held.alt ? 0x2D : held.ctrl ? 0x23 : held.shift ? 0x19 : 0;
    // F1's scan code 3Bh becomes 54h with Shift, 5Eh with Ctrl and 68h with Alt. Alt wins over
    // Ctrl, and Ctrl over Shift.
    return extended(static_cast<std::uint8_t>(keys::function_key(n).scan + offset));
  }
  static constexpr std::array<std::pair<std::string_view, Key>, 14> kKeys{{
      {"Enter", keys::kEnter},
      {"Escape", keys::kEsc},
      {"Backspace", keys::kBackspace},
      {"Tab", keys::kTab},
      {"ArrowUp", keys::kUp},
      {"ArrowDown", keys::kDown},
      {"ArrowLeft", keys::kLeft},
      {"ArrowRight", keys::kRight},
      {"Home", extended(0x47)},
      {"End", extended(0x4F)},
      {"PageUp", extended(0x49)},
      {"PageDown", extended(0x51)},
      {"Insert", extended(0x52)},
      {"Delete", extended(0x53)},
  }};
  for (const auto& [known, key] : kKeys) {
    if (name != known) continue;
    // Tab is the one key in this table that a modifier changes; Ctrl+Home, for instance, gives
    // plain Home.
    if (key == keys::kTab && held.shift) return extended(0x0F);
    return key;
  }
  return std::nullopt;
}

// A keypad key that types (Num Lock on): its character with the keypad's
// own scan code.
std::optional<Key> keypad_key(std::string_view name) {
  if (!name.starts_with("Numpad")) return std::nullopt;
  name.remove_prefix(6);
  if (name.size() == 1 && name[0] >= '0' && name[0] <= '9') return keypad_digit(name[0] - '0');
  static constexpr std::array<std::pair<std::string_view, Key>, 6> kKeypad{{
      {"Decimal", Key{'.', 0x53}},
      {"Add", Key{'+', 0x4E}},
      {"Subtract", Key{'-', 0x4A}},
      {"Multiply", Key{'*', 0x37}},
      {"Divide", Key{'/', 0x35}},
      {"Enter", keys::kEnter},
  }};
  for (const auto& [known, key] : kKeypad)
    if (name == known) return key;
  return std::nullopt;
}

}  // namespace

std::vector<Key> keys_of_page_input(int kind, std::string_view text) {
  std::vector<Key> out;
  if (kind == kZubPageText) {
    for (const char c : typeable_text(text))
      if (const auto key = key_for_char(c)) out.push_back(*key);
    return out;
  }
  if (kind != kZubPageKey) return out;
  const auto [held, name] = modifiers(text);
  // With Alt held too, a letter falls through to the lookups below, which know no single letters,
  // so it gives no key. The cast is needed because isalpha() is undefined for negative values.
  if (held.ctrl && !held.alt && name.size() == 1 && std::isalpha(static_cast<unsigned char>(name[0]))) {
    // Ctrl with a letter (with Shift too): control codes 1..26 with the
    // letter's scan code.
    const char letter = static_cast<char>(std::tolower(static_cast<unsigned char>(name[0])));
    if (letter == 'c') {
      out.push_back(keys::kCtrlC);
    } else if (const auto key = key_for_char(letter)) {
      // "Ctrl+Shift+D" is lowered to 'd' and gives code 4 with the scan code of D.
      out.push_back(Key{static_cast<std::uint8_t>(letter - 'a' + 1), key->scan});
    }
    return out;
  }
  // The modifiers play no part for keypad keys: "Ctrl+Numpad5" gives the same key as "Numpad5".
  if (const auto key = keypad_key(name)) {
    out.push_back(*key);
  } else if (const auto named = named_key(name, held)) {
    out.push_back(*named);
  }
  return out;
}

}  // namespace zub::platform
