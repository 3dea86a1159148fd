/*
 * Turns PNG bytes into grey levels through cairo, and compares a rendered page with a stored
 * golden picture. The golden and the page both pass through decode_png, so they are measured on
 * the same grey scale. The comparison first looks at the update switch, then loads the golden,
 * then the page, then compares sizes and last the pixels. A page that differs is written out as
 * the PNG bytes that came in, not as the decoded grey image.
 */
#include "zub/printer/testing/golden_page.h"

#include <cairo.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <memory>

#include "zub/printer/output_file.h"

namespace zub::printer::testing {

namespace fs = std::filesystem;

namespace {

// The source cairo pulls the PNG from. `at` counts the bytes already handed over and never passes
// bytes.size(), which keeps the subtraction in read_bytes from wrapping.
struct Reader {
  std::span<const std::uint8_t> bytes;
  std::size_t at = 0;
};

cairo_status_t read_bytes(void* closure, unsigned char* data, unsigned int length) {
  auto* r = static_cast<Reader*>(closure);
  // A request for more than is left fails whole, with nothing copied, so a cut-off PNG ends as an
  // error status on the surface instead of a read past the span.
  if (r->bytes.size() - r->at < length) return CAIRO_STATUS_READ_ERROR;
  std::memcpy(data, r->bytes.data() + r->at, length);
  r->at += length;
  return CAIRO_STATUS_SUCCESS;
}

struct SurfaceCloser {
  void operator()(cairo_surface_t* s) const { cairo_surface_destroy(s); }
};

}  // namespace

InkBounds ink_bounds(const GreyImage& image) {
  // Each edge starts at the opposite side so that the first inked pixel replaces it. Without ink
  // these start values come back as they are. The right and bottom edges are inclusive.
  InkBounds b{image.width, 0, image.height, 0};
  for (int y = 0; y < image.height; ++y)
    for (int x = 0; x < image.width; ++x)
      if (image.inked(x, y)) {
        b.left = std::min(b.left, x);
        b.right = std::max(b.right, x);
        b.top = std::min(b.top, y);
        b.bottom = std::max(b.bottom, y);
      }
  return b;
}

std::optional<GreyImage> decode_png(std::span<const std::uint8_t> png) {
  Reader reader{png};
  std::unique_ptr<cairo_surface_t, SurfaceCloser> surface(cairo_image_surface_create_from_png_stream(read_bytes, &reader));
  // On failure cairo hands back a surface in an error state, not a null pointer, so the status is
  // what tells a bad PNG. The owner destroys that surface too.
  if (cairo_surface_status(surface.get()) != CAIRO_STATUS_SUCCESS) return std::nullopt;
  // Cairo asks for a flush before the pixels are read directly.
  cairo_surface_flush(surface.get());
  const cairo_format_t format = cairo_image_surface_get_format(surface.get());
  // The loop below reads 32-bit pixels, which holds for these two formats.
  if (format != CAIRO_FORMAT_RGB24 && format != CAIRO_FORMAT_ARGB32) return std::nullopt;
  GreyImage image;
  image.width = cairo_image_surface_get_width(surface.get());
  image.height = cairo_image_surface_get_height(surface.get());
  const int stride = cairo_image_surface_get_stride(surface.get());
  const unsigned char* data = cairo_image_surface_get_data(surface.get());
  image.pixels.resize(static_cast<std::size_t>(image.width) * static_cast<std::size_t>(image.height));
  for (int y = 0; y < image.height; ++y) {
    // Rows are stride bytes apart, which may be more than four times the width, so the row start
    // is found in bytes before the cast.
    const auto* row = reinterpret_cast<const std::uint32_t*>(data + static_cast<std::ptrdiff_t>(y) * stride);
    for (int x = 0; x < image.width; ++x) {
      const std::uint32_t p = row[x];
      // Premultiplied: a transparent pixel is paper.
      const std::uint32_t alpha = format == CAIRO_FORMAT_ARGB32 ? p >> 24 : 255;
      // The weights add up to 1000, so white stays 255. Colours are premultiplied and thus at most
      // alpha, so grey plus 255 - alpha stays within a byte: black at alpha 128 gives 0 + 127 =
      // 127.
      const std::uint32_t grey = (((p >> 16) & 255) * 299 + ((p >> 8) & 255) * 587 + (p & 255) * 114) / 1000;
      image.pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(image.width) + static_cast<std::size_t>(x)] =
          static_cast<std::uint8_t>(grey + (255 - alpha));
    }
  }
  return image;
}

std::optional<GreyImage> read_png(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::nullopt;
  // The stream buffer iterators take the bytes raw, without skipping whitespace. The extra
  // parentheses keep this from being parsed as a function declaration.
  const std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  return decode_png(bytes);
}

::testing::AssertionResult matches_golden_page(std::span<const std::uint8_t> png, const fs::path& golden_dir,
                                               const std::string& name) {
  const fs::path golden = golden_dir / (name + ".png");
  const char* update = std::getenv("ZUB_UPDATE_GOLDEN");
  // Any value but exactly "1" leaves the comparison on. In update mode the bytes are written
  // without being decoded or compared.
  if (update != nullptr && std::string(update) == "1") {
    if (const auto error = write_file(golden, png)) return ::testing::AssertionFailure() << *error;
    return ::testing::AssertionSuccess() << "golden " << golden << " written";
  }
  const std::optional<GreyImage> expected = read_png(golden);
  if (!expected) return ::testing::AssertionFailure() << "no readable golden " << golden;
  const std::optional<GreyImage> actual = decode_png(png);
  if (!actual) return ::testing::AssertionFailure() << "the page is no readable PNG";
  const fs::path actual_file = fs::current_path() / (name + ".actual.png");
  // This must come before the pixel loop, which uses the page's size to index both images, and
  // at() checks no bounds.
  if (actual->width != expected->width || actual->height != expected->height) {
    (void)write_file(actual_file, png);
    return ::testing::AssertionFailure() << "the page is " << actual->width << "x" << actual->height << ", the golden "
                                         << golden << " " << expected->width << "x" << expected->height
                                         << "; the page is in " << actual_file;
  }
  std::size_t differing = 0;
  int first_x = -1;
  int first_y = -1;
  for (int y = 0; y < actual->height; ++y)
    for (int x = 0; x < actual->width; ++x)
      if (std::abs(actual->at(x, y) - expected->at(x, y)) > 64 && differing++ == 0) {
        first_x = x;
        first_y = y;
      }
  // Multiplied out to stay in whole numbers: a page of 1,000,000 pixels passes with 100 differing
  // and fails with 101.
  if (differing * 10000 <= actual->pixels.size()) return ::testing::AssertionSuccess();
  (void)write_file(actual_file, png);
  return ::testing::AssertionFailure() << differing << " pixels differ from " << golden << ", the first at ("
                                       << first_x << ", " << first_y << "); the page is in " << actual_file
                                       << ". After a change of the artwork or the rendering, write the goldens"
                                          " again with ZUB_UPDATE_GOLDEN=1 and look at them.";
}

}  // namespace zub::printer::testing
