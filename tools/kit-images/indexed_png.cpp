/*
 * Copies a PNG decoded by png::read_file into an IndexedImage, and tests the colours its pixels
 * use against the CGA's four. Indices and colours are taken as 32-bit values and narrowed to
 * bytes. A failed read sets the error and leaves the image alone.
 */
#include "indexed_png.h"

#include "zub/png/png.h"

namespace zub::art {

bool read_indexed_png(const std::string& path, IndexedImage& image, std::string& error) {
    png::Image picture;
    if (const std::string e = png::read_file(path, picture); !e.empty()) {
        error = e;
        return false;
    }
    if (!picture.indexed()) {
        error = path + ": not an indexed (palette) PNG";
        return false;
    }
    image.width = picture.width;
    image.height = picture.height;
    image.pixels.clear();
    for (const std::uint32_t index : picture.pixels) {
        image.pixels.push_back(static_cast<std::uint8_t>(index));
    }
    image.palette.clear();
    for (const std::uint32_t c : picture.palette) {
        // Red sits in bits 16-23, green in 8-15, blue in 0-7, and each cast keeps the low byte:
        // 0xAA5500 gives AA, 55, 00.
        image.palette.push_back({static_cast<std::uint8_t>(c >> 16), static_cast<std::uint8_t>(c >> 8),
                                 static_cast<std::uint8_t>(c)});
    }
    return true;
}

std::string check_cga_colours(const IndexedImage& image) {
    std::array<bool, 256> used{};
    for (std::uint8_t p : image.pixels) {
        used[p] = true;
    }
    for (std::size_t i = 0; i < used.size(); ++i) {
        if (!used[i]) {
            continue;
        }
        // Indices are tested upwards, so a wrong entry 0 is reported before a stray index 7.
        if (i > 3) {
            return "uses palette index " + std::to_string(i) + " (only 0-3 exist on the CGA)";
        }
        if (i >= image.palette.size() || image.palette[i] != kCgaPalette0[i]) {
            return "palette entry " + std::to_string(i) +
                   " is not the CGA palette-0 colour (black, green #00AA00, red #AA0000, "
                   "brown #AA5500)";
        }
    }
    return {};
}

}  // namespace zub::art
