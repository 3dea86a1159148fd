// An image as a PNG file holds its pixels: rows of packed samples, before
// filtering and compression.  Shared by the encoders (libpng's, and the
// one of builds without libpng).
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "zub/png/png.h"

namespace zub::png {

struct PackedImage {
  int width = 0;
  int height = 0;
  // Bits a sample: 1, 2, 4 or 8 for a palette image (as few as its palette
  // needs), 8 for RGB.
  int depth = 8;
  std::vector<std::uint32_t> palette;  // 0xRRGGBB; empty for RGB
  std::size_t row_bytes = 0;
  std::vector<std::uint8_t> rows;  // row_bytes a row, top first

  bool indexed() const { return !palette.empty(); }
};

// The image packed; an error message (an empty picture, pixels that do not
// fill it, a colour not in the palette), or an empty string.
std::string pack(const Image& image, PackedImage& packed);

// A whole PNG file of the packed image written without libpng: its header,
// palette and pixels compressed by our own DEFLATE encoder, every row
// unfiltered.
std::vector<std::uint8_t> write_png(const PackedImage& image);

}  // namespace zub::png
