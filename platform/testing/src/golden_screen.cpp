/*
 * Turns display memory into an indexed picture, which is either written as the new golden or
 * checked against the stored one. Writing and comparing both take their pixels from cga_pixel, so
 * a golden holds just the numbers a later comparison expects. The comparison is of colour numbers,
 * not of the palette's colours.
 */
#include "zub/testing/golden_screen.h"

#include <cstdlib>
#include <optional>

#include "zub/platform/screen.h"
#include "zub/png/png.h"

namespace zub::test_support {

namespace fs = std::filesystem;

namespace {

constexpr int kWidth = 320;
constexpr int kHeight = 200;

// The screen as a four-colour picture in the palette 0 colours.
png::Image picture_of(std::span<const std::uint8_t> screen) {
  // The pixels are numbers into this palette, appended row by row.
  png::Image image{kWidth, kHeight, {0x000000, 0x00AA00, 0xAA0000, 0xAA5500}, {}};
  for (int y = 0; y < kHeight; ++y)
    for (int x = 0; x < kWidth; ++x) image.pixels.push_back(static_cast<std::uint32_t>(platform::cga_pixel(screen, x, y)));
  return image;
}

// A golden: a 320x200 picture of four colour numbers.
std::optional<png::Image> read_golden(const fs::path& path) {
  png::Image image;
  // An unreadable file, another size or a picture with direct colours all count as no golden, so
  // the comparison can index every x and y without further checks.
  if (!png::read_file(path, image).empty() || image.width != kWidth || image.height != kHeight || !image.indexed())
    return std::nullopt;
  for (const std::uint32_t p : image.pixels)
    if (p > 3) return std::nullopt;
  return image;
}

}  // namespace

::testing::AssertionResult matches_golden(std::span<const std::uint8_t> screen, const fs::path& golden_dir,
                                          const std::string& name) {
  const fs::path golden = golden_dir / (name + ".png");
  const char* update = std::getenv("ZUB_UPDATE_GOLDEN");
  // Only the exact value "1" rewrites goldens; any other value, such as "0" or "yes", still
  // compares.
  if (update != nullptr && std::string(update) == "1") {
    const std::string error = png::write_file(golden, picture_of(screen));
    if (!error.empty()) return ::testing::AssertionFailure() << error;
    return ::testing::AssertionSuccess() << "golden " << golden << " written";
  }
  const std::optional<png::Image> expected = read_golden(golden);
  // A missing golden fails the test and is not created on the fly, so a mistyped name cannot pass.
  if (!expected) return ::testing::AssertionFailure() << "no readable golden " << golden;
  int differing = 0;
  int first_x = -1;
  int first_y = -1;
  for (int y = 0; y < kHeight; ++y)
    for (int x = 0; x < kWidth; ++x)
      if (static_cast<std::uint32_t>(platform::cga_pixel(screen, x, y)) != expected->at(x, y) && differing++ == 0) {
        first_x = x;
        first_y = y;
      }
  if (differing == 0) return ::testing::AssertionSuccess();
  const fs::path actual = fs::current_path() / (name + ".actual.png");
  png::write_file(actual, picture_of(screen));
  return ::testing::AssertionFailure() << differing << " pixels differ from " << golden << ", the first at ("
                                       << first_x << ", " << first_y << "); the screen is in " << actual
                                       << ". After a change of the artwork, write the goldens again with"
                                          " ZUB_UPDATE_GOLDEN=1 and look at them.";
}

}  // namespace zub::test_support
