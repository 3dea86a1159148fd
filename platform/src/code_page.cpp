#include "zub/platform/code_page.h"

#include <algorithm>
#include <array>

#include "zub/platform/utf8.h"

namespace zub::platform {
namespace {

// The characters of the upper half, codes 80h to FFh.
constexpr std::array<char16_t, 128> kUpperHalf{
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

void append_utf8(std::string& out, char32_t cp) {
  if (cp < 0x80) {
    out += static_cast<char>(cp);
  } else if (cp < 0x800) {
    out += static_cast<char>(0xC0 | (cp >> 6));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else {
    out += static_cast<char>(0xE0 | (cp >> 12));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  }
}

}  // namespace

std::string code_page_to_utf8(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (const char ch : text) {
    const auto c = static_cast<unsigned char>(ch);
    append_utf8(out, c < 0x80 ? char32_t{c} : char32_t{kUpperHalf[c - 0x80]});
  }
  return out;
}

std::optional<std::uint8_t> code_page_letter(char32_t letter) {
  for (std::size_t i = 0; i < kUpperHalf.size(); ++i) {
    const auto code = static_cast<std::uint8_t>(0x80 + i);
    if (kUpperHalf[i] == letter && code_page_accented_letter(code)) return code;
  }
  return std::nullopt;
}

std::string utf8_to_code_page(std::string_view utf8) {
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
    } else if (const std::optional<std::uint8_t> code = code_page_letter(cp)) {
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

std::uint8_t code_page_upper(std::uint8_t c) {
  if (c >= 'a' && c <= 'z') return static_cast<std::uint8_t>(c - 'a' + 'A');
  for (const CasePair& pair : kCasePairs)
    if (c == pair.lower) return pair.upper;
  return c;
}

std::uint8_t code_page_lower(std::uint8_t c) {
  if (c >= 'A' && c <= 'Z') return static_cast<std::uint8_t>(c - 'A' + 'a');
  for (const CasePair& pair : kCasePairs)
    if (c == pair.upper) return pair.lower;
  return c;
}

}  // namespace zub::platform
