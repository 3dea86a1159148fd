#include "zub/platform/code_page.h"

#include <algorithm>
#include <array>

#include "zub/platform/utf8.h"

namespace zub::platform {
namespace {

// Lower and upper case of the pairs of the upper half.
struct CasePair {
  std::uint8_t lower;
  std::uint8_t upper;
};
constexpr std::array<CasePair, 8> kCasePairs{{
    {0x87, 0x80},  // ç Ç
    {0x81, 0x9A},  // ü Ü
    {0x82, 0x90},  // é É
    {0x84, 0x8E},  // ä Ä
    {0x86, 0x8F},  // å Å
    {0x91, 0x92},  // æ Æ
    {0x94, 0x99},  // ö Ö
    {0xA4, 0xA5},  // ñ Ñ
}};

// The nearest plain letters for U+00C0 ... U+017F (Latin-1 letters and
// Latin Extended-A) that the code page lacks; "?" for the two signs among
// them (U+00D7, U+00F7).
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

// Letters whose nearest letter in the code page is an accented one: the
// Hungarian double acute is nearer the diaeresis than no accent at all.
struct NearLetter {
  char32_t letter;
  std::uint8_t code;
};
constexpr std::array<NearLetter, 4> kNearLetters{{
    {0x0150, 0x99},  // Ő Ö
    {0x0151, 0x94},  // ő ö
    {0x0170, 0x9A},  // Ű Ü
    {0x0171, 0x81},  // ű ü
}};

}  // namespace

std::optional<std::uint8_t> cp437_letter(char32_t letter) {
  for (std::size_t i = 0; i < kCp437UpperHalf.size(); ++i) {
    const auto code = static_cast<std::uint8_t>(0x80 + i);
    if (kCp437UpperHalf[i] == letter && cp437_accented_letter(code)) return code;
  }
  return std::nullopt;
}

std::string utf8_to_cp437(std::string_view utf8) {
  std::string out;
  out.reserve(utf8.size());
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
    const auto near = std::find_if(kNearLetters.begin(), kNearLetters.end(),
                                   [&](const NearLetter& n) { return n.letter == cp; });
    if (cp < 0x80) {
      out += static_cast<char>(cp);
    } else if (const std::optional<std::uint8_t> code = cp437_letter(cp)) {
      out += static_cast<char>(*code);
    } else if (near != kNearLetters.end()) {
      out += static_cast<char>(near->code);
    } else if (cp >= kFirstLatinLetter && cp - kFirstLatinLetter < kPlainLetters.size()) {
      out += kPlainLetters[cp - kFirstLatinLetter];
    } else {
      out += '?';
    }
  }
  return out;
}

std::uint8_t cp437_upper(std::uint8_t c) {
  if (c >= 'a' && c <= 'z') return static_cast<std::uint8_t>(c - 'a' + 'A');
  for (const CasePair& pair : kCasePairs)
    if (c == pair.lower) return pair.upper;
  return c;
}

std::uint8_t cp437_lower(std::uint8_t c) {
  if (c >= 'A' && c <= 'Z') return static_cast<std::uint8_t>(c - 'A' + 'a');
  for (const CasePair& pair : kCasePairs)
    if (c == pair.upper) return pair.lower;
  return c;
}

}  // namespace zub::platform
