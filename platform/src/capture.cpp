/*
 * Packs an image into 8-bit RGB rows and has libpng write them to a newly created or truncated
 * file. write_png owns the file handle and both buffers, and write_png_rows only borrows them, so
 * they are released normally even after a libpng error.
 */
#include "capture.h"

#include <png.h>

#include <cstdio>
#include <memory>
#include <vector>

namespace zub::platform {
namespace {

struct FileCloser {
  void operator()(std::FILE* f) const { std::fclose(f); }
};

// The libpng calls sit in a function of their own that holds no C++ objects,
// because libpng reports errors by longjmp.
bool write_png_rows(std::FILE* file, int width, int height, png_bytep* row_pointers) {
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  if (png == nullptr) return false;
  png_infop info = png_create_info_struct(png);
  // An error in any libpng call below jumps back here with a nonzero value, so this one branch
  // cleans up for all of them.
  if (info == nullptr || setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, info == nullptr ? nullptr : &info);
    return false;
  }
  png_init_io(png, file);
  png_set_IHDR(png, info, static_cast<png_uint_32>(width), static_cast<png_uint_32>(height), 8, PNG_COLOR_TYPE_RGB,
               PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_write_info(png, info);
  png_write_image(png, row_pointers);
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  return true;
}

}  // namespace

std::string write_png(const std::filesystem::path& path, const RgbImage& image) {
  std::unique_ptr<std::FILE, FileCloser> file(std::fopen(path.c_str(), "wb"));
  if (!file) return "cannot create " + path.string();
  std::vector<png_byte> rows(static_cast<std::size_t>(image.width) * 3 * static_cast<std::size_t>(image.height));
  // Each pixel holds red in bits 16 to 23, green in 8 to 15 and blue in 0 to 7: 0x123456 becomes
  // the bytes 12 34 56 in hex. The buffer is sized from width and height, so pixels must hold no
  // more than width * height entries.
  for (std::size_t i = 0; i < image.pixels.size(); ++i) {
    rows[i * 3 + 0] = static_cast<png_byte>(image.pixels[i] >> 16);
    rows[i * 3 + 1] = static_cast<png_byte>(image.pixels[i] >> 8);
    rows[i * 3 + 2] = static_cast<png_byte>(image.pixels[i]);
  }
  std::vector<png_bytep> row_pointers(static_cast<std::size_t>(image.height));
  for (int y = 0; y < image.height; ++y)
    row_pointers[static_cast<std::size_t>(y)] = rows.data() + static_cast<std::size_t>(y) * static_cast<std::size_t>(image.width) * 3;
  if (!write_png_rows(file.get(), image.width, image.height, row_pointers.data())) return "cannot write " + path.string();
  return {};
}

}  // namespace zub::platform
