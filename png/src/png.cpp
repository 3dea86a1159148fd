// libpng reports errors by longjmp: each function that calls it holds no
// C++ object whose destructor a longjmp could skip, and keeps the message.
#include "zub/png/png.h"

#include <png.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <memory>

#include "packed.h"

namespace zub::png {
namespace {

// Carries pictures in memory to PNG bytes and back through libpng. encode packs the image and
// hands row pointers to encode_rows; decode and decode_packed_rows reach libpng through read_png,
// which sets up the reader and runs the caller's body on it. The outer function's Failure travels
// down as libpng's error pointer, so on_error can fill it and the caller can quote it after a
// false return. The vectors also live in the outer functions and go down by reference, beyond the
// reach of a jump back to the setjmp in encode_rows or read_png.
struct Failure {
  char text[200] = "unknown libpng error";
};

// Must not return, as libpng does not expect to go on after an error: the jump lands at the setjmp
// of encode_rows or read_png. A message over 199 characters is cut.
void on_error(png_structp png, png_const_charp message) {
  auto* failure = static_cast<Failure*>(png_get_error_ptr(png));
  std::snprintf(failure->text, sizeof failure->text, "%s", message);
  png_longjmp(png, 1);
}

void on_warning(png_structp, png_const_charp) {}

struct Output {
  std::vector<std::uint8_t>* bytes;
};

void write_bytes(png_structp png, png_bytep data, png_size_t length) {
  auto* out = static_cast<Output*>(png_get_io_ptr(png));
  out->bytes->insert(out->bytes->end(), data, data + length);
}

// Given no flush function, libpng would call fflush on the io pointer as a FILE, and here that
// pointer is an Output.
void flush_nothing(png_structp) {}

struct Input {
  const std::uint8_t* data;
  std::size_t size;
  // Bytes handed out so far; at most size, since read_bytes checks before it advances.
  std::size_t at;
};

void read_bytes(png_structp png, png_bytep data, png_size_t length) {
  auto* in = static_cast<Input*>(png_get_io_ptr(png));
  // Compares with what is left, so no sum can overflow. png_error jumps away, so the copy below is
  // not reached when the data runs short.
  if (length > in->size - in->at) png_error(png, "the file ends in the middle of the picture");
  std::memcpy(data, in->data + in->at, length);
  in->at += length;
}

bool encode_rows(const PackedImage& image, const std::vector<png_color>& colours, std::vector<png_bytep>& rows,
                 Failure& failure, std::vector<std::uint8_t>& out) {
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, &failure, on_error, on_warning);
  if (png == nullptr) return false;
  png_infop info = png_create_info_struct(png);
  // setjmp gives 0 at first and 1 when on_error jumps back, so this branch also cleans up for
  // failures in the calls below.
  if (info == nullptr || setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, info == nullptr ? nullptr : &info);
    return false;
  }
  Output output{&out};
  png_set_write_fn(png, &output, write_bytes, flush_nothing);
  const auto w = static_cast<png_uint_32>(image.width);
  const auto h = static_cast<png_uint_32>(image.height);
  if (image.indexed()) {
    png_set_IHDR(png, info, w, h, image.depth, PNG_COLOR_TYPE_PALETTE, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    png_set_PLTE(png, info, colours.data(), static_cast<int>(colours.size()));
  } else {
    png_set_IHDR(png, info, w, h, 8, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
  }
  png_set_compression_level(png, 9);
  png_write_info(png, info);
  png_write_image(png, rows.data());
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  return true;
}

// Reads PNG bytes with libpng: checks that they start as a PNG file, sets
// up a reader, reads the header and hands it to `body(png, info)`, which
// reads on.  False when the bytes are no PNG or libpng failed (longjmp'ing
// out of `body`, which holds no C++ object for it to skip); `failure` says
// why.
template <typename Body>
bool read_png(Input& input, Failure& failure, Body&& body) {
  // The size goes first because png_sig_cmp reads eight bytes. They are not consumed: input.at
  // stays 0 and libpng reads the signature again itself.
  if (input.size < 8 || png_sig_cmp(input.data, 0, 8) != 0) {
    std::snprintf(failure.text, sizeof failure.text, "it does not start as one");
    return false;
  }
  png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, &failure, on_error, on_warning);
  if (png == nullptr) return false;
  png_infop info = png_create_info_struct(png);
  if (info == nullptr || setjmp(png_jmpbuf(png))) {
    png_destroy_read_struct(&png, info == nullptr ? nullptr : &info, nullptr);
    return false;
  }
  png_set_read_fn(png, &input, read_bytes);
  // Pictures here are screen-sized; a header asking for more is refused
  // before anything is allocated.
  png_set_user_limits(png, 16384, 16384);
  // Reads up to the first pixel data, so palette and transparency are known when body runs.
  png_read_info(png, info);
  // A body that returns early still ends in true here, which is why decode_packed keeps a result
  // of its own.
  body(png, info);
  png_destroy_read_struct(&png, &info, nullptr);
  return true;
}

struct Decoded {
  png_uint_32 width = 0;
  png_uint_32 height = 0;
  bool indexed = false;
  std::vector<std::uint32_t> palette;
  std::vector<std::uint8_t> palette_alpha;
  std::size_t row_bytes = 0;
};

bool decode_rows(Input& input, Decoded& d, std::vector<png_byte>& pixels, std::vector<png_bytep>& rows,
                 Failure& failure) {
  return read_png(input, failure, [&](png_structp png, png_infop info) {
    d.width = png_get_image_width(png, info);
    d.height = png_get_image_height(png, info);
    const int colour_type = png_get_color_type(png, info);
    d.indexed = colour_type == PNG_COLOR_TYPE_PALETTE;
    if (d.indexed) {
      png_colorp entries = nullptr;
      int count = 0;
      png_get_PLTE(png, info, &entries, &count);
      for (int i = 0; i < count; ++i)
        d.palette.push_back(static_cast<std::uint32_t>(entries[i].red) << 16 |
                            static_cast<std::uint32_t>(entries[i].green) << 8 | entries[i].blue);
      png_bytep alpha = nullptr;
      int alpha_count = 0;
      if (png_get_tRNS(png, info, &alpha, &alpha_count, nullptr) != 0 && alpha != nullptr)
        d.palette_alpha.assign(alpha, alpha + std::max(0, std::min(alpha_count, count)));
      // Spreads packed samples to one byte a pixel, so that decode can take row[x] as the index.
      png_set_packing(png);
    } else {
      // Brings grey, 16-bit and transparent pictures to three bytes a pixel, as decode reads them:
      // expand widens small grey samples and makes tRNS an alpha channel, which strip_alpha then
      // drops.
      png_set_expand(png);
      png_set_strip_16(png);
      png_set_strip_alpha(png);
      if (colour_type == PNG_COLOR_TYPE_GRAY || colour_type == PNG_COLOR_TYPE_GRAY_ALPHA) png_set_gray_to_rgb(png);
    }
    png_set_interlace_handling(png);
    // Has to come after the conversions and before the row size is asked: an 8-bit grey picture 13
    // pixels wide has 13 bytes a row in the file, but 39 once it is RGB.
    png_read_update_info(png, info);
    d.row_bytes = png_get_rowbytes(png, info);
    pixels.assign(d.row_bytes * d.height, 0);
    rows.assign(d.height, nullptr);
    for (png_uint_32 y = 0; y < d.height; ++y) rows[y] = pixels.data() + d.row_bytes * y;
    png_read_image(png, rows.data());
    png_read_end(png, nullptr);
  });
}

// The layout decode_packed_rows wants.
struct PackedLayout {
  png_uint_32 width;
  int bits;
  std::span<const std::span<std::uint8_t>> rows;
};

enum class Packed { read, unreadable, other_layout };

Packed decode_packed(Input& input, const PackedLayout& want, Failure& failure) {
  // Each early return below leaves this value; it changes once the file has been read to its end.
  Packed result = Packed::other_layout;
  const bool read = read_png(input, failure, [&](png_structp png, png_infop info) {
    const png_uint_32 width = png_get_image_width(png, info);
    const png_uint_32 height = png_get_image_height(png, info);
    const int bits = png_get_bit_depth(png, info);
    // Interlaced files need several passes over the rows, and the reading loop below makes one.
    if (png_get_color_type(png, info) != PNG_COLOR_TYPE_PALETTE ||
        png_get_interlace_type(png, info) != PNG_INTERLACE_NONE) {
      std::snprintf(failure.text, sizeof failure.text, "it is no non-interlaced palette picture");
      return;
    }
    if (width != want.width || height != want.rows.size() || bits != want.bits) {
      std::snprintf(failure.text, sizeof failure.text, "it is %ux%u with %d bits a pixel, not %ux%zu with %d",
                    static_cast<unsigned>(width), static_cast<unsigned>(height), bits,
                    static_cast<unsigned>(want.width), want.rows.size(), want.bits);
      return;
    }
    // No conversion was asked for, so this is the packed size: 9 pixels of 2 bits are 18 bits,
    // which take 3 bytes.
    const std::size_t row_bytes = png_get_rowbytes(png, info);
    // All places are measured before the first row is written, so a refusal leaves the caller's
    // memory as it was. An error while reading can still leave some rows filled.
    for (const std::span<std::uint8_t> row : want.rows) {
      if (row.size() < row_bytes) {
        std::snprintf(failure.text, sizeof failure.text, "a row of %zu bytes does not fit in %zu", row_bytes,
                      row.size());
        return;
      }
    }
    for (const std::span<std::uint8_t> row : want.rows) png_read_row(png, row.data(), nullptr);
    png_read_end(png, nullptr);
    result = Packed::read;
  });
  return read ? result : Packed::unreadable;
}

}  // namespace

