/*
 * Loads a palette PNG through libpng's simplified API and tests the colours its pixels use against
 * the CGA's four. The read takes two calls, one for the header and one for pixels and palette,
 * both on one guarded png_image. The check needs only the filled IndexedImage, so it runs apart
 * from the read.
 */
#include "indexed_png.h"

#include <png.h>

#include <cstring>
#include <memory>

namespace zub::art {

namespace {

// Owns a png_image so that its libpng resources are freed on every path.
struct PngImageGuard {
    png_image image{};
    PngImageGuard() {
        // libpng expects a zeroed structure with its version set before the first read call; the
        // zeroed state also lets png_image_free run when nothing was opened.
        std::memset(&image, 0, sizeof image);
        image.version = PNG_IMAGE_VERSION;
    }
    ~PngImageGuard() { png_image_free(&image); }
    PngImageGuard(const PngImageGuard&) = delete;
    PngImageGuard& operator=(const PngImageGuard&) = delete;
};

}  // namespace

bool read_indexed_png(const std::string& path, IndexedImage& image, std::string& error) {
    PngImageGuard guard;
    png_image& png = guard.image;
    if (png_image_begin_read_from_file(&png, path.c_str()) == 0) {
        error = path + ": cannot read PNG (" + png.message + ")";
        return false;
    }
    if ((png.format & PNG_FORMAT_FLAG_COLORMAP) == 0) {
        error = path + ": not an indexed (palette) PNG";
        return false;
    }
    // For a palette image libpng hands out the file's own palette as the
    // colour map, in file order, so the pixel values are the palette indices.
    png.format = PNG_FORMAT_RGB_COLORMAP;
    const std::size_t count = static_cast<std::size_t>(png.width) * png.height;
    std::vector<std::uint8_t> pixels(count);
    // A PNG palette has at most 256 entries of three bytes, so this holds the largest one.
    std::vector<std::uint8_t> colormap(3 * 256);
    if (png_image_finish_read(&png, nullptr, pixels.data(), static_cast<png_int_32>(png.width),
                              colormap.data()) == 0) {
        error = path + ": cannot decode PNG (" + png.message + ")";
        return false;
    }
    // The caller's image changes only from here on, so a failed read leaves it as it was.
    image.width = static_cast<int>(png.width);
    image.height = static_cast<int>(png.height);
    image.pixels = std::move(pixels);
    image.palette.clear();
    for (std::size_t i = 0; i < png.colormap_entries; ++i) {
        image.palette.push_back({colormap[3 * i], colormap[3 * i + 1], colormap[3 * i + 2]});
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
        if (i > 3) {
            return "uses palette index " + std::to_string(i) + " (only 0-3 exist on the CGA)";
        }
        // The size test comes first, so an index past the end of a short palette is refused, not
        // looked up. Entries that no pixel uses may hold any colour.
        if (i >= image.palette.size() || image.palette[i] != kCgaPalette0[i]) {
            return "palette entry " + std::to_string(i) +
                   " is not the CGA palette-0 colour (black, green #00AA00, red #AA0000, "
                   "brown #AA5500)";
        }
    }
    return {};
}

}  // namespace zub::art
