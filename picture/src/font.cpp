// The picture font: glyphs cut from chrset.cpr and drawn as 8x8 cells.
#include "zub/picture/library.h"

namespace zub::picture {

void PictureLibrary::LOAD_FONT() {
  // 1. A temporary picture buffer.
  PictureBuffer temporary;
  // 2. Read and decode the font picture.
  const std::vector<std::uint8_t> block = LOAD_FILE("chrset.cpr");
  UNCOMPRESS(block, temporary);
  // 3. Rows 0-191 become the font shape: codes 0-127 in rows 0-95 (three
  //    colour bands of 32 rows), codes 128-255 (the accented letters of the
  //    PC's code page) the same way in rows 96-191.
  font_shape_ = INIT_SHAPE(temporary, 0, 0, 80, 2 * kFontHalfRows);
  // 4. The buffer and the block are freed on return.
}

// The glyph of code c is the 8x8 cell of the band at x = (c mod 40) * 8,
// y = (c / 40) * 8 + 32 * band for codes 0-127; a code of the upper half
// has its cell 96 rows lower, where code - 128 would have it.
void PictureLibrary::draw_glyph(std::uint8_t code, int x, int y, int band, Op op) {
  const int half = code / 128;
  const int c = code % 128;
  draw_part(font_shape_, (c % 40) * 8, half * kFontHalfRows + (c / 40) * 8 + 32 * band, 2, 8, x, y, op);
}

// After each character x moves on by 8; past 312 the text goes on at x = 0,
// one cell row lower.
void PictureLibrary::draw_text(std::string_view text, int x, int y, int band, Op op) {
  for (const char ch : text) {
    if (ch == '\0') break;
    draw_glyph(static_cast<std::uint8_t>(ch), x, y, band, op);
    x = static_cast<std::int16_t>(x + 8);
    if (x > 312) {
      x = 0;
      y = static_cast<std::int16_t>(y + 8);
    }
  }
}

void PictureLibrary::DRAW_TEXT(std::string_view text, std::int16_t x, std::int16_t y, std::int16_t band) {
  draw_text(text, x, y, band, Op::copy);
}

void PictureLibrary::XOR_TEXT(std::string_view text, std::int16_t x, std::int16_t y, std::int16_t band) {
  draw_text(text, x, y, band, Op::exclusive_or);
}

void PictureLibrary::XOR_CHAR(std::uint8_t c, std::int16_t x, std::int16_t y, std::int16_t band) {
  draw_glyph(c, x, y, band, Op::exclusive_or);
}

}  // namespace zub::picture
