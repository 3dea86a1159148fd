/*
 * Packs an image's pixels into the byte rows of a PNG, at the smallest depth that holds its
 * palette, or as three bytes a pixel without one. Sizes are checked before anything is stored, but
 * palette indices only while packing, so after that error the result is partly filled.
 */
#include "packed.h"

namespace zub::png {

namespace {

// PNG has no depths between these, so 5 colours already take 4 bits and 17 take 8.
int bit_depth_for(std::size_t colours) {
  if (colours <= 2) return 1;
  if (colours <= 4) return 2;
  if (colours <= 16) return 4;
  return 8;
}

}  // namespace

std::string pack(const Image& image, PackedImage& packed) {
  if (image.width <= 0 || image.height <= 0) return "an empty picture has no PNG form";
  const auto width = static_cast<std::size_t>(image.width);
  const auto height = static_cast<std::size_t>(image.height);
  if (image.pixels.size() != width * height) return "the picture's pixels do not fill its size";
  if (image.palette.size() > 256) return "a PNG palette holds at most 256 colours";
  packed.width = image.width;
  packed.height = image.height;
  packed.palette = image.palette;
  packed.depth = image.indexed() ? bit_depth_for(image.palette.size()) : 8;
  const int depth = packed.depth;
  // Rounded up to whole bytes: 5 pixels of 2 bits are 10 bits, so 2 bytes.
  packed.row_bytes = image.indexed() ? (width * static_cast<std::size_t>(depth) + 7) / 8 : width * 3;
  // The zeros matter, as indexed pixels are ORed in.
  packed.rows.assign(packed.row_bytes * height, 0);
  for (std::size_t y = 0; y < height; ++y) {
    std::uint8_t* row = packed.rows.data() + y * packed.row_bytes;
    for (std::size_t x = 0; x < width; ++x) {
      const std::uint32_t p = image.pixels[y * width + x];
      if (image.indexed()) {
        if (p >= image.palette.size()) return "a pixel's colour is not in the palette";
        // Leftmost pixel in the highest bits.
        const std::size_t bit = x * static_cast<std::size_t>(depth);
        // At depth 2, pixel 5 starts at bit 10: byte 1, shifted left by 8 - 2 - 2 = 4.
        row[bit / 8] = static_cast<std::uint8_t>(row[bit / 8] | p << (8 - depth - static_cast<int>(bit % 8)));
      } else {
        row[3 * x] = static_cast<std::uint8_t>(p >> 16);
        row[3 * x + 1] = static_cast<std::uint8_t>(p >> 8);
        row[3 * x + 2] = static_cast<std::uint8_t>(p);
      }
    }
  }
  return {};
}

}  // namespace zub::png
