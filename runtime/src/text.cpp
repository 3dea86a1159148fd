// The graphics screen and text over it: 40x25 cells of 8x8 pixels.
#include <algorithm>
#include <cstring>
#include <string>

#include "display.h"
#include "number_format.h"
#include "zub/runtime/services.h"

namespace zub::runtime {

namespace {
constexpr int kTextColumns = 40;
constexpr int kTextRows = 25;
// PRINT scrolls rows 1..24; row 25 is reached only by LOCATE.
constexpr int kScrollRows = 24;
}  // namespace

void Services::screen_graphics() {
  pc_.set_video_mode(4);
  cls();
}

void Services::width(int columns) {
  if (columns != kTextColumns) {
    fail(RunError::illegal_function_call, "WIDTH", std::to_string(columns) + " columns");
  }
}

void Services::color(int background, int palette) {
  if (background < 0 || background > 15 || palette < 0 || palette > 1) {
    fail(RunError::illegal_function_call, "COLOR",
         std::to_string(background) + "," + std::to_string(palette));
  }
  pc_.set_background(static_cast<std::uint8_t>(background));
  pc_.select_palette(static_cast<std::uint8_t>(palette));
}

void Services::cls() {
  auto memory = pc_.display();
  std::fill(memory.begin(), memory.end(), std::uint8_t{0});
  text_row_ = 1;
  text_column_ = 1;
  pc_.set_cursor(0, 0, 0);
  pen_x_ = detail::kScreenWidth / 2;
  pen_y_ = detail::kScreenHeight / 2;
}

void Services::locate(int row, int column) {
  if (row < 1 || row > kTextRows || column < 1 || column > kTextColumns) {
    fail(RunError::illegal_function_call, "LOCATE",
         "row " + std::to_string(row) + ", column " + std::to_string(column));
  }
  text_row_ = row;
  text_column_ = column;
  pc_.set_cursor(0, static_cast<std::uint8_t>(row - 1), static_cast<std::uint8_t>(column - 1));
}

void Services::put_glyph(int row, int column, std::uint8_t code) {
  const auto glyph = platform::font_glyph(code);
  auto memory = pc_.display();
  const int x = (column - 1) * 8;
  const int y0 = (row - 1) * 8;
  for (int i = 0; i < 8; ++i) {
    // Eight pixels, two bytes: a set bit is colour 3, a clear one colour 0.
    std::uint16_t pixels = 0;
    for (int bit = 0; bit < 8; ++bit) {
      if (glyph[static_cast<std::size_t>(i)] & (0x80 >> bit)) pixels |= static_cast<std::uint16_t>(3u << (14 - 2 * bit));
    }
    const std::size_t offset = detail::pixel_offset(x, y0 + i);
    memory[offset] = static_cast<std::uint8_t>(pixels >> 8);
    memory[offset + 1] = static_cast<std::uint8_t>(pixels & 0xFF);
  }
}

void Services::scroll_text() {
  auto memory = pc_.display();
  const int last_y = kScrollRows * 8;  // first pixel row below the scrolled rows
  for (int y = 0; y + 8 < last_y; ++y) {
    std::memmove(&memory[detail::row_offset(y)], &memory[detail::row_offset(y + 8)],
                 detail::kBytesPerRow);
  }
  for (int y = last_y - 8; y < last_y; ++y) {
    std::memset(&memory[detail::row_offset(y)], 0, detail::kBytesPerRow);
  }
}

void Services::new_line() {
  text_column_ = 1;
  if (text_row_ >= kScrollRows) {
    scroll_text();
    text_row_ = kScrollRows;
  } else {
    ++text_row_;
  }
  pc_.set_cursor(0, static_cast<std::uint8_t>(text_row_ - 1), 0);
}

void Services::print(std::string_view text, bool line_end) {
  // A text that does not fit in the rest of the line starts on the next.
  if (text_column_ > 1 && text_column_ - 1 + static_cast<int>(text.size()) > kTextColumns) {
    new_line();
  }
  for (char c : text) {
    put_glyph(text_row_, text_column_, static_cast<std::uint8_t>(c));
    // Writing the last column moves the cursor to the next line at once.
    if (++text_column_ > kTextColumns) new_line();
  }
  pc_.set_cursor(0, static_cast<std::uint8_t>(text_row_ - 1),
                 static_cast<std::uint8_t>(text_column_ - 1));
  if (line_end) new_line();
}

void Services::print_number(double value, bool line_end) {
  print(detail::number_text(value), line_end);
}

void Services::print_using(std::string_view format, double value, bool line_end) {
  std::string text;
  if (!detail::using_text(format, value, text)) {
    fail(RunError::illegal_function_call, "PRINT USING", "format \"" + std::string(format) + "\"");
  }
  print(text, line_end);
}

}  // namespace zub::runtime
