// UTF-8 as text from outside comes in (names typed into files, settings):
// one strict reading for every part that takes it apart.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace zub::platform {

struct CodePoint {
  char32_t value = 0;
  std::size_t length = 0;  // bytes of its sequence, 1 to 4
};

// The code point whose well-formed UTF-8 sequence starts at text[at];
// nullopt when there is none there: a byte that starts no sequence, one cut
// short or broken by a byte that does not continue it, an overlong form, a
// surrogate (U+D800 to U+DFFF) or a value beyond U+10FFFF.  `at` must be
// within the text.
constexpr std::optional<CodePoint> decode_utf8(std::string_view text, std::size_t at) {
  const auto byte = [&](std::size_t k) { return static_cast<unsigned char>(text[k]); };
  const unsigned char first = byte(at);
  if (first < 0x80) return CodePoint{first, 1};
  std::size_t length = 0;
  char32_t value = 0;
  // C0 and C1 could only start overlong forms of ASCII; F5 to FF, values
  // beyond U+10FFFF.
  if (first >= 0xC2 && first <= 0xDF) {
    length = 2;
    value = first & 0x1F;
  } else if (first >= 0xE0 && first <= 0xEF) {
    length = 3;
    value = first & 0x0F;
  } else if (first >= 0xF0 && first <= 0xF4) {
    length = 4;
    value = first & 0x07;
  } else {
    return std::nullopt;
  }
  if (length > text.size() - at) return std::nullopt;
  for (std::size_t k = 1; k < length; ++k) {
    if ((byte(at + k) & 0xC0) != 0x80) return std::nullopt;
    value = (value << 6) | (byte(at + k) & 0x3F);
  }
  const bool overlong = (length == 3 && value < 0x800) || (length == 4 && value < 0x10000);
  if (overlong || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF)) return std::nullopt;
  return CodePoint{value, length};
}

// Appends the UTF-8 sequence of a code point (at most U+10FFFF).
inline void append_utf8(std::string& out, char32_t c) {
  if (c < 0x80) {
    out.push_back(static_cast<char>(c));
  } else if (c < 0x800) {
    out.push_back(static_cast<char>(0xC0 | (c >> 6)));
    out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
  } else if (c < 0x10000) {
    out.push_back(static_cast<char>(0xE0 | (c >> 12)));
    out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
  } else {
    out.push_back(static_cast<char>(0xF0 | (c >> 18)));
    out.push_back(static_cast<char>(0x80 | ((c >> 12) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
  }
}

}  // namespace zub::platform
