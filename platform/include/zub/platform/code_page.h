// The PC's character set, code page 437, and UTF-8: what the programs keep
// in their files and on their screens, and what the host's files and
// windows take.  Its lower half is ASCII; its upper half holds the accented
// letters of the western European languages (ä ö ü é è ê ë à â ç ñ å æ ß
// ...), some signs, Greek letters and line-drawing characters.  The
// programs keep text, the child's names among it, one byte a character in
// this code page, as a DOS program did; the host speaks UTF-8.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "zub/platform/utf8.h"

namespace zub::platform {

// The characters of the upper half, codes 80h to FFh.
inline constexpr std::array<char16_t, 128> kCp437UpperHalf{
    0x00C7, 0x00FC, 0x00E9, 0x00E2, 0x00E4, 0x00E0, 0x00E5, 0x00E7, 0x00EA, 0x00EB, 0x00E8, 0x00EF, 0x00EE,
    0x00EC, 0x00C4, 0x00C5, 0x00C9, 0x00E6, 0x00C6, 0x00F4, 0x00F6, 0x00F2, 0x00FB, 0x00F9, 0x00FF, 0x00D6,
    0x00DC, 0x00A2, 0x00A3, 0x00A5, 0x20A7, 0x0192, 0x00E1, 0x00ED, 0x00F3, 0x00FA, 0x00F1, 0x00D1, 0x00AA,
    0x00BA, 0x00BF, 0x2310, 0x00AC, 0x00BD, 0x00BC, 0x00A1, 0x00AB, 0x00BB, 0x2591, 0x2592, 0x2593, 0x2502,
    0x2524, 0x2561, 0x2562, 0x2556, 0x2555, 0x2563, 0x2551, 0x2557, 0x255D, 0x255C, 0x255B, 0x2510, 0x2514,
    0x2534, 0x252C, 0x251C, 0x2500, 0x253C, 0x255E, 0x255F, 0x255A, 0x2554, 0x2569, 0x2566, 0x2560, 0x2550,
    0x256C, 0x2567, 0x2568, 0x2564, 0x2565, 0x2559, 0x2558, 0x2552, 0x2553, 0x256B, 0x256A, 0x2518, 0x250C,
    0x2588, 0x2584, 0x258C, 0x2590, 0x2580, 0x03B1, 0x00DF, 0x0393, 0x03C0, 0x03A3, 0x03C3, 0x00B5, 0x03C4,
    0x03A6, 0x0398, 0x03A9, 0x03B4, 0x221E, 0x03C6, 0x03B5, 0x2229, 0x2261, 0x00B1, 0x2265, 0x2264, 0x2320,
    0x2321, 0x00F7, 0x2248, 0x00B0, 0x2219, 0x00B7, 0x221A, 0x207F, 0x00B2, 0x25A0, 0x00A0};

// The character of a code: ASCII (control codes too) as it stands, the
// upper half's letters, signs and lines as Unicode has them.
constexpr char32_t cp437_character(std::uint8_t code) {
  return code < 0x80 ? char32_t{code} : char32_t{kCp437UpperHalf[code - 0x80]};
}

// Text in the code page as UTF-8.  Control codes are no part of a name or a
// line of text: each becomes '?'.  (Inline, for the parts that take the
// platform's headers alone.)
inline std::string cp437_to_utf8(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (const char ch : text) {
    const auto c = static_cast<std::uint8_t>(ch);
    if (c < 0x20 || c == 0x7F)
      out += '?';  // control codes are no part of a name
    else
      append_utf8(out, cp437_character(c));
  }
  return out;
}

// The code of a letter the code page holds and the PC's fonts draw (its
// accented Latin letters and ß); nullopt for any other character.
std::optional<std::uint8_t> cp437_letter(char32_t letter);

// Whether a code is one of those letters of the upper half: 80h-9Ah but
// the signs among them, A0h-A5h, and E1h (the sharp s, which doubles as the
// Greek beta).
constexpr bool cp437_accented_letter(std::uint8_t c) {
  return (c >= 0x80 && c <= 0x9A) || (c >= 0xA0 && c <= 0xA5) || c == 0xE1;
}

// UTF-8 text in the code page: ASCII as it stands, the code page's letters
// as themselves, other Latin letters as the nearest letters it has ("ő" ö,
// "ł" l, "Ø" O, "Œ" OE; a capital keeps its case), every other character
// (and a broken UTF-8 sequence) as "?", so that nothing vanishes unseen.
std::string utf8_to_cp437(std::string_view utf8);

// The other case of a letter of the code page, where it has both: a to z
// and A to Z, and the pairs of its upper half (ä Ä, ç Ç, é É, ñ Ñ, ...).
// Any other code stays as it is.
std::uint8_t cp437_upper(std::uint8_t c);
std::uint8_t cp437_lower(std::uint8_t c);

}  // namespace zub::platform