std::string encode(const Image& image, std::vector<std::uint8_t>& out) {
  PackedImage packed;
  if (std::string error = pack(image, packed); !error.empty()) return error;
  std::vector<png_color> colours;
  for (const std::uint32_t c : packed.palette)
    colours.push_back(png_color{static_cast<png_byte>(c >> 16), static_cast<png_byte>(c >> 8), static_cast<png_byte>(c)});
  std::vector<png_bytep> rows;
  for (std::size_t y = 0; y < static_cast<std::size_t>(packed.height); ++y)
    rows.push_back(packed.rows.data() + y * packed.row_bytes);
  Failure failure;
  // Cleared after pack has succeeded, so a picture it refuses leaves out as it was; a libpng
  // failure can leave part of a file in it.
  out.clear();
  if (!encode_rows(packed, colours, rows, failure, out)) return std::string("libpng: ") + failure.text;
  return {};
}

std::string decode(std::span<const std::uint8_t> bytes, Image& image) {
  Input input{bytes.data(), bytes.size(), 0};
  Decoded d;
  std::vector<png_byte> pixels;
  std::vector<png_bytep> rows;
  Failure failure;
  if (!decode_rows(input, d, pixels, rows, failure)) return std::string("not a readable PNG file (") + failure.text + ")";
  // The image is changed from here on, after the whole file was read. Both sides are at most 16384
  // by read_png's limits, so they fit an int.
  image.width = static_cast<int>(d.width);
  image.height = static_cast<int>(d.height);
  image.palette = d.palette;
  image.palette_alpha = d.palette_alpha;
  image.pixels.resize(static_cast<std::size_t>(d.width) * d.height);
  for (std::size_t y = 0; y < d.height; ++y) {
    const png_byte* row = pixels.data() + y * d.row_bytes;
    for (std::size_t x = 0; x < d.width; ++x)
      image.pixels[y * d.width + x] =
          d.indexed ? row[x]
                    : static_cast<std::uint32_t>(row[3 * x]) << 16 | static_cast<std::uint32_t>(row[3 * x + 1]) << 8 |
                          row[3 * x + 2];
  }
  return {};
}

std::string decode_packed_rows(std::span<const std::uint8_t> bytes, int width, int bits,
                               std::span<const std::span<std::uint8_t>> rows) {
  // Checked before the cast below, which would turn a negative width into a huge one.
  if (width <= 0 || rows.empty()) return "an empty picture has no PNG form";
  Input input{bytes.data(), bytes.size(), 0};
  Failure failure;
  switch (decode_packed(input, PackedLayout{static_cast<png_uint_32>(width), bits, rows}, failure)) {
    case Packed::read:
      return {};
    case Packed::unreadable:
      return std::string("not a readable PNG file (") + failure.text + ")";
    case Packed::other_layout:
      break;
  }
  return std::string("not the picture wanted: ") + failure.text;
}

}  // namespace zub::png
