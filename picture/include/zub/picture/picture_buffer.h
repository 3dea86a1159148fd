// Picture buffers and the CGA 320x200 four-colour layout they share with
// display memory.
//
// A byte holds four pixels, the leftmost in bits 7-6.  A row is 80 bytes.
// Even row y starts at (y / 2) * 80, odd row y at 8192 + (y / 2) * 80;
// offsets 8000-8191 and 16192-16383 hold no pixels.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "zub/platform/screen.h"

namespace zub::picture {

inline constexpr int kRows = 200;
inline constexpr int kBytesPerRow = 80;
// The pixel bytes of one picture (80 x 200), as a CPR stream visits them.
inline constexpr int kStreamBytes = kRows * kBytesPerRow;
// The display-memory image a picture buffer holds.
inline constexpr std::size_t kPictureBytes = 16384;
// A whole picture buffer: the image and 8 spare bytes no operation touches.
inline constexpr std::size_t kPictureBufferBytes = 16392;
inline constexpr std::uint16_t kDisplaySegment = 0xB800;

// Byte offset of row y in a picture buffer (or in display memory).
constexpr std::uint32_t row_offset(int y) { return static_cast<std::uint32_t>(platform::cga_row_offset(y)); }

using RowOffsetTable = std::array<std::uint32_t, kRows>;

constexpr RowOffsetTable make_row_offset_table() {
  RowOffsetTable table{};
  for (int y = 0; y < kRows; ++y) table[static_cast<std::size_t>(y)] = row_offset(y);
  return table;
}

// Address of a byte of display memory as segment:offset.
struct FarAddress {
  std::uint16_t segment = 0;
  std::uint16_t offset = 0;
  friend bool operator==(const FarAddress&, const FarAddress&) = default;
};

// A picture buffer of 16392 bytes, zero-filled, owned by whoever makes it.
class PictureBuffer {
 public:
  PictureBuffer() : bytes_(kPictureBufferBytes, 0) {}

  std::span<std::uint8_t> span() { return bytes_; }
  std::span<const std::uint8_t> span() const { return bytes_; }
  operator std::span<std::uint8_t>() { return bytes_; }
  operator std::span<const std::uint8_t>() const { return bytes_; }
  std::uint8_t* data() { return bytes_.data(); }
  std::size_t size() const { return bytes_.size(); }

 private:
  std::vector<std::uint8_t> bytes_;
};

}  // namespace zub::picture
