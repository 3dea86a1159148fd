// Keys as the PC BIOS reports them: a character code and a scan code.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace zub::platform {

struct Key {
  std::uint8_t ascii = 0;  // character code; 0 for an extended key
  std::uint8_t scan = 0;   // scan code
  friend bool operator==(const Key&, const Key&) = default;
};

namespace keys {
inline constexpr Key kEnter{13, 0x1C};
inline constexpr Key kEsc{27, 0x01};
inline constexpr Key kBackspace{8, 0x0E};
inline constexpr Key kTab{9, 0x0F};
inline constexpr Key kSpace{32, 0x39};
inline constexpr Key kUp{0, 0x48};
inline constexpr Key kDown{0, 0x50};
inline constexpr Key kLeft{0, 0x4B};
inline constexpr Key kRight{0, 0x4D};
inline constexpr Key kCtrlC{3, 0x2E};
// F1 ... F10 are {0, 0x3B} ... {0, 0x44}.
inline constexpr Key function_key(int n) { return Key{0, static_cast<std::uint8_t>(0x3A + n)}; }
}  // namespace keys

// The key that typing the character c gives on a PC keyboard: printable
// ASCII as a US keyboard types it (with Shift where needed), and the
// accented letters of the PC's code page (437) with scan code 0, as Alt and
// the keypad type them; nullopt for other codes.
std::optional<Key> key_for_char(char c);

// Text typed on the host (UTF-8) as the characters a PC keyboard types, in
// the PC's code page (code_page.h): printable ASCII as it stands, the code
// page's letters as themselves ("\u00EB" the code 89h), other Latin letters
// as the nearest ones it has ("\u0142" l, "\u00C6" the code 92h, "\u0152"
// OE), which the programs' fonts draw; every other character (or a broken
// UTF-8 sequence) as "?", so that nothing typed vanishes unseen.  Control
// characters are left out: they come as keys of their own.
std::string typeable_text(std::string_view utf8);

// A keypad digit (0-9) with Num Lock on: the digit and the keypad scan code.
Key keypad_digit(int digit);

}  // namespace zub::platform
