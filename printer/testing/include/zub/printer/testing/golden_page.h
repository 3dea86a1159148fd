// Test support for printed pages: PNG pictures read back as grey images, and
// golden pages with the update switch ZUB_UPDATE_GOLDEN=1.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace zub::printer::testing {

// A picture as grey levels: 0 black (ink) to 255 white (paper).
struct GreyImage {
  int width = 0;
  int height = 0;
  std::vector<std::uint8_t> pixels;

  std::uint8_t at(int x, int y) const {
    return pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x)];
  }
  bool inked(int x, int y, int threshold = 128) const {
    return x >= 0 && y >= 0 && x < width && y < height && at(x, y) < threshold;
  }
};

// The smallest rectangle holding every inked pixel (left > right when none is).
struct InkBounds {
  int left, right, top, bottom;
};
InkBounds ink_bounds(const GreyImage& image);

std::optional<GreyImage> decode_png(std::span<const std::uint8_t> png);
std::optional<GreyImage> read_png(const std::filesystem::path& path);

// Compares a rendered page (PNG bytes) with golden_dir/name.png: the sizes
// must agree and pixels may differ by more than a quarter of the grey range
// in no more than one in 10000 (room for the anti-aliasing of another cairo).
// With ZUB_UPDATE_GOLDEN=1 the golden is written instead.  On a difference
// the page is written as name.actual.png in the current directory.
::testing::AssertionResult matches_golden_page(std::span<const std::uint8_t> png,
                                               const std::filesystem::path& golden_dir, const std::string& name);

}  // namespace zub::printer::testing
