// PNG files written without libpng (RFC 2083): the chunks IHDR, PLTE, IDAT
// and IEND, each with its CRC-32, the pixels a zlib stream of our own
// DEFLATE encoder.  Rows go unfiltered: the pictures written so are screens
// of a few flat colours, whose runs compress as well without a filter.
#include <array>
#include <string_view>

#include "packed.h"
#include "zub/deflate/deflate.h"

namespace zub::png {

namespace {

// The CRC-32 of PNG chunks (polynomial EDB88320h, reflected).
std::uint32_t crc32(std::span<const std::uint8_t> bytes) {
  static const std::array<std::uint32_t, 256> table = [] {
    std::array<std::uint32_t, 256> t{};
    for (std::uint32_t n = 0; n < 256; ++n) {
      std::uint32_t c = n;
      for (int k = 0; k < 8; ++k) c = (c & 1) != 0 ? 0xEDB88320u ^ (c >> 1) : c >> 1;
      t[n] = c;
    }
    return t;
  }();
  std::uint32_t c = 0xFFFFFFFFu;
  for (const std::uint8_t b : bytes) c = table[(c ^ b) & 0xFF] ^ (c >> 8);
  return c ^ 0xFFFFFFFFu;
}

void put32(std::vector<std::uint8_t>& out, std::uint32_t value) {
  for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<std::uint8_t>(value >> shift));
}

// A chunk: length, type, data, CRC of type and data.
void chunk(std::vector<std::uint8_t>& out, std::string_view type, std::span<const std::uint8_t> data) {
  put32(out, static_cast<std::uint32_t>(data.size()));
  const std::size_t typed_at = out.size();
  out.insert(out.end(), type.begin(), type.end());
  out.insert(out.end(), data.begin(), data.end());
  put32(out, crc32(std::span(out).subspan(typed_at)));
}

}  // namespace

std::vector<std::uint8_t> write_png(const PackedImage& image) {
  std::vector<std::uint8_t> out{0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};

  std::vector<std::uint8_t> header;
  put32(header, static_cast<std::uint32_t>(image.width));
  put32(header, static_cast<std::uint32_t>(image.height));
  constexpr std::uint8_t kPalette = 3;
  constexpr std::uint8_t kRgb = 2;
  // Depth, colour type, compression (deflate), filtering (adaptive), no interlace.
  header.insert(header.end(), {static_cast<std::uint8_t>(image.depth), image.indexed() ? kPalette : kRgb, 0, 0, 0});
  chunk(out, "IHDR", header);

  if (image.indexed()) {
    std::vector<std::uint8_t> palette;
    for (const std::uint32_t c : image.palette)
      palette.insert(palette.end(),
                     {static_cast<std::uint8_t>(c >> 16), static_cast<std::uint8_t>(c >> 8), static_cast<std::uint8_t>(c)});
    chunk(out, "PLTE", palette);
  }

  // Each row after its filter type, 0 (none).
  std::vector<std::uint8_t> filtered;
  filtered.reserve((image.row_bytes + 1) * static_cast<std::size_t>(image.height));
  for (std::size_t y = 0; y < static_cast<std::size_t>(image.height); ++y) {
    filtered.push_back(0);
    const auto row = image.rows.begin() + static_cast<std::ptrdiff_t>(y * image.row_bytes);
    filtered.insert(filtered.end(), row, row + static_cast<std::ptrdiff_t>(image.row_bytes));
  }
  chunk(out, "IDAT", deflate::zlib_compress(filtered));
  chunk(out, "IEND", {});
  return out;
}

}  // namespace zub::png
