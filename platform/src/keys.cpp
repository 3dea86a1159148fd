// The character and scan codes the PC BIOS keyboard service reports for the
// keys of a US keyboard.
#include "zub/platform/keys.h"

#include <array>
#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

#include "zub/platform/code_page.h"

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

}  // namespace

std::optional<Key> key_for_char(char c) {
  if (c == ' ') return keys::kSpace;
  // An accented letter comes as a keyboard of its country (or Alt and the
  // keypad) types it; the programs look at its character code only.
  if (cp437_accented_letter(static_cast<std::uint8_t>(c))) return Key{static_cast<std::uint8_t>(c), 0};
  for (const KeyCap& cap : kKeyCaps) {
    if (c == cap.plain || c == cap.shifted) {
      return Key{static_cast<std::uint8_t>(c), cap.scan};
    }
  }
  return std::nullopt;
}

std::string typeable_text(std::string_view utf8) {
  std::string out = utf8_to_cp437(utf8);
  std::erase_if(out, [](char c) { return static_cast<unsigned char>(c) < 0x20 || c == 0x7F; });
  return out;
}

Key keypad_digit(int digit) {
  if (digit < 0 || digit > 9) throw std::out_of_range("keypad_digit: not a digit");
  const auto index = static_cast<std::size_t>(digit);
  return Key{static_cast<std::uint8_t>('0' + digit), kKeypadScan[index]};
}

}  // namespace zub::platform
