// libpng reports errors by longjmp; the functions here keep every C++ object
// outside the stretch that a longjmp can leave, so nothing is skipped.
#include "png_io.h"

#include <png.h>

#include <cerrno>
#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <memory>

#include "zub/picture/picture_buffer.h"

namespace cprtool {

namespace {

struct ErrorText {
  char text[256] = {};
};

void on_error(png_structp png, png_const_charp message) {
  auto* e = static_cast<ErrorText*>(png_get_error_ptr(png));
  std::snprintf(e->text, sizeof e->text, "%s", message);
  png_longjmp(png, 1);
}

void on_warning(png_structp, png_const_charp) {}

struct FileCloser {
  void operator()(std::FILE* f) const { std::fclose(f); }
};
using File = std::unique_ptr<std::FILE, FileCloser>;

std::string hex_colour(std::uint32_t rgb) {
  char s[8];
  std::snprintf(s, sizeof s, "#%06X", static_cast<unsigned>(rgb));
  return s;
}

int palette0_index(std::uint32_t rgb) {
  for (int i = 0; i < 4; ++i) {
    if (kPalette0[i] == rgb) return i;
  }
  return -1;
}

// The raw decoding: fills width, height, the palette (indexed PNGs) and one
// byte per pixel: an index, or three bytes R G B.  False with `error` set
// by libpng on a broken file.
bool decode(std::FILE* f, ErrorText& error, int& width, int& height, bool& indexed,
            std::vector<std::uint32_t>& palette, std::vector<std::uint8_t>& pixels, std::vector<png_bytep>& rows) {
  png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, &error, on_error, on_warning);
  if (png == nullptr) return false;
  png_infop info = png_create_info_struct(png);
  if (info == nullptr || setjmp(png_jmpbuf(png))) {
    png_destroy_read_struct(&png, &info, nullptr);
    return false;
  }
  png_init_io(png, f);
  png_read_info(png, info);
  width = static_cast<int>(png_get_image_width(png, info));
  height = static_cast<int>(png_get_image_height(png, info));
  const int colour_type = png_get_color_type(png, info);
  indexed = colour_type == PNG_COLOR_TYPE_PALETTE;
  if (width != 320 || height != 200) {
    png_destroy_read_struct(&png, &info, nullptr);
    return true;  // the caller reports the size
  }
  if (indexed) {
    png_colorp entries = nullptr;
    int count = 0;
    png_get_PLTE(png, info, &entries, &count);
    for (int i = 0; i < count; ++i) {
      palette.push_back(static_cast<std::uint32_t>(entries[i].red) << 16 |
                        static_cast<std::uint32_t>(entries[i].green) << 8 | entries[i].blue);
    }
    png_set_packing(png);
  } else {
    png_set_expand(png);
    png_set_strip_16(png);
    png_set_strip_alpha(png);
    if (colour_type == PNG_COLOR_TYPE_GRAY || colour_type == PNG_COLOR_TYPE_GRAY_ALPHA) png_set_gray_to_rgb(png);
  }
  png_set_interlace_handling(png);
  png_read_update_info(png, info);
  const std::size_t row_bytes = png_get_rowbytes(png, info);
  pixels.assign(row_bytes * static_cast<std::size_t>(height), 0);
  rows.assign(static_cast<std::size_t>(height), nullptr);
  for (int y = 0; y < height; ++y) rows[static_cast<std::size_t>(y)] = pixels.data() + row_bytes * static_cast<std::size_t>(y);
  png_read_image(png, rows.data());
  png_read_end(png, nullptr);
  png_destroy_read_struct(&png, &info, nullptr);
  return true;
}

}  // namespace

