#include "zub/testing/golden_screen.h"

#include <png.h>

#include <cstdio>
#include <cstdlib>

#include "zub/platform/screen.h"

namespace zub::test_support {

namespace fs = std::filesystem;

namespace {


constexpr std::uint32_t kPalette0[4] = {0x000000, 0x00AA00, 0xAA0000, 0xAA5500};

std::string write_png(const fs::path& path, std::span<const std::uint8_t> screen) {
  std::FILE* f = std::fopen(path.c_str(), "wb");
  if (f == nullptr) return "cannot create " + path.string();
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png_create_info_struct(png);
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    std::fclose(f);
    return "libpng failed writing " + path.string();
  }
  png_init_io(png, f);
  png_set_IHDR(png, info, 320, 200, 2, PNG_COLOR_TYPE_PALETTE, PNG_INTERLACE_NONE,
               PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_color palette[4];
  for (int i = 0; i < 4; ++i) {
    palette[i].red = static_cast<png_byte>(kPalette0[i] >> 16);
    palette[i].green = static_cast<png_byte>(kPalette0[i] >> 8);
    palette[i].blue = static_cast<png_byte>(kPalette0[i]);
  }
  png_set_PLTE(png, info, palette, 4);
  png_set_compression_level(png, 9);
  png_write_info(png, info);
  std::vector<png_byte> row(80);
  for (int y = 0; y < 200; ++y) {
    // Display memory rows are already four pixels a byte, leftmost first.
    const std::size_t offset = platform::cga_row_offset(y);
    for (std::size_t i = 0; i < 80; ++i) row[i] = screen[offset + i];
    png_write_row(png, row.data());
  }
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  std::fclose(f);
  return {};
}

std::optional<std::vector<std::uint8_t>> read_png(const fs::path& path) {
  std::FILE* f = std::fopen(path.c_str(), "rb");
  if (f == nullptr) return std::nullopt;
  png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png_create_info_struct(png);
  std::vector<std::uint8_t> screen(platform::kDisplayBytes, 0);
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_read_struct(&png, &info, nullptr);
    std::fclose(f);
    return std::nullopt;
  }
  png_init_io(png, f);
  png_read_info(png, info);
  if (png_get_image_width(png, info) != 320 || png_get_image_height(png, info) != 200 ||
      png_get_bit_depth(png, info) != 2 || png_get_color_type(png, info) != PNG_COLOR_TYPE_PALETTE) {
    png_destroy_read_struct(&png, &info, nullptr);
    std::fclose(f);
    return std::nullopt;
  }
  std::vector<png_byte> row(80);
  for (int y = 0; y < 200; ++y) {
    png_read_row(png, row.data(), nullptr);
    const std::size_t offset = platform::cga_row_offset(y);
    for (std::size_t i = 0; i < 80; ++i) screen[offset + i] = row[i];
  }
  png_destroy_read_struct(&png, &info, nullptr);
  std::fclose(f);
  return screen;
}

}  // namespace

::testing::AssertionResult matches_golden(std::span<const std::uint8_t> screen, const fs::path& golden_dir,
                                          const std::string& name) {
  const fs::path golden = golden_dir / (name + ".png");
  const char* update = std::getenv("ZUB_UPDATE_GOLDEN");
  if (update != nullptr && std::string(update) == "1") {
    const std::string error = write_png(golden, screen);
    if (!error.empty()) return ::testing::AssertionFailure() << error;
    return ::testing::AssertionSuccess() << "golden " << golden << " written";
  }
  const std::optional<std::vector<std::uint8_t>> expected = read_png(golden);
  if (!expected) return ::testing::AssertionFailure() << "no readable golden " << golden;
  int differing = 0;
  int first_x = -1;
  int first_y = -1;
  for (int y = 0; y < 200; ++y)
    for (int x = 0; x < 320; ++x)
      if (platform::cga_pixel(screen, x, y) != platform::cga_pixel(*expected, x, y) && differing++ == 0) {
        first_x = x;
        first_y = y;
      }
  if (differing == 0) return ::testing::AssertionSuccess();
  const fs::path actual = fs::current_path() / (name + ".actual.png");
  write_png(actual, screen);
  return ::testing::AssertionFailure() << differing << " pixels differ from " << golden << ", the first at ("
                                       << first_x << ", " << first_y << "); the screen is in " << actual
                                       << ". After a change of the artwork, write the goldens again with"
                                          " ZUB_UPDATE_GOLDEN=1 and look at them.";
}

}  // namespace zub::test_support
