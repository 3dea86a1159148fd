// The PC's character set, code page 437.  Its lower half is ASCII; its upper
// half holds the accented letters of the western European languages (ä ö ü
// é è ê ë à â ç ñ å æ ß ...), some signs, Greek letters and line-drawing
// characters.  The programs keep text, the child's names among it, one byte a
// character in this code page, as a DOS program did; the host speaks UTF-8.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace zub::platform {

// Text in the code page as UTF-8: every byte of the upper half as its
// character, ASCII (control codes too) as it stands.
std::string code_page_to_utf8(std::string_view text);

// The code of a letter the code page holds and the PC's fonts draw (its
// accented Latin letters and ß); nullopt for any other character.
std::optional<std::uint8_t> code_page_letter(char32_t letter);

// Whether a code is one of those letters of the upper half: 80h-9Ah but
// the signs among them, A0h-A5h, and E1h (the sharp s, which doubles as the
// Greek beta).
constexpr bool code_page_accented_letter(std::uint8_t c) {
  return (c >= 0x80 && c <= 0x9A) || (c >= 0xA0 && c <= 0xA5) || c == 0xE1;
}

// UTF-8 text in the code page: ASCII as it stands, the code page's letters
// as themselves, other Latin letters as the nearest letters it has ("ő" ö,
// "ł" l, "Ø" O, "Œ" OE; a capital keeps its case), every other character
// (and a broken UTF-8 sequence) as "?", so that nothing vanishes unseen.
std::string utf8_to_code_page(std::string_view utf8);

// The other case of a letter of the code page, where it has both: a to z
// and A to Z, and the pairs of its upper half (ä Ä, ç Ç, é É, ñ Ñ, ...).
// Any other code stays as it is.
std::uint8_t code_page_upper(std::uint8_t c);
std::uint8_t code_page_lower(std::uint8_t c);

}  // namespace zub::platform
