// The display adapter's 8x8 font and the keyboard's character and scan codes.
#include <gtest/gtest.h>

#include <array>
#include <cctype>
#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "zub/platform/code_page.h"
#include "zub/platform/keys.h"
#include "zub/platform/screen.h"
#include "zub/platform/utf8.h"

namespace {

using zub::platform::font_glyph;
using zub::platform::Key;

bool lit(std::uint8_t code, int x, int y) {
  const auto glyph = font_glyph(code);
  return ((glyph[static_cast<std::size_t>(y)] >> (7 - x)) & 1) != 0;
}

bool row_lit(std::uint8_t code, int y) { return font_glyph(code)[static_cast<std::size_t>(y)] != 0; }

std::string printable_name(int code) { return "'" + std::string(1, static_cast<char>(code)) + "'"; }

// A small colour picture with a four-way flood fill that stops at a border
// colour, as the activity uses it to colour the SCORE box.
class Canvas {
 public:
  Canvas(int width, int height)
      : width_(width), height_(height), pixels_(static_cast<std::size_t>(width * height), 0) {}

  int at(int x, int y) const { return pixels_[index(x, y)]; }
  void set(int x, int y, int colour) { pixels_[index(x, y)] = colour; }

  void draw_text(int left, int top, std::string_view text, int colour) {
    for (std::size_t i = 0; i < text.size(); ++i) {
      for (int y = 0; y < 8; ++y) {
        for (int x = 0; x < 8; ++x) {
          const auto code = static_cast<std::uint8_t>(text[i]);
          set(left + 8 * static_cast<int>(i) + x, top + y, lit(code, x, y) ? colour : 0);
        }
      }
    }
  }

  void outline(int x0, int y0, int x1, int y1, int colour) {
    for (int x = x0; x <= x1; ++x) {
      set(x, y0, colour);
      set(x, y1, colour);
    }
    for (int y = y0; y <= y1; ++y) {
      set(x0, y, colour);
      set(x1, y, colour);
    }
  }

  // Fills the four-connected area around (x, y) that is not of the border
  // colour; returns the pixels it reached.
  std::vector<std::pair<int, int>> fill(int x, int y, int colour, int border) {
    std::vector<std::pair<int, int>> reached;
    std::vector<bool> seen(pixels_.size(), false);
    std::vector<std::pair<int, int>> todo{{x, y}};
    while (!todo.empty()) {
      const auto [px, py] = todo.back();
      todo.pop_back();
      if (px < 0 || py < 0 || px >= width_ || py >= height_) continue;
      if (seen[index(px, py)] || at(px, py) == border) continue;
      seen[index(px, py)] = true;
      set(px, py, colour);
      reached.emplace_back(px, py);
      todo.insert(todo.end(), {{px + 1, py}, {px - 1, py}, {px, py + 1}, {px, py - 1}});
    }
    return reached;
  }

