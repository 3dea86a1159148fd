// The picture font: loading chrset.cpr, glyph cells, text advance and wrap.
#include <string>

#include "library_fixture.h"

namespace zub::picture::testing {
namespace {

// Checks text drawing against a font picture the tests build themselves. write_font compresses a
// generated picture into the temporary directory and returns the uncompressed copy, LOAD_FONT
// reads that file into a shape slot, and the text calls then draw from it on the virtual display.
// The file therefore has to be written before LOAD_FONT runs. Expected bytes come from the
// returned picture through cell_in and are compared with what cell_on_screen reads back. Random
// screen contents drawn beforehand expose writes outside the text.
class FontTest : public LibraryTest {
 protected:
  // A font picture whose every byte differs from its neighbours, written as
  // chrset.cpr.
  PictureBuffer write_font(std::uint8_t salt) {
    PictureBuffer font;
    for (int y = 0; y < 200; ++y) {
      // Adjacent bytes differ by 37 and bytes one row apart by 144 (80 * 37 = 2960, modulo 256),
      // so a cell read one byte or one row off does not match.
      for (int c = 0; c < 80; ++c) font.span()[at(y, c)] = static_cast<std::uint8_t>((y * 80 + c) * 37 + salt);
    }
    std::vector<std::uint8_t> stream;
    cpr::COMPRESS(font, stream, 15, make_row_offset_table());
    write_file("chrset.cpr", stream);
    return font;
  }

