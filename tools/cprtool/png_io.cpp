// The picture rules of cprtool over the shared PNG library.
#include "png_io.h"

#include <cstdio>

#include "zub/picture/picture_buffer.h"
#include "zub/png/png.h"

namespace cprtool {

namespace {

// The buffer holds exactly the hash sign, six digits and the closing zero of a 24-bit colour.
std::string hex_colour(std::uint32_t rgb) {
  char s[8];
  std::snprintf(s, sizeof s, "#%06X", static_cast<unsigned>(rgb));
  return s;
}

// Only an exact match counts, with no search for the nearest colour; -1 means that the colour
// isn't in the palette.
int palette0_index(std::uint32_t rgb) {
  for (int i = 0; i < 4; ++i) {
    if (kPalette0[i] == rgb) return i;
  }
  return -1;
}

std::string at(int x, int y) { return "pixel (" + std::to_string(x) + ", " + std::to_string(y) + ")"; }

}  // namespace

std::string read_png(const std::string& path, Image& image) {
  zub::png::Image png;
  if (std::string error = zub::png::read_file(path, png); !error.empty()) return error;
  if (png.width != 320 || png.height != 200) {
    return path + " is " + std::to_string(png.width) + "x" + std::to_string(png.height) +
           " pixels; a picture must be 320x200";
  }
  image.width = png.width;
  image.height = png.height;
  // Sized before the pixels are checked, so after an error the image may be partly filled; use it
  // only when the returned string is empty.
  image.colours.assign(png.pixels.size(), 0);

  // An indexed PNG is read by colour when its palette is made of palette 0
  // colours only (whatever their order), otherwise by index.
  bool by_colour = !png.indexed();
  if (png.indexed()) {
    by_colour = true;
    // A single foreign palette entry switches the whole picture to reading by index, even if no
    // pixel uses that entry.
    for (const std::uint32_t rgb : png.palette) by_colour = by_colour && palette0_index(rgb) >= 0;
  }
  for (int y = 0; y < png.height; ++y) {
    for (int x = 0; x < png.width; ++x) {
      const std::size_t i = static_cast<std::size_t>(y * png.width + x);
      std::uint32_t rgb = png.pixels[i];
      if (png.indexed()) {
        if (!by_colour) {
          if (rgb > 3) {
            return path + ": " + at(x, y) + " has palette index " + std::to_string(rgb) +
                   "; only indices 0-3 are allowed";
          }
          image.colours[i] = static_cast<std::uint8_t>(rgb);
          continue;
        }
        // The index has to be checked before the lookup in the next step, which would otherwise
        // read past the palette.
        if (rgb >= png.palette.size()) {
          return path + ": " + at(x, y) + " has palette index " + std::to_string(rgb) +
                 ", which the palette does not hold";
        }
        rgb = png.palette[rgb];
      }
      // Direct colours and colours looked up in a palette meet here and follow the same rule.
      const int colour = palette0_index(rgb);
      if (colour < 0) {
        return path + ": " + at(x, y) + " has colour " + hex_colour(rgb) + ", which is not in CGA palette 0 (" +
               hex_colour(kPalette0[0]) + " " + hex_colour(kPalette0[1]) + " " + hex_colour(kPalette0[2]) + " " +
               hex_colour(kPalette0[3]) + ")";
      }
      image.colours[i] = static_cast<std::uint8_t>(colour);
    }
  }
  return {};
}

std::string write_png(const std::string& path, std::span<const std::uint8_t> picture) {
  // The palette is in colour number order, so index and colour number are the same and read_png
  // gets back the numbers written here.
  zub::png::Image png{320, 200, {kPalette0[0], kPalette0[1], kPalette0[2], kPalette0[3]}, {}};
  for (int y = 0; y < 200; ++y) {
    for (int x = 0; x < 320; ++x) {
      const std::size_t offset = zub::picture::row_offset(y) + static_cast<std::size_t>(x / 4);
      // Bytes beyond the end of a short span count as 0, so those pixels come out black.
      const int byte = offset < picture.size() ? picture[offset] : 0;
      // Undoes the packing in encode: for x = 5 the shift is 4, and 20h gives colour 2.
      png.pixels.push_back(static_cast<std::uint32_t>((byte >> (6 - 2 * (x % 4))) & 3));
    }
  }
  return zub::png::write_file(path, png);
}

}  // namespace cprtool
