// Reading four-colour artwork sources: indexed PNG files whose palette entries
// 0-3 are the CGA palette-0 colours.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace zub::art {

// The CGA palette 0 in 320x200 graphics: black, green, red, brown.
inline constexpr std::array<std::array<std::uint8_t, 3>, 4> kCgaPalette0{{
    {0x00, 0x00, 0x00},
    {0x00, 0xAA, 0x00},
    {0xAA, 0x00, 0x00},
    {0xAA, 0x55, 0x00},
}};

// An image of palette indices, one byte a pixel, rows top to bottom.
struct IndexedImage {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> pixels;
    std::vector<std::array<std::uint8_t, 3>> palette;

    [[nodiscard]] std::uint8_t at(int x, int y) const {
        return pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(width) +
                      static_cast<std::size_t>(x)];
    }
};

// Reads an indexed (palette) PNG file.  On failure returns false and puts a
// message into 'error'; a file that is not a palette image is refused, since
// the artwork must keep its colour numbers exactly.
bool read_indexed_png(const std::string& path, IndexedImage& image, std::string& error);

// Checks that the palette entries that the pixels use are the CGA palette-0
// colours of their index and that no pixel uses an index above 3.  Returns an
// empty string when the image is fine, else a description of the first fault.
std::string check_cga_colours(const IndexedImage& image);

}  // namespace zub::art
