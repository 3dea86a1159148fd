// The character and scan codes the PC BIOS keyboard service reports for the
// keys of a US keyboard.
#include "zub/platform/keys.h"

#include <array>
#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

#include "zub/platform/utf8.h"

namespace zub::platform {
namespace {

// One key of the main block: the character it types without Shift, the one
// it types with Shift, and its scan code.
struct KeyCap {
  char plain;
  char shifted;
  std::uint8_t scan;
};

constexpr std::array<KeyCap, 47> kKeyCaps{{
    // Top row.
    {'`', '~', 0x29},
    {'1', '!', 0x02},
    {'2', '@', 0x03},
    {'3', '#', 0x04},
    {'4', '$', 0x05},
    {'5', '%', 0x06},
    {'6', '^', 0x07},
    {'7', '&', 0x08},
    {'8', '*', 0x09},
    {'9', '(', 0x0A},
    {'0', ')', 0x0B},
    {'-', '_', 0x0C},
    {'=', '+', 0x0D},
    // Second row.
    {'q', 'Q', 0x10},
    {'w', 'W', 0x11},
    {'e', 'E', 0x12},
    {'r', 'R', 0x13},
    {'t', 'T', 0x14},
    {'y', 'Y', 0x15},
    {'u', 'U', 0x16},
    {'i', 'I', 0x17},
    {'o', 'O', 0x18},
    {'p', 'P', 0x19},
    {'[', '{', 0x1A},
    {']', '}', 0x1B},
    // Home row.
    {'a', 'A', 0x1E},
    {'s', 'S', 0x1F},
    {'d', 'D', 0x20},
    {'f', 'F', 0x21},
    {'g', 'G', 0x22},
    {'h', 'H', 0x23},
    {'j', 'J', 0x24},
    {'k', 'K', 0x25},
    {'l', 'L', 0x26},
    {';', ':', 0x27},
    {'\'', '"', 0x28},
    {'\\', '|', 0x2B},
    // Bottom row.
    {'z', 'Z', 0x2C},
    {'x', 'X', 0x2D},
    {'c', 'C', 0x2E},
    {'v', 'V', 0x2F},
    {'b', 'B', 0x30},
    {'n', 'N', 0x31},
    {'m', 'M', 0x32},
    {',', '<', 0x33},
    {'.', '>', 0x34},
    {'/', '?', 0x35},
}};

// Keypad scan codes of the digits 0 to 9.
constexpr std::array<std::uint8_t, 10> kKeypadScan{0x52, 0x4F, 0x50, 0x51, 0x4B,
                                                   0x4C, 0x4D, 0x47, 0x48, 0x49};

// The plain letters for U+00C0 ... U+017F (Latin-1 letters and Latin
// Extended-A); "?" for the two signs among them (U+00D7, U+00F7).
constexpr char32_t kFirstLatinLetter = 0xC0;
constexpr std::array<std::string_view, 0x180 - 0xC0> kPlainLetters{{
    "A", "A", "A", "A", "A", "A", "AE", "C", "E", "E", "E", "E", "I", "I", "I", "I",  // U+00C0
    "D", "N", "O", "O", "O", "O", "O", "?", "O", "U", "U", "U", "U", "Y", "TH", "ss",  // U+00D0
    "a", "a", "a", "a", "a", "a", "ae", "c", "e", "e", "e", "e", "i", "i", "i", "i",  // U+00E0
    "d", "n", "o", "o", "o", "o", "o", "?", "o", "u", "u", "u", "u", "y", "th", "y",  // U+00F0
    "A", "a", "A", "a", "A", "a", "C", "c", "C", "c", "C", "c", "C", "c", "D", "d",  // U+0100
    "D", "d", "E", "e", "E", "e", "E", "e", "E", "e", "E", "e", "G", "g", "G", "g",  // U+0110
    "G", "g", "G", "g", "H", "h", "H", "h", "I", "i", "I", "i", "I", "i", "I", "i",  // U+0120
    "I", "i", "IJ", "ij", "J", "j", "K", "k", "k", "L", "l", "L", "l", "L", "l", "L",  // U+0130
    "l", "L", "l", "N", "n", "N", "n", "N", "n", "n", "N", "n", "O", "o", "O", "o",  // U+0140
    "O", "o", "OE", "oe", "R", "r", "R", "r", "R", "r", "S", "s", "S", "s", "S", "s",  // U+0150
    "S", "s", "T", "t", "T", "t", "T", "t", "U", "u", "U", "u", "U", "u", "U", "u",  // U+0160
    "U", "u", "U", "u", "W", "w", "Y", "y", "Y", "Z", "z", "Z", "z", "Z", "z", "s",  // U+0170
}};

}  // namespace

std::optional<Key> key_for_char(char c) {
  if (c == ' ') return keys::kSpace;
  for (const KeyCap& cap : kKeyCaps) {
    if (c == cap.plain || c == cap.shifted) {
      return Key{static_cast<std::uint8_t>(c), cap.scan};
    }
  }
  return std::nullopt;
}

std::string typeable_text(std::string_view utf8) {
  std::string out;
  std::size_t i = 0;
  while (i < utf8.size()) {
    const std::optional<CodePoint> decoded = decode_utf8(utf8, i);
    if (!decoded) {
      // A broken sequence: its first byte is passed over.
      out += '?';
      ++i;
      continue;
    }
    i += decoded->length;
    const char32_t cp = decoded->value;
    if (cp < 0x20 || cp == 0x7F) {
      continue;
    } else if (cp < 0x7F) {
      out += static_cast<char>(cp);
    } else if (cp >= kFirstLatinLetter && cp - kFirstLatinLetter < kPlainLetters.size()) {
      out += kPlainLetters[cp - kFirstLatinLetter];
    } else {
      out += '?';
    }
  }
  return out;
}

Key keypad_digit(int digit) {
  if (digit < 0 || digit > 9) throw std::out_of_range("keypad_digit: not a digit");
  const auto index = static_cast<std::size_t>(digit);
  return Key{static_cast<std::uint8_t>('0' + digit), kKeypadScan[index]};
}

}  // namespace zub::platform
