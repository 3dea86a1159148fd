/*
 * Turns a name into a key that is equal for spellings that differ only in case, accents or blanks.
 * It goes through the name once, a UTF-8 character at a time, and takes marked letters from a
 * table. The key is for comparing, not for showing.
 */
#include "zub/report/names.h"

#include <array>
#include <optional>

#include "zub/platform/utf8.h"

namespace zub::report {

namespace {

// The base letters of U+00C0 to U+017F in lower case; empty for the two
// signs among them (× and ÷), which stay.
constexpr char32_t kFirstFolded = 0xC0;
// Indexed by code point less 0xC0: "ë", U+00EB, is entry 43, "e". A missing or extra entry would
// shift all those after it.
constexpr std::array<std::string_view, 0x180 - kFirstFolded> kBaseLetters{
    "a", "a", "a", "a", "a", "a", "ae", "c", "e", "e", "e", "e", "i", "i", "i", "i",  // U+00C0
    "d", "n", "o", "o", "o", "o", "o", "", "o", "u", "u", "u", "u", "y", "th", "ss",  // U+00D0
    "a", "a", "a", "a", "a", "a", "ae", "c", "e", "e", "e", "e", "i", "i", "i", "i",  // U+00E0
    "d", "n", "o", "o", "o", "o", "o", "", "o", "u", "u", "u", "u", "y", "th", "y",   // U+00F0
    "a", "a", "a", "a", "a", "a", "c", "c", "c", "c", "c", "c", "c", "c", "d", "d",   // U+0100
    "d", "d", "e", "e", "e", "e", "e", "e", "e", "e", "e", "e", "g", "g", "g", "g",   // U+0110
    "g", "g", "g", "g", "h", "h", "h", "h", "i", "i", "i", "i", "i", "i", "i", "i",   // U+0120
    "i", "i", "ij", "ij", "j", "j", "k", "k", "k", "l", "l", "l", "l", "l", "l", "l", // U+0130
    "l", "l", "l", "n", "n", "n", "n", "n", "n", "n", "n", "n", "o", "o", "o", "o",   // U+0140
    "o", "o", "oe", "oe", "r", "r", "r", "r", "r", "r", "s", "s", "s", "s", "s", "s", // U+0150
    "s", "s", "t", "t", "t", "t", "t", "t", "u", "u", "u", "u", "u", "u", "u", "u",   // U+0160
    "u", "u", "u", "u", "w", "w", "y", "y", "y", "z", "z", "z", "z", "z", "z", "s",   // U+0170
};

constexpr char32_t kNoBreakSpace = 0xA0;

}  // namespace

std::string folded_name(std::string_view name) {
  std::string out;
  bool blank = false;
  for (std::size_t at = 0; at < name.size();) {
    const std::optional<platform::CodePoint> c = platform::decode_utf8(name, at);
    // A byte that does not decode is taken alone, so the loop moves on and the byte is copied
    // unchanged.
    const std::string_view bytes = name.substr(at, c ? c->length : 1);
    at += bytes.size();
    if (c && (c->value == ' ' || c->value == '\t' || c->value == kNoBreakSpace)) {
      // A blank is only noted here and written before the next character, so blanks at the start
      // and end vanish and a run gives one: " Zoë \t Müller " becomes "zoe muller".
      blank = !out.empty();
      continue;
    }
    if (blank) out += ' ';
    blank = false;
    if (c && c->value >= 'A' && c->value <= 'Z')
      out += static_cast<char>(c->value - 'A' + 'a');
    else if (c && c->value >= kFirstFolded && c->value - kFirstFolded < kBaseLetters.size() &&
             !kBaseLetters[c->value - kFirstFolded].empty())
      out += kBaseLetters[c->value - kFirstFolded];
    else
      out += bytes;
  }
  return out;
}

}  // namespace zub::report
