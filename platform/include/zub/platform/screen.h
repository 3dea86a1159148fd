// What the monitor shows, and turning it into colour pixels.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace zub::platform {

inline constexpr std::size_t kDisplayBytes = 16384;

// The colours the monitor shows the four-colour pictures in (the setting
// palette): as the program chose them; the machine's other palette (cyan,
// magenta and white) in place of green, red and brown; or four colours of
// high contrast that colour-blind eyes tell apart (black, sky blue,
// vermilion, yellow).  Each of the four keeps its meaning; only its look
// changes.  Text screens are shown as they are.
enum class ScreenColours : std::uint8_t { standard, cyan_magenta, high_contrast };

struct ScreenView {
  std::span<const std::uint8_t, kDisplayBytes> memory;
  std::uint8_t mode = 3;        // 3: 80x25 text, 4: 320x200 four colours
  std::uint8_t palette = 1;     // 0 or 1 (mode 4)
  std::uint8_t background = 0;  // colour 0..15, bit 4 = bright palette (mode 4)
  std::uint8_t cursor_row = 0;
  std::uint8_t cursor_column = 0;
  ScreenColours colours = ScreenColours::standard;
};

// 0xRRGGBB of the sixteen CGA colours.
extern const std::array<std::uint32_t, 16> kCgaColours;

struct RgbImage {
  int width = 0;
  int height = 0;
  std::vector<std::uint32_t> pixels;  // 0xRRGGBB, row by row
};

// Mode 4: 320x200.  Mode 3: 640x200 (80x25 cells of 8x8).  Pixel aspect is
// not applied.
RgbImage render_screen(const ScreenView& view);

// Byte offset of pixel row y in the CGA mode 4 layout of display memory
// (and of a picture buffer): four pixels a byte, 80 bytes a row, the even
// rows from offset 0 and the odd rows from offset 8192.
constexpr std::size_t cga_row_offset(int y) { return static_cast<std::size_t>((y / 2) * 80 + (y % 2) * 8192); }

// Colour index 0..3 of pixel (x, y) in a buffer with the CGA mode 4 layout.
inline int cga_pixel(std::span<const std::uint8_t> memory, int x, int y) {
  return (memory[cga_row_offset(y) + static_cast<std::size_t>(x / 4)] >> (6 - 2 * (x % 4))) & 3;
}

// The 8x8 character font used by teletype output and text over graphics:
// row 0 first, leftmost pixel in bit 7.
std::span<const std::uint8_t, 8> font_glyph(std::uint8_t code);

}  // namespace zub::platform
