// Reading and writing 320x200 four-colour pictures as PNG files.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace cprtool {

// The CGA palette 0 colours 0-3 (black background, green, red, brown).
inline constexpr std::uint32_t kPalette0[4] = {0x000000, 0x00AA00, 0xAA0000, 0xAA5500};

struct Image {
  int width = 0;
  int height = 0;
  std::vector<std::uint8_t> colours;  // one colour number 0-3 per pixel, row by row
};

// Reads a PNG as colour numbers 0-3.  An indexed PNG whose palette holds
// only the palette 0 colours is read by colour, any other indexed PNG by
// index; other PNGs by colour.  Returns an empty string or the error.
std::string read_png(const std::string& path, Image& image);

// Writes a 320x200 picture in CGA layout (four pixels a byte, leftmost in
// bits 7-6) as an indexed 2-bit PNG with the palette 0 colours.
std::string write_png(const std::string& path, std::span<const std::uint8_t> picture);

}  // namespace cprtool
