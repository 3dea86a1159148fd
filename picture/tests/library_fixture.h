// A fresh virtual PC in graphics mode with a fresh picture library.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <random>
#include <span>
#include <vector>

#include "zub/picture/library.h"
#include "zub/platform/pc.h"
#include "zub/platform/screen.h"

namespace zub::picture::testing {

// Offset of pixel row y, byte column c in the CGA layout.
inline std::size_t at(int y, int c) {
  return static_cast<std::size_t>((y / 2) * 80 + (y % 2) * 8192 + c);
}

// Colour of pixel (x, y) of a CGA-layout memory.
inline int pixel(std::span<const std::uint8_t> memory, int x, int y) { return platform::cga_pixel(memory, x, y); }

class LibraryTest : public ::testing::Test {
 protected:
  LibraryTest() : pc_(platform::Options::headless_virtual(), "picture-test"), lib_(pc_) {
    lib_.INIT_ROW_TABLES();
    pc_.set_video_mode(4);
  }

  std::span<std::uint8_t> screen() { return pc_.display(); }
  std::vector<std::uint8_t> screen_copy() { return {screen().begin(), screen().end()}; }

  // Random bytes over the whole display memory, gaps included.
  void scribble(std::uint32_t seed = 7) {
    std::mt19937 rng(seed);
    for (auto& b : screen()) b = static_cast<std::uint8_t>(rng());
  }

  // A picture buffer of random bytes.
  static PictureBuffer random_picture(std::uint32_t seed) {
    PictureBuffer p;
    std::mt19937 rng(seed);
    for (auto& b : p.span()) b = static_cast<std::uint8_t>(rng());
    return p;
  }

  // Cuts a shape of the given bytes (row by row) from a scratch picture.
  ShapeHandle make_shape(int width, int height, const std::vector<std::uint8_t>& bytes) {
    PictureBuffer scratch;
    for (int r = 0; r < height; ++r) {
      for (int c = 0; c < width; ++c) scratch.span()[at(r, c)] = bytes[static_cast<std::size_t>(r * width + c)];
    }
    return lib_.INIT_SHAPE(scratch, 0, 0, static_cast<std::int16_t>(width), static_cast<std::int16_t>(height));
  }

  platform::Pc pc_;
  PictureLibrary lib_;
};

}  // namespace zub::picture::testing