  // The 2 x 8 bytes of the screen at pixel (x, y).
  std::vector<std::uint8_t> cell_on_screen(int x, int y) {
    std::vector<std::uint8_t> b;
    for (int r = 0; r < 8; ++r) {
      // A byte holds four 2-bit pixels, so an 8-pixel cell spans two bytes: x = 40 reads byte
      // columns 10 and 11.
      for (int j = 0; j < 2; ++j) b.push_back(screen()[at(y + r, x / 4 + j)]);
    }
    return b;
  }
  // The 2 x 8 bytes of the font picture at pixel (x, y).
  static std::vector<std::uint8_t> cell_in(const PictureBuffer& font, int x, int y) {
    std::vector<std::uint8_t> b;
    for (int r = 0; r < 8; ++r) {
      for (int j = 0; j < 2; ++j) b.push_back(font.span()[at(y + r, x / 4 + j)]);
    }
    return b;
  }
};

TEST_F(FontTest, EachCharacterComesFromItsCellInTheBand) {
  const PictureBuffer font = write_font(11);
  lib_.LOAD_FONT();
  EXPECT_EQ(lib_.shape(lib_.font_shape()).width, 80);
  // Both halves of the code page: codes 0-127 in rows 0-95, 128-255 in
  // rows 96-191.
  EXPECT_EQ(lib_.shape(lib_.font_shape()).height, 192);
  struct Glyph {
    unsigned char c;
    int x, y;  // the cell in band 0
  };
  // Each row of the font holds 40 cells. 'A' is code 65, so its column is 65 % 40 = 25, x = 200,
  // and its row is 65 / 40 = 1, y = 8. Codes from 128 count from zero again, 96 rows further down.
  const std::vector<Glyph> glyphs = {{' ', 256, 0},   {'0', 64, 8},     {'A', 200, 8},   {'a', 136, 16},
                                     {'z', 16, 24},   {'~', 48, 24},    {0x80, 0, 96},   {0x84, 32, 96},
                                     {0xA5, 296, 96}, {0xE1, 136, 112}, {0xFF, 56, 120}};
  for (const Glyph& g : glyphs) {
    for (int band = 0; band < 3; ++band) {
      SCOPED_TRACE("code " + std::to_string(g.c) + " band " + std::to_string(band));
      // New random bytes replace the glyph from the previous turn, which could otherwise satisfy
      // the comparison.
      scribble(static_cast<std::uint32_t>(g.c + band));
      lib_.DRAW_TEXT(std::string(1, static_cast<char>(g.c)), 40, 50, static_cast<std::int16_t>(band));
      EXPECT_EQ(cell_on_screen(40, 50), cell_in(font, g.x, g.y + 32 * band));
    }
  }
}

TEST_F(FontTest, TextAdvancesEightPixelsAndWrapsPast312) {
  const PictureBuffer font = write_font(12);
  lib_.LOAD_FONT();

  scribble(1);
  auto before = screen_copy();
  lib_.DRAW_TEXT("", 0, 0, 0);
  lib_.XOR_TEXT(std::string_view("\0AB", 3), 0, 0, 0);  // ends at the zero
  EXPECT_EQ(screen_copy(), before);

  // 41 characters from x = 0: the 41st is at x = 0, one cell row lower.
  std::string text(40, 'a');
  text += 'z';
  lib_.DRAW_TEXT(text, 0, 20, 1);
  EXPECT_EQ(cell_on_screen(312, 20), cell_in(font, 136, 16 + 32));
  EXPECT_EQ(cell_on_screen(0, 28), cell_in(font, 16, 24 + 32));

  // A character at x = 312 fills pixels 312-319; the next one wraps.
  scribble(2);
  before = screen_copy();
  lib_.DRAW_TEXT("AB", 312, 100, 0);
  EXPECT_EQ(cell_on_screen(312, 100), cell_in(font, 200, 8));
  EXPECT_EQ(cell_on_screen(0, 108), cell_in(font, 208, 8));
  // Byte column 77 lies just left of the cell at x = 312, which starts at column 78.
  EXPECT_EQ(screen()[at(100, 77)], before[at(100, 77)]);
}

TEST_F(FontTest, ExclusiveOrTextTwiceRestores) {
  const PictureBuffer font = write_font(13);
  lib_.LOAD_FONT();
  scribble(3);
  const auto before = screen_copy();
  lib_.XOR_TEXT("Hello, Zub!", 36, 60, 0);
  const auto drawn = screen_copy();
  EXPECT_NE(drawn, before);
  for (int r = 0; r < 8; ++r) {
    // 'H' is code 72: cell column 72 % 40 = 32, byte column 64, and font row 8. Only the left byte
    // of the first character is compared.
    EXPECT_EQ(drawn[at(60 + r, 9)], before[at(60 + r, 9)] ^ font.span()[at(8 + r, ('H' % 40) * 2)]) << r;
  }
  lib_.XOR_TEXT("Hello, Zub!", 36, 60, 0);
  EXPECT_EQ(screen_copy(), before);

  lib_.XOR_CHAR('H', 36, 60, 0);
  EXPECT_EQ(screen()[at(60, 9)], drawn[at(60, 9)]);
  // Column 11 is where the second character of the string would start (x = 44).
  EXPECT_EQ(screen()[at(60, 11)], before[at(60, 11)]);  // no second character
}

TEST_F(FontTest, LoadingAgainTakesANewSlotAndTheNewerFontDraws) {
  // Salts 14 and 99 make the two fonts differ in every pixel byte, so a glyph from the older one
  // fails the last check.
  write_font(14);
  lib_.LOAD_FONT();
  const ShapeHandle first = lib_.font_shape();
  const PictureBuffer newer = write_font(99);
  lib_.LOAD_FONT();
  EXPECT_EQ(lib_.shape_count(), 2);
  EXPECT_EQ(lib_.font_shape(), first + 1);
  lib_.DRAW_TEXT("A", 80, 80, 2);
  EXPECT_EQ(cell_on_screen(80, 80), cell_in(newer, 200, 72));
}

TEST_F(FontTest, CodesAbove127StayInsideTheScreen) {
  write_font(15);
  lib_.LOAD_FONT();
  scribble(4);
  const auto before = screen_copy();
  lib_.DRAW_TEXT("\xC8\xFF\x80", 40, 50, 0);
  lib_.XOR_TEXT("\xC8\xFF\x80", 40, 50, 2);
  for (std::size_t i = 0; i < before.size(); ++i) {
    // Three characters cover byte columns 10-15 of rows 50-57. Every other display byte, gaps
    // included, must be unchanged.
    const bool in_text = [&] {
      for (int r = 0; r < 8; ++r) {
        for (int c = 10; c < 16; ++c) {
          if (at(50 + r, c) == i) return true;
        }
      }
      return false;
    }();
    if (!in_text) {
      ASSERT_EQ(screen()[i], before[i]) << i;
    }
  }
}

TEST_F(FontTest, MissingFontFileEndsTheProgram) {
  // No font was written, so the temporary directory has no chrset.cpr to open.
  const Outcome o = run([&] { lib_.LOAD_FONT(); });
  EXPECT_EQ(o.reported, "picture-test: Error: Cannot open picture file chrset.cpr\n");
  EXPECT_EQ(o.exit_status, kPictureFileExitStatus);
}

}  // namespace
}  // namespace zub::picture::testing
