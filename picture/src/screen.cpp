// Screen and picture buffers: row tables, BIOS video services, whole-picture
// copies, pixel-exact boxes, byte-wise scrolling and the busy-wait delay.
#include <algorithm>
#include <stdexcept>

#include "zub/picture/library.h"

namespace zub::picture {

// The dissolve order starts as 0, 1, 2 and so on, so a dissolve run before SHUFFLE_DISSOLVE_ORDER
// goes cell by cell. The row tables are filled by INIT_ROW_TABLES, not here.
PictureLibrary::PictureLibrary(platform::Pc& pc) : pc_(pc) {
  for (int i = 0; i < kDissolveCells; ++i) dissolve_order_[static_cast<std::size_t>(i)] = static_cast<std::int16_t>(i);
}

// The hook, if one is set, runs before the machine is told to stop.
void PictureLibrary::fatal(std::string_view message, int status) {
  if (before_exit_) before_exit_();
  pc_.fatal(message, status);
}

// Does the clipping for the drawing calls: a position off the screen gives nullptr, which callers
// must test before they write. Row 1, column 5 gives offset 8192 + 5 = 8197.
std::uint8_t* PictureLibrary::screen_byte(int row, int column) {
  if (row < 0 || row >= kRows || column < 0 || column >= kBytesPerRow) return nullptr;
  const std::size_t offset = screen_rows_[static_cast<std::size_t>(row)].offset + static_cast<std::size_t>(column);
  const auto display = pc_.display();
  return offset < display.size() ? &display[offset] : nullptr;
}

std::uint8_t* PictureLibrary::picture_byte(std::span<std::uint8_t> picture, const RowOffsetTable& rows, int row,
                                           int column) {
  if (row < 0 || row >= kRows || column < 0 || column >= kBytesPerRow) return nullptr;
  const std::size_t offset = rows[static_cast<std::size_t>(row)] + static_cast<std::size_t>(column);
  return offset < picture.size() ? &picture[offset] : nullptr;
}

// Reads outside the picture, or past the end of a short buffer, give 0, so a shape cut over the
// edge is padded with zero bytes.
std::uint8_t PictureLibrary::read_picture(std::span<const std::uint8_t> picture, int row, int column) const {
  if (row < 0 || row >= kRows || column < 0 || column >= kBytesPerRow) return 0;
  const std::size_t offset = row_offsets_[static_cast<std::size_t>(row)] + static_cast<std::size_t>(column);
  return offset < picture.size() ? picture[offset] : 0;
}

// Also drops the shapes, the font's included, so handles from before this call must not be used
// and LOAD_FONT has to come after it.
void PictureLibrary::INIT_ROW_TABLES() {
  for (int y = 0; y < kRows; ++y) {
    // Even rows lie in the first 8 KB bank and odd rows in the second, 80 bytes apart: row 3
    // starts at 8192 + 80 = 8272.
    const auto offset = static_cast<std::uint32_t>(platform::cga_row_offset(y));
    row_offsets_[static_cast<std::size_t>(y)] = offset;
    screen_rows_[static_cast<std::size_t>(y)] = FarAddress{kDisplaySegment, static_cast<std::uint16_t>(offset)};
  }
  // The shape count goes back to 0; the blocks of any shapes are released
  // with their slots.
  shapes_.clear();
  shape_memory_used_ = 0;
}

void PictureLibrary::SET_VIDEO_MODE(std::uint8_t mode) { pc_.set_video_mode(mode); }

void PictureLibrary::SET_PALETTE(std::uint8_t palette) { pc_.select_palette(palette); }

void PictureLibrary::SET_BACKGROUND(std::uint8_t colour) { pc_.set_background(colour); }

void PictureLibrary::SET_CURSOR(std::int16_t row, std::int16_t column) {
  // The BIOS keeps a cursor position for each page, so the one on the active page is moved.
  const std::uint8_t page = pc_.active_page();
  pc_.set_cursor(page, static_cast<std::uint8_t>(row), static_cast<std::uint8_t>(column));
}

// Goes through the row tables; where the picture is too short the screen gets 0.
void PictureLibrary::SHOW_PICTURE(std::span<const std::uint8_t> picture) {
  for (int row = 0; row < kRows; ++row) {
    for (int column = 0; column < kBytesPerRow; column += 4) {
      for (int i = 0; i < 4; ++i) {
        if (std::uint8_t* d = screen_byte(row, column + i)) *d = read_picture(picture, row, column + i);
      }
    }
  }
}

// Copies in storage order without the row tables. A short picture leaves the rest of the display
// as it was.
void PictureLibrary::SHOW_RAW_PICTURE(std::span<const std::uint8_t> picture) {
  const auto display = pc_.display();
  const std::size_t n = std::min({display.size(), picture.size(), kPictureBytes});
  std::copy_n(picture.begin(), n, display.begin());
}

// The rows of a pixel-exact box: the first row's address is computed from
// y, the next one by the bank step, and every later one as the row before
// last + 80.  per_byte gets each byte with its index 0 ... width along the row.
void PictureLibrary::pixel_box(int width, int height, int x, int y,
                               const std::function<void(std::uint8_t&, int)>& per_byte) {
  // Rows above the screen are skipped, so that the bank stepping starts on row 0.
  if (y < 0) {
    // A box at y = -3 with height 10 becomes 7 rows from row 0; a height of 0 or less then draws
    // nothing.
    height += y;
    y = 0;
  }
  // The pixel position within the byte, kept in 0-3 for negative x too: x = -3 gives s = 1 and c =
  // -1.
  const int s = ((x % 4) + 4) % 4;
  const int c = (x - s) / 4;
  const auto display = pc_.display();
  long address = static_cast<long>(platform::cga_row_offset(y)) + c;
  // From an odd row the next even row is one bank back and 80 bytes on: 8192 - 80 = 8112.
  long next = y % 2 == 0 ? address + 8192 : address - 8112;
  for (int i = 0; i < height; ++i) {
    const int row = y + i;
    if (row >= kRows) break;
    // Runs to width inclusive, because a box of width bytes that starts inside a byte reaches into
    // one byte more.
    for (int j = 0; j <= width; ++j) {
      const int column = c + j;
      // Skips rather than stops, since columns left of the screen may be followed by visible ones.
      if (column < 0 || column >= kBytesPerRow) continue;
      const long at = address + j;
      if (at >= 0 && static_cast<std::size_t>(at) < display.size()) per_byte(display[static_cast<std::size_t>(at)], j);
    }
    const long after = address + kBytesPerRow;
    // From y = 0 the addresses run 0, 8192, 80, 8272.
    address = next;
    next = after;
  }
}

void PictureLibrary::XOR_BOX(std::uint8_t pattern, std::int16_t width, std::int16_t height, std::int16_t x,
                             std::int16_t y) {
  const int s = ((x % 4) + 4) % 4;
  // The pattern is split over the two edge bytes: for 0xFF and s = 1, first is 0x3F and last is
  // 0xC0. With s = 0, last is 0 and the extra byte stays unchanged.
  const auto first = static_cast<std::uint8_t>(pattern >> (2 * s));
  const auto last = static_cast<std::uint8_t>((pattern << (8 - 2 * s)) & 0xFF);
  pixel_box(width, height, x, y, [&](std::uint8_t& b, int j) {
    if (j == 0) {
      b ^= first;
    } else if (j < width) {
      b ^= pattern;
    }
    if (j == width) b ^= last;
  });
}

void PictureLibrary::CLEAR_BOX(std::int16_t width, std::int16_t height, std::int16_t x, std::int16_t y) {
  // Masks of the pixels to keep, indexed by s. For s = 1 the left byte keeps its first pixel
  // (0xC0) and the right byte its last three (0x3F).
  static constexpr std::uint8_t kLeftMask[4] = {0x00, 0xC0, 0xF0, 0xFC};
  static constexpr std::uint8_t kRightMask[4] = {0xFF, 0x3F, 0x0F, 0x03};
  const int s = ((x % 4) + 4) % 4;
  pixel_box(width, height, x, y, [&](std::uint8_t& b, int j) {
    if (j == 0) {
      b &= kLeftMask[s];
    } else if (j < width) {
      b = 0;
    }
    if (j == width) b &= kRightMask[s];
  });
}

// Takes x and y first, unlike CLEAR_BOX; all four have the same type, so swapped arguments still
// compile. The width counts bytes, and x is cut to a whole byte.
void PictureLibrary::CLEAR_BOX_FAST(std::int16_t x, std::int16_t y, std::int16_t width, std::int16_t height) {
  const int c = x / 4;
  const int bytes = (width / 4) * 4;  // a remainder of the width is not cleared
  for (int row = y; row < y + height; ++row) {
    for (int j = 0; j < bytes; ++j) {
      if (std::uint8_t* d = screen_byte(row, c + j)) *d = 0;
    }
  }
}

// Moves the box by one byte, four pixels; its first column lands in the column left of the box.
void PictureLibrary::SCROLL_LEFT(std::int16_t x, std::int16_t y, std::int16_t width, std::int16_t height) {
  const int c = x / 4;
  const int bytes = (width / 4) * 4;
  for (int row = y; row < y + height; ++row) {
    // This order reads each byte before the move overwrites it.
    for (int j = 0; j < bytes; ++j) {  // left to right
      const std::uint8_t* from = screen_byte(row, c + j);
      if (std::uint8_t* to = screen_byte(row, c + j - 1)) *to = from != nullptr ? *from : 0;
    }
    // For a width divisible by 4 this is the column the move left free.
    if (std::uint8_t* d = screen_byte(row, c + width - 1)) *d = 0;
  }
}

void PictureLibrary::SCROLL_RIGHT(std::int16_t x, std::int16_t y, std::int16_t width, std::int16_t height) {
  const int c = x / 4;
  const int bytes = (width / 4) * 4;
  for (int row = y; row < y + height; ++row) {
    // Going the other way would smear the first byte along the whole row.
    for (int j = bytes - 1; j >= 0; --j) {  // right to left
      const std::uint8_t* from = screen_byte(row, c + j);
      if (std::uint8_t* to = screen_byte(row, c + j + 1)) *to = from != nullptr ? *from : 0;
    }
    if (std::uint8_t* d = screen_byte(row, c)) *d = 0;
  }
}

// With y = 10, height = 20 and n = 4, rows 10-29 move to 6-25, so the top four land above the box,
// and rows 26-29 are cleared.
void PictureLibrary::SCROLL_UP(std::int16_t x, std::int16_t y, std::int16_t width, std::int16_t height,
                               std::int16_t n) {
  const int c = x / 4;
  const int bytes = (width / 4) * 4;
  for (int i = 0; i < height; ++i) {
    for (int j = 0; j < bytes; ++j) {
      const std::uint8_t* from = screen_byte(y + i, c + j);
      if (std::uint8_t* to = screen_byte(y - n + i, c + j)) *to = from != nullptr ? *from : 0;
    }
  }
  for (int row = y + height - n; row < y + height; ++row) {
    for (int j = 0; j < bytes; ++j) {
      if (std::uint8_t* d = screen_byte(row, c + j)) *d = 0;
    }
  }
}

void PictureLibrary::SCROLL_DOWN(std::int16_t x, std::int16_t y, std::int16_t width, std::int16_t height,
                                 std::int16_t n) {
  const int c = x / 4;
  const int bytes = (width / 4) * 4;
  // Starts at the bottom so that, for positive n, a row is read before a higher one is copied over
  // it.
  for (int i = height - 1; i >= 0; --i) {
    for (int j = 0; j < bytes; ++j) {
      const std::uint8_t* from = screen_byte(y + i, c + j);
      if (std::uint8_t* to = screen_byte(y + n + i, c + j)) *to = from != nullptr ? *from : 0;
    }
  }
  // The n rows left free at the top are blanked: rows 10-13 for y = 10 and n = 4.
  for (int row = y; row < y + n; ++row) {
    for (int j = 0; j < bytes; ++j) {
      if (std::uint8_t* d = screen_byte(row, c + j)) *d = 0;
    }
  }
}

void PictureLibrary::DELAY(std::int16_t n) {
  // An outer loop of n + 1 turns around an inner loop of 50 empty turns.
  const int outer = std::max(0, n + 1);
  // n = 0 still waits 50 turns; n = -1 or less waits none.
  pc_.busy_loop(static_cast<std::uint64_t>(outer) * 50u);
}

}  // namespace zub::picture
