/*
 * Keeps the display bytes and cursor that BIOS-style output works on. teletype() writes a
 * character at the cursor, then moves the cursor, and line_feed() scrolls once row 24 is reached.
 * Text modes store character and attribute pairs, while modes 4 and 5 store two-bit pixels in two
 * banks.
 */
#include "video.h"

#include <algorithm>

namespace zub::platform {

Video::Video()
    : storage_(kDisplayBytes, 0), memory_(std::span<std::uint8_t, kDisplayBytes>(storage_.data(), kDisplayBytes)) {
  set_mode(3);
}

void Video::set_mode(std::uint8_t mode) {
  mode_ = mode;
  if (graphics()) {
    std::fill(memory_.begin(), memory_.end(), std::uint8_t{0});
    palette_ = 1;  // the BIOS selects palette 1 with mode 4
  } else {
    for (std::size_t i = 0; i < memory_.size(); i += 2) {
      memory_[i] = ' ';
      memory_[i + 1] = 0x07;
    }
  }
  background_ = 0;
  cursor_row_ = 0;
  cursor_column_ = 0;
}

void Video::set_cursor(std::uint8_t row, std::uint8_t column) {
  cursor_row_ = row;
  cursor_column_ = column;
}

ScreenView Video::view() const {
  return ScreenView{memory_, mode_, palette_, background_, cursor_row_, cursor_column_};
}

void Video::scroll() {
  if (graphics()) {
    // Each bank holds every other row; a text line is four rows per bank.
    for (std::size_t bank = 0; bank < 2; ++bank) {
      // A bank's visible part is 100 rows of 80 bytes. Moving it up by 320 bytes shifts four rows,
      // which over both banks makes the eight pixel rows of one text line.
      auto b = memory_.subspan(bank * 8192, 8000);
      std::copy(b.begin() + 320, b.end(), b.begin());
      std::fill(b.end() - 320, b.end(), std::uint8_t{0});
    }
  } else {
    // A text row is 80 pairs, 160 bytes, so rows 1 to 24 move up and bytes 3840 to 3999, the last
    // row, are blanked.
    std::copy(memory_.begin() + 160, memory_.begin() + 4000, memory_.begin());
    for (std::size_t i = 3840; i < 4000; i += 2) {
      memory_[i] = ' ';
      memory_[i + 1] = 0x07;
    }
  }
}

void Video::line_feed() {
  if (cursor_row_ >= 24) {
    scroll();
  } else {
    ++cursor_row_;
  }
}

void Video::teletype(std::uint8_t c) {
  switch (c) {
    case '\r': cursor_column_ = 0; return;
    case '\n': line_feed(); return;
    // Backspace moves without erasing and stops at column 0.
    case '\b': if (cursor_column_ > 0) --cursor_column_; return;
    case 7: return;  // bell
    default: break;
  }
  if (graphics()) {
    const auto glyph = font_glyph(c);
    const int x0 = cursor_column_ * 8;
    for (int gy = 0; gy < 8; ++gy) {
      const int y = cursor_row_ * 8 + gy;
      const std::size_t offset = cga_row_offset(y) + static_cast<std::size_t>(x0 / 4);
      const std::uint8_t bits = glyph[static_cast<std::size_t>(gy)];
      // Each glyph bit widens to two pixel bits, both set for colour 3: 81h becomes C003h, stored
      // as C0h, then 03h.
      std::uint16_t pixels = 0;
      for (int gx = 0; gx < 8; ++gx)
        if ((bits >> (7 - gx)) & 1) pixels = static_cast<std::uint16_t>(pixels | (3u << (14 - 2 * gx)));
      memory_[offset] = static_cast<std::uint8_t>(pixels >> 8);
      memory_[offset + 1] = static_cast<std::uint8_t>(pixels);
    }
  } else {
    // The attribute byte stays as it was, so new text takes the colours already in that cell.
    memory_[static_cast<std::size_t>((cursor_row_ * 80 + cursor_column_) * 2)] = c;
  }
  if (++cursor_column_ >= (graphics() ? 40 : 80)) {
    cursor_column_ = 0;
    line_feed();
  }
}

}  // namespace zub::platform
