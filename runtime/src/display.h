// Pixels of the 320x200 four-colour screen in the CGA memory layout.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

#include "zub/platform/screen.h"

namespace zub::runtime::detail {

inline constexpr int kScreenWidth = 320;
inline constexpr int kScreenHeight = 200;
inline constexpr int kBytesPerRow = 80;

inline bool on_screen(int x, int y) {
  return x >= 0 && x < kScreenWidth && y >= 0 && y < kScreenHeight;
}

// Offset of the byte holding pixel (x, y): even rows in the first bank,
// odd rows 8192 bytes on.
inline std::size_t pixel_offset(int x, int y) { return platform::cga_row_offset(y) + static_cast<std::size_t>(x / 4); }

inline std::size_t row_offset(int y) { return pixel_offset(0, y); }

inline int pixel_shift(int x) { return 6 - 2 * (x % 4); }

inline int get_pixel(std::span<const std::uint8_t> memory, int x, int y) {
  return (memory[pixel_offset(x, y)] >> pixel_shift(x)) & 3;
}

inline void set_pixel(std::span<std::uint8_t> memory, int x, int y, int colour) {
  std::uint8_t& byte = memory[pixel_offset(x, y)];
  const int shift = pixel_shift(x);
  byte = static_cast<std::uint8_t>((byte & ~(3 << shift)) | ((colour & 3) << shift));
}

}  // namespace zub::runtime::detail