std::string read_png(const std::string& path, Image& image) {
  File f(std::fopen(path.c_str(), "rb"));
  if (!f) return "cannot open " + path + ": " + std::strerror(errno);
  ErrorText error;
  int width = 0;
  int height = 0;
  bool indexed = false;
  std::vector<std::uint32_t> palette;
  std::vector<std::uint8_t> pixels;
  std::vector<png_bytep> rows;
  if (!decode(f.get(), error, width, height, indexed, palette, pixels, rows)) {
    return path + " is not a readable PNG file" + (error.text[0] != 0 ? std::string(": ") + error.text : "");
  }
  if (width != 320 || height != 200) {
    return path + " is " + std::to_string(width) + "x" + std::to_string(height) + " pixels; a picture must be 320x200";
  }
  image.width = width;
  image.height = height;
  image.colours.assign(static_cast<std::size_t>(width * height), 0);

  // An indexed PNG is read by colour when its palette is made of palette 0
  // colours only (whatever their order), otherwise by index.
  bool by_colour = !indexed;
  if (indexed) {
    by_colour = !palette.empty();
    for (const std::uint32_t rgb : palette) by_colour = by_colour && palette0_index(rgb) >= 0;
  }
  const std::size_t step = indexed ? 1 : 3;
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      const std::size_t i = static_cast<std::size_t>(y * width + x);
      const std::uint8_t* p = pixels.data() + i * step;
      std::uint32_t rgb = 0;
      if (indexed) {
        if (!by_colour) {
          if (p[0] > 3) {
            return path + ": pixel (" + std::to_string(x) + ", " + std::to_string(y) + ") has palette index " +
                   std::to_string(p[0]) + "; only indices 0-3 are allowed";
          }
          image.colours[i] = p[0];
          continue;
        }
        if (p[0] >= palette.size()) {
          return path + ": pixel (" + std::to_string(x) + ", " + std::to_string(y) + ") has palette index " +
                 std::to_string(p[0]) + ", which the palette does not hold";
        }
        rgb = palette[p[0]];
      } else {
        rgb = static_cast<std::uint32_t>(p[0]) << 16 | static_cast<std::uint32_t>(p[1]) << 8 | p[2];
      }
      const int colour = palette0_index(rgb);
      if (colour < 0) {
        return path + ": pixel (" + std::to_string(x) + ", " + std::to_string(y) + ") has colour " + hex_colour(rgb) +
               ", which is not in CGA palette 0 (" + hex_colour(kPalette0[0]) + " " + hex_colour(kPalette0[1]) + " " +
               hex_colour(kPalette0[2]) + " " + hex_colour(kPalette0[3]) + ")";
      }
      image.colours[i] = static_cast<std::uint8_t>(colour);
    }
  }
  return {};
}

namespace {

bool encode(std::FILE* f, ErrorText& error, const std::vector<png_bytep>& rows) {
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, &error, on_error, on_warning);
  if (png == nullptr) return false;
  png_infop info = png_create_info_struct(png);
  if (info == nullptr || setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    return false;
  }
  png_init_io(png, f);
  png_set_IHDR(png, info, 320, 200, 2, PNG_COLOR_TYPE_PALETTE, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
               PNG_FILTER_TYPE_DEFAULT);
  png_color colours[4];
  for (int i = 0; i < 4; ++i) {
    colours[i].red = static_cast<png_byte>(kPalette0[i] >> 16);
    colours[i].green = static_cast<png_byte>(kPalette0[i] >> 8);
    colours[i].blue = static_cast<png_byte>(kPalette0[i]);
  }
  png_set_PLTE(png, info, colours, 4);
  png_write_info(png, info);
  // A 2-bit indexed row packs four pixels a byte, leftmost in the top bits:
  // exactly a CGA row.
  png_write_image(png, const_cast<png_bytepp>(rows.data()));
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  return true;
}

}  // namespace

std::string write_png(const std::string& path, std::span<const std::uint8_t> picture) {
  std::vector<std::uint8_t> bytes(80 * 200, 0);
  for (int y = 0; y < 200; ++y) {
    for (int c = 0; c < 80; ++c) {
      const std::size_t offset = zub::picture::row_offset(y) + static_cast<std::size_t>(c);
      bytes[static_cast<std::size_t>(y * 80 + c)] = offset < picture.size() ? picture[offset] : 0;
    }
  }
  std::vector<png_bytep> rows(200);
  for (int y = 0; y < 200; ++y) rows[static_cast<std::size_t>(y)] = bytes.data() + y * 80;
  File f(std::fopen(path.c_str(), "wb"));
  if (!f) return "cannot create " + path + ": " + std::strerror(errno);
  ErrorText error;
  if (!encode(f.get(), error, rows)) return "cannot write " + path + ": " + error.text;
  if (std::fclose(f.release()) != 0) return "cannot write " + path + ": " + std::strerror(errno);
  return {};
}

}  // namespace cprtool