 private:
  std::size_t index(int x, int y) const { return static_cast<std::size_t>(y * width_ + x); }
  int width_;
  int height_;
  std::vector<int> pixels_;
};

// The hole of a letter, filled from a seed: the letter alone is drawn at
// (1, 1) on a dark 10x10 canvas, so that a leak reaches the canvas edge.
std::vector<std::pair<int, int>> fill_hole(char letter, int seed_x, int seed_y) {
  Canvas canvas(10, 10);
  canvas.draw_text(1, 1, std::string(1, letter), 3);
  return canvas.fill(1 + seed_x, 1 + seed_y, 2, 3);
}

TEST(Font, HolesOfRAndOAreClosedAroundTheirFillSeeds) {
  struct Case {
    char letter;
    int seed_x;
    int seed_y;
  };
  for (const Case& c : {Case{'R', 3, 2}, Case{'O', 3, 3}}) {
    SCOPED_TRACE(std::string(1, c.letter));
    ASSERT_FALSE(lit(static_cast<std::uint8_t>(c.letter), c.seed_x, c.seed_y)) << "seed on the stroke";
    const auto hole = fill_hole(c.letter, c.seed_x, c.seed_y);
    ASSERT_FALSE(hole.empty());
    for (const auto& [x, y] : hole) {
      // Inside the glyph's own 7x7 area (canvas 1..7), never in its gap
      // column or row, and never at the canvas edge.
      EXPECT_GE(x, 1);
      EXPECT_LE(x, 7);
      EXPECT_GE(y, 1);
      EXPECT_LE(y, 7);
    }
  }
}

TEST(Font, ScoreCaptionColoursLikeTheScoreBox) {
  // The box outline and the caption in colour 3, then the three fills of
  // colour 2 bounded by colour 3 from the activity's seeds.  Afterwards the
  // whole inside of the box must be red letters-on-red: no dark pixel may
  // be left in a hole that no seed reaches.
  Canvas screen(320, 40);
  screen.outline(248, 6, 305, 38, 3);
  screen.draw_text(256, 8, "SCORE", 3);
  const auto r_hole = screen.fill(283, 10, 2, 3);
  const auto o_hole = screen.fill(275, 11, 2, 3);
  const auto open = screen.fill(292, 20, 2, 3);
  EXPECT_LT(r_hole.size(), 20U);
  EXPECT_LT(o_hole.size(), 20U);
  EXPECT_GT(open.size(), 1000U);
  for (int y = 7; y <= 37; ++y) {
    for (int x = 249; x <= 304; ++x) {
      EXPECT_NE(screen.at(x, y), 0) << "dark pixel left at (" << x << ", " << y << ")";
    }
  }
}

TEST(Font, EveryPrintableGlyphIsDrawnAndDistinct) {
  for (int code = 32; code <= 126; ++code) {
    bool any = false;
    for (int y = 0; y < 8; ++y) any = any || row_lit(static_cast<std::uint8_t>(code), y);
    EXPECT_EQ(any, code != ' ') << printable_name(code);
  }
  for (int a = 33; a <= 126; ++a) {
    for (int b = a + 1; b <= 126; ++b) {
      const auto ga = font_glyph(static_cast<std::uint8_t>(a));
      const auto gb = font_glyph(static_cast<std::uint8_t>(b));
      EXPECT_FALSE(std::equal(ga.begin(), ga.end(), gb.begin()))
          << printable_name(a) << " looks like " << printable_name(b);
    }
  }
}

TEST(Font, CodesOutsidePrintableAsciiAndTheCodePagesLettersAreBlank) {
  for (int code = 0; code < 256; ++code) {
    if ((code >= 32 && code <= 126) || zub::platform::cp437_accented_letter(static_cast<std::uint8_t>(code)))
      continue;
    for (const std::uint8_t row : font_glyph(static_cast<std::uint8_t>(code))) {
      EXPECT_EQ(row, 0) << "code " << code;
    }
  }
}

// The accented letters of the code page, for children's names: each drawn,
// unlike any other glyph, in the columns of the font, and standing on the
// line as its plain letter does (the letter's bottom row, row 7 only for
// the cedillas, the y and the sharp s); rows 0 and 1 hold the accent or the
// capital's top, and stay empty only over ç and æ.
TEST(Font, TheCodePagesLettersAreDrawnAndDistinct) {
  std::vector<int> drawn;
  for (int code = 33; code <= 255; ++code)
    if (code <= 126 || zub::platform::cp437_accented_letter(static_cast<std::uint8_t>(code))) drawn.push_back(code);
  for (int code = 128; code <= 255; ++code) {
    const auto c = static_cast<std::uint8_t>(code);
    if (!zub::platform::cp437_accented_letter(c)) continue;
    const std::string name = zub::platform::cp437_to_utf8(std::string(1, static_cast<char>(c)));
    for (int y = 0; y < 8; ++y) EXPECT_FALSE(lit(c, 7, y)) << name << " row " << y;
    const bool nothing_above = c == 0x87 || c == 0x91;  // ç æ
    EXPECT_EQ(row_lit(c, 0) || row_lit(c, 1), !nothing_above) << name << ": an accent (or a capital) above";
    EXPECT_TRUE(row_lit(c, 6)) << name;
    const bool below = c == 0x80 || c == 0x87 || c == 0x98 || c == 0xE1;  // Ç ç ÿ ß
    EXPECT_EQ(row_lit(c, 7), below) << name;
    for (const int other : drawn) {
      if (other == code) continue;
      const auto ga = font_glyph(c);
      const auto gb = font_glyph(static_cast<std::uint8_t>(other));
      EXPECT_FALSE(std::equal(ga.begin(), ga.end(), gb.begin())) << name << " looks like code " << other;
    }
  }
}

TEST(Font, GlyphsKeepTheirColumnsAndRows) {
  // Column 7 is the gap between characters; only the underline runs through.
  for (int code = 33; code <= 126; ++code) {
    if (code == '_') continue;
    for (int y = 0; y < 8; ++y) {
      EXPECT_FALSE(lit(static_cast<std::uint8_t>(code), 7, y)) << printable_name(code) << " row " << y;
    }
  }
  // Capitals and digits: rows 0 to 6, nothing below.
  const std::string_view tall = "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
  for (const char c : tall) {
    const auto code = static_cast<std::uint8_t>(c);
    EXPECT_TRUE(row_lit(code, 0)) << c;
    EXPECT_TRUE(row_lit(code, 6)) << c;
    EXPECT_FALSE(row_lit(code, 7)) << c;
  }
  // Lower case: five rows high from row 2, ascenders from row 0, and row 7
  // only for the letters with descenders.
  const std::string_view descenders = "gjpqy";
  const std::string_view ascenders = "bdfhklt";
  for (char c = 'a'; c <= 'z'; ++c) {
    const auto code = static_cast<std::uint8_t>(c);
    EXPECT_EQ(row_lit(code, 7), descenders.find(c) != std::string_view::npos) << c;
    EXPECT_TRUE(row_lit(code, 2)) << c;
    EXPECT_TRUE(row_lit(code, 6) || c == 'g' || c == 'p' || c == 'q' || c == 'y') << c;
    const bool above = row_lit(code, 0) || row_lit(code, 1);
    EXPECT_EQ(above, ascenders.find(c) != std::string_view::npos || c == 'i' || c == 'j') << c;
  }
}

TEST(Keys, PrintableCharactersGiveTheirUsKeyboardCodes) {
  struct Case {
    char c;
    std::uint8_t ascii;
    std::uint8_t scan;
  };
  const Case cases[] = {
      {'a', 0x61, 0x1E}, {'A', 0x41, 0x1E}, {'z', 0x7A, 0x2C}, {'Z', 0x5A, 0x2C},
      {'q', 0x71, 0x10}, {'p', 0x70, 0x19}, {'m', 0x6D, 0x32}, {'l', 0x6C, 0x26},
      {'y', 0x79, 0x15}, {'Y', 0x59, 0x15}, {'n', 0x6E, 0x31}, {'N', 0x4E, 0x31},
      {'1', 0x31, 0x02}, {'!', 0x21, 0x02}, {'2', 0x32, 0x03}, {'@', 0x40, 0x03},
      {'3', 0x33, 0x04}, {'9', 0x39, 0x0A}, {'(', 0x28, 0x0A}, {'0', 0x30, 0x0B},
      {')', 0x29, 0x0B}, {'-', 0x2D, 0x0C}, {'_', 0x5F, 0x0C}, {'=', 0x3D, 0x0D},
      {'+', 0x2B, 0x0D}, {'[', 0x5B, 0x1A}, {'{', 0x7B, 0x1A}, {']', 0x5D, 0x1B},
      {'}', 0x7D, 0x1B}, {';', 0x3B, 0x27}, {':', 0x3A, 0x27}, {'\'', 0x27, 0x28},
      {'"', 0x22, 0x28}, {'`', 0x60, 0x29}, {'~', 0x7E, 0x29}, {'\\', 0x5C, 0x2B},
      {'|', 0x7C, 0x2B}, {',', 0x2C, 0x33}, {'<', 0x3C, 0x33}, {'.', 0x2E, 0x34},
      {'>', 0x3E, 0x34}, {'/', 0x2F, 0x35}, {'?', 0x3F, 0x35}, {'*', 0x2A, 0x09},
      {' ', 0x20, 0x39},
  };
  for (const Case& c : cases) {
    const std::optional<Key> key = zub::platform::key_for_char(c.c);
    ASSERT_TRUE(key.has_value()) << c.c;
    EXPECT_EQ(*key, (Key{c.ascii, c.scan})) << c.c;
  }
}

TEST(Keys, EveryPrintableCharacterHasOneKeyAndNothingElseHasOne) {
  std::array<int, 128> chars_per_scan{};
  for (int code = 32; code <= 126; ++code) {
    const auto key = zub::platform::key_for_char(static_cast<char>(code));
    ASSERT_TRUE(key.has_value()) << printable_name(code);
    EXPECT_EQ(key->ascii, code);
    ASSERT_LT(key->scan, chars_per_scan.size());
    ++chars_per_scan[key->scan];
  }
  // A key types at most two characters: one plain, one with Shift.
  for (std::size_t scan = 0; scan < chars_per_scan.size(); ++scan) {
    EXPECT_LE(chars_per_scan[scan], 2) << "scan " << scan;
  }
  // The space bar types only the space.
  EXPECT_EQ(chars_per_scan[0x39], 1);
  for (const char c : {'\0', '\t', '\n', '\r', '\x1B', '\x7F', static_cast<char>(0xE9)}) {
    EXPECT_FALSE(zub::platform::key_for_char(c).has_value()) << static_cast<int>(c);
  }
}

TEST(Keys, KeypadDigitsWithNumLock) {
  const std::uint8_t scans[10] = {0x52, 0x4F, 0x50, 0x51, 0x4B, 0x4C, 0x4D, 0x47, 0x48, 0x49};
  for (int digit = 0; digit <= 9; ++digit) {
    EXPECT_EQ(zub::platform::keypad_digit(digit),
              (Key{static_cast<std::uint8_t>('0' + digit), scans[digit]}))
        << digit;
    // The keypad digit types the same character as the top-row digit,
    // from a different key.
    const auto top_row = zub::platform::key_for_char(static_cast<char>('0' + digit));
    ASSERT_TRUE(top_row.has_value());
    EXPECT_EQ(top_row->ascii, zub::platform::keypad_digit(digit).ascii);
    EXPECT_NE(top_row->scan, zub::platform::keypad_digit(digit).scan);
  }
  EXPECT_THROW(zub::platform::keypad_digit(-1), std::out_of_range);
  EXPECT_THROW(zub::platform::keypad_digit(10), std::out_of_range);
}

TEST(Keys, TypedTextKeepsTheCodePagesLettersAndTheNearestOneForOthers) {
  struct Case {
    std::string typed;  // UTF-8, as the window system gives it
    std::string keys;   // code page 437
  };
  const Case cases[] = {
      {"Zo\u00EB M\u00FCller", "Zo\x89 M\x81ller"},
      {"Stra\u00DFe", "Stra\xE1" "e"},
      {"\u00C9lodie Nu\u00F1ez", "\x90lodie Nu\xA4" "ez"},
      {"\u00C5sa \u00C6rl\u00F8 \u00C7a\u011F", "\x8F" "sa \x92rlo \x80" "ag"},
      // Letters the code page lacks: the nearest it has.
      {"S\u00F8ren \u00D8", "Soren O"},
      {"\u0141ukasz \u017B\u00F3\u0142w", "Lukasz Z\xA2lw"},
      {"\u0152uvre \u0133s", "OEuvre ijs"},
      {"\u0150 \u0151 \u0170 \u0171", "\x99 \x94 \x9A \x81"},  // the double acute: the diaeresis
      {"\u00C0\u00CB\u00FF\u0100\u017F", "AE\x98" "As"},  // capitals keep their case
      {"plain ASCII 1+2=3!", "plain ASCII 1+2=3!"},
      // No letter: a visible "?" for each character, never nothing; the
      // code page's signs and Greek letters are none of its letters.
      {"\u00D7\u00F7\u00A9\u00A3\u03B1", "?????"},
      {"\u0391\u03B1 \u4E2D \U0001F600", "?? ? ?"},
      {"a\xFF" "b\xC3", "a?b?"},  // broken UTF-8
      {"\xC1\xA1\xED\xA0\x80", "?????"},  // an overlong "a" and a surrogate are no letters
      {"a\tb\x7F", "ab"},         // control characters come as keys of their own
  };
  for (const Case& c : cases) EXPECT_EQ(zub::platform::typeable_text(c.typed), c.keys) << c.typed;
  // Every letter of Latin-1 and Latin Extended-A gives letters only, which
  // the fonts draw, and each gives a key: an accented letter with scan code
  // 0, as Alt and the keypad type it.
  for (char32_t cp = 0xC0; cp < 0x180; ++cp) {
    if (cp == 0xD7 || cp == 0xF7) continue;
    std::string utf8{static_cast<char>(0xC0 | (cp >> 6)), static_cast<char>(0x80 | (cp & 0x3F))};
    const std::string keys = zub::platform::typeable_text(utf8);
    EXPECT_FALSE(keys.empty()) << std::hex << static_cast<unsigned>(cp);
    for (const char k : keys) {
      const auto code = static_cast<std::uint8_t>(k);
      EXPECT_TRUE(std::isalpha(code) || zub::platform::cp437_accented_letter(code))
          << std::hex << static_cast<unsigned>(cp);
      const std::optional<Key> key = zub::platform::key_for_char(k);
      ASSERT_TRUE(key.has_value()) << std::hex << static_cast<unsigned>(cp);
      EXPECT_EQ(key->ascii, code);
      if (code >= 0x80) {
        EXPECT_EQ(key->scan, 0);
      }
    }
  }
}

// The code page and UTF-8: names go one way for the records and the
// certificate's file, the other way for the screen.
TEST(CodePage, TextBothWaysAndTheCaseOfItsLetters) {
  using namespace zub::platform;
  EXPECT_EQ(cp437_to_utf8("Zo\x89 M\x81ller \xE1 \x9C\xB0\xFF\r\n"),
            "Zo\u00EB M\u00FCller \u00DF \u00A3\u2591\u00A0??");  // no control codes in a name
  EXPECT_EQ(cp437_character('\r'), U'\r');
  EXPECT_EQ(cp437_character(0x94), U'\u00F6');
  // Every letter of the code page goes to UTF-8 and back unchanged.
  for (int code = 0x80; code <= 0xFF; ++code) {
    const std::string one(1, static_cast<char>(code));
    if (cp437_accented_letter(static_cast<std::uint8_t>(code))) {
      const std::string utf8 = cp437_to_utf8(one);
      EXPECT_EQ(utf8_to_cp437(utf8), one) << code;
      const std::optional<CodePoint> letter = decode_utf8(utf8, 0);
      ASSERT_TRUE(letter.has_value()) << code;
      EXPECT_EQ(cp437_letter(letter->value), code) << code;
    } else {
      EXPECT_EQ(utf8_to_cp437(cp437_to_utf8(one)), "?") << code;
    }
  }
  struct Pair {
    std::uint8_t lower, upper;
  };
  // a-z and the pairs of the upper half; letters without a capital, and
  // anything else, stay.
  const Pair pairs[] = {{'a', 'A'}, {'z', 'Z'}, {0x87, 0x80}, {0x81, 0x9A}, {0x82, 0x90}, {0x84, 0x8E},
                        {0x86, 0x8F}, {0x91, 0x92}, {0x94, 0x99}, {0xA4, 0xA5}};
  for (const Pair& p : pairs) {
    EXPECT_EQ(cp437_upper(p.lower), p.upper) << int{p.lower};
    EXPECT_EQ(cp437_lower(p.upper), p.lower) << int{p.upper};
    EXPECT_EQ(cp437_upper(p.upper), p.upper);
    EXPECT_EQ(cp437_lower(p.lower), p.lower);
  }
  for (const std::uint8_t alone : {std::uint8_t{0x83}, std::uint8_t{0x85}, std::uint8_t{0x8B}, std::uint8_t{0xA0},
                                   std::uint8_t{0xE1}, std::uint8_t{'3'}, std::uint8_t{'\''}, std::uint8_t{0xB0}}) {
    EXPECT_EQ(cp437_upper(alone), alone) << int{alone};
    EXPECT_EQ(cp437_lower(alone), alone) << int{alone};
  }
}

}  // namespace
