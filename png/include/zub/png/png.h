// A small PNG library over libpng: images in memory to and from PNG bytes
// and files, for the screen captures, the golden screens of the tests and
// the artwork tools.
#pragma once

#include <cstdint>
#include <filesystem>
#include <span>
#include <string>
#include <vector>

namespace zub::png {

struct Image {
  int width = 0;
  int height = 0;
  // An indexed image has a palette (0xRRGGBB entries) and its pixels are
  // indices into it; without a palette the pixels are 0xRRGGBB.
  std::vector<std::uint32_t> palette;
  std::vector<std::uint32_t> pixels;  // row by row, top first
  // How opaque each palette entry is (0 clear .. 255 opaque), as a file's
  // transparency chunk gives it; entries beyond its end, and all of them
  // when it is empty, are opaque.  Encoding ignores it.
  std::vector<std::uint8_t> palette_alpha = {};

  bool indexed() const { return !palette.empty(); }
  std::uint32_t at(int x, int y) const {
    return pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x)];
  }
};

// The PNG bytes of an image: an indexed one with 1, 2, 4 or 8 bits a pixel
// as its palette needs, any other as 8-bit RGB.  Returns an error message,
// or an empty string.
std::string encode(const Image& image, std::vector<std::uint8_t>& out);

// Reads PNG bytes.  A palette image gives its palette and indices (as the
// file holds them, in file order); any other gives 0xRRGGBB pixels (grey
// turned to colour, alpha dropped).  Returns an error message, or an empty
// string.
std::string decode(std::span<const std::uint8_t> bytes, Image& image);

// The same with a file: the file is replaced only by a whole new PNG
// (written, closed and checked).  Messages name the file.
std::string write_file(const std::filesystem::path& path, const Image& image);
std::string read_file(const std::filesystem::path& path, Image& image);

}  // namespace zub::png
