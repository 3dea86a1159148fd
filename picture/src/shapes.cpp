// The shape table and the shape drawing family.
#include <algorithm>
#include <new>
#include <stdexcept>
#include <string>

#include "zub/picture/library.h"

namespace zub::picture {

namespace {

// Only the low 8 bits of y count for the operations marked 8-bit.
int y8(std::int16_t y) { return static_cast<std::uint8_t>(y); }

std::uint8_t shape_byte(const Shape& s, long index) {
  return index >= 0 && static_cast<std::size_t>(index) < s.pixels.size() ? s.pixels[static_cast<std::size_t>(index)]
                                                                          : 0;
}

}  // namespace

const Shape& PictureLibrary::shape(ShapeHandle handle) const {
  if (handle < 0 || handle >= shape_count()) {
    throw std::out_of_range("shape handle " + std::to_string(handle) + " is not in use");
  }
  return shapes_[static_cast<std::size_t>(handle)];
}

Shape& PictureLibrary::slot(ShapeHandle handle) {
  return const_cast<Shape&>(static_cast<const PictureLibrary&>(*this).shape(handle));
}

// Appends a slot for a shape of the given size with its pixel block
// allocated, after the tests of INIT_SHAPE.
ShapeHandle PictureLibrary::add_shape(Shape shape) {
  // 1. A full table ends the program.
  if (shape_count() == kMaxShapes) fatal("ERROR: NO MORE ROOM IN SHP TBLS!", 1);
  // 2. The pixel block: width x height bytes and two spare bytes.
  const std::size_t bytes =
      static_cast<std::size_t>(std::max<int>(0, shape.width)) * static_cast<std::size_t>(std::max<int>(0, shape.height));
  const std::size_t block = bytes + 2;
  bool allocated = shape_memory_limit_ >= shape_memory_used_ && shape_memory_limit_ - shape_memory_used_ >= block;
  if (allocated) {
    try {
      shape.pixels.assign(bytes, 0);
    } catch (const std::bad_alloc&) {
      allocated = false;
    }
  }
  if (!allocated) fatal("Error: INIT_SHAPE ( _fmalloc returned NULL )", 1);
  shape_memory_used_ += block;
  // 3. Fill slot count.
  shapes_.push_back(std::move(shape));
  return static_cast<ShapeHandle>(shape_count() - 1);
}

ShapeHandle PictureLibrary::INIT_SHAPE(std::span<const std::uint8_t> picture, std::int16_t x, std::int16_t y,
                                       std::int16_t width, std::int16_t height) {
  Shape cut;
  cut.width = width;
  cut.height = height;
  const ShapeHandle handle = add_shape(std::move(cut));
  Shape& s = shapes_[static_cast<std::size_t>(handle)];
  // 4. Copy the rows, byte column x / 4 onwards.
  const int c = x / 4;
  std::size_t at = 0;
  for (int i = 0; i < height; ++i) {
    for (int j = 0; j < width; ++j) s.pixels[at++] = read_picture(picture, y + i, c + j);
  }
  // 5. The new handle is the old count.
  return handle;
}

void PictureLibrary::FREE_SHAPE(ShapeHandle handle) {
  const Shape& s = shape(handle);
  shape_memory_used_ -= s.pixels.size() + 2;
  // Every shape after the released one moves down one slot.
  shapes_.erase(shapes_.begin() + handle);
}

void PictureLibrary::FREE_ALL_SHAPES() {
  shapes_.clear();
  shape_memory_used_ = 0;
}

ShapeHandle PictureLibrary::MIRROR_SHAPE(ShapeHandle handle, std::int16_t width, std::int16_t height) {
  (void)shape(handle);  // the source must be in use before a slot is added
  Shape mirrored;
  mirrored.width = width;
  mirrored.height = height;
  const ShapeHandle result = add_shape(std::move(mirrored));
  const Shape& source = shape(handle);
  Shape& s = shapes_[static_cast<std::size_t>(result)];
  std::size_t at = 0;
  for (int row = 0; row < height; ++row) {
    // The source row from its last byte to its first, each byte's four
    // pixels reversed.
    for (int j = width - 1; j >= 0; --j) {
      const std::uint8_t b = shape_byte(source, static_cast<long>(row) * width + j);
      s.pixels[at++] = static_cast<std::uint8_t>(((b & 0x03) << 6) | ((b & 0x0C) << 2) | ((b & 0x30) >> 2) |
                                                 ((b & 0xC0) >> 6));
    }
  }
  return result;
}

// One drawing operation of the family: each shape row to one target row in
// the order `rows` gives, the shape's bytes read strictly in storage order.
// The four-byte forms move width / 4 groups of four bytes per row.
void PictureLibrary::draw(ShapeHandle handle, std::span<std::uint8_t> target, bool to_screen, int x, int y, Op op,
                          Rows rows, Moves moves) {
  const Shape& s = shape(handle);
  const int c = x / 4;
  const int per_row = moves == Moves::quads ? (s.width / 4) * 4 : s.width;
  long src = 0;
  for (int i = 0; i < s.height; ++i) {
    const int row = rows == Rows::top_down ? y + i : y + s.height - 1 - i;
    for (int j = 0; j < per_row; ++j) {
      const std::uint8_t b = shape_byte(s, src++);
      std::uint8_t* d = to_screen ? screen_byte(row, c + j) : picture_byte(target, row_offsets_, row, c + j);
      if (d == nullptr) continue;
      switch (op) {
        case Op::copy: *d = b; break;
        case Op::exclusive_or: *d ^= b; break;
        case Op::logical_and: *d &= b; break;
      }
    }
  }
}

void PictureLibrary::DRAW_SHAPE(ShapeHandle handle, std::int16_t x, std::int16_t y) {
  draw(handle, {}, true, x, y8(y), Op::copy, Rows::top_down, Moves::bytes);
}

void PictureLibrary::XOR_SHAPE(ShapeHandle handle, std::int16_t x, std::int16_t y) {
  draw(handle, {}, true, x, y8(y), Op::exclusive_or, Rows::top_down, Moves::bytes);
}

void PictureLibrary::AND_SHAPE(ShapeHandle handle, std::int16_t x, std::int16_t y) {
  draw(handle, {}, true, x, y8(y), Op::logical_and, Rows::top_down, Moves::bytes);
}

void PictureLibrary::DRAW_SHAPE_FLIPPED(ShapeHandle handle, std::int16_t x, std::int16_t y) {
  draw(handle, {}, true, x, y8(y), Op::copy, Rows::upside_down, Moves::bytes);
}

void PictureLibrary::XOR_SHAPE_FLIPPED(ShapeHandle handle, std::int16_t x, std::int16_t y) {
  draw(handle, {}, true, x, y8(y), Op::exclusive_or, Rows::upside_down, Moves::bytes);
}

void PictureLibrary::AND_SHAPE_FLIPPED(ShapeHandle handle, std::int16_t x, std::int16_t y) {
  draw(handle, {}, true, x, y8(y), Op::logical_and, Rows::upside_down, Moves::bytes);
}

void PictureLibrary::DRAW_SHAPE_INTO(std::span<std::uint8_t> picture, ShapeHandle handle, std::int16_t x,
                                     std::int16_t y) {
  draw(handle, picture, false, x, y8(y), Op::copy, Rows::top_down, Moves::bytes);
}

void PictureLibrary::DRAW_SHAPE_FLIPPED_INTO(std::span<std::uint8_t> picture, ShapeHandle handle, std::int16_t x,
                                             std::int16_t y) {
  draw(handle, picture, false, x, y8(y), Op::copy, Rows::upside_down, Moves::bytes);
}

void PictureLibrary::XOR_SHAPE_INTO(std::span<std::uint8_t> picture, ShapeHandle handle, std::int16_t x,
                                    std::int16_t y) {
  draw(handle, picture, false, x, y8(y), Op::exclusive_or, Rows::top_down, Moves::bytes);
}

void PictureLibrary::DRAW_SHAPE_FAST(ShapeHandle handle, std::int16_t x, std::int16_t y) {
  draw(handle, {}, true, x, y, Op::copy, Rows::top_down, Moves::quads);
}

void PictureLibrary::XOR_SHAPE_FAST(ShapeHandle handle, std::int16_t x, std::int16_t y) {
  draw(handle, {}, true, x, y, Op::exclusive_or, Rows::top_down, Moves::quads);
}

void PictureLibrary::XOR_SHAPE_FLIPPED_FAST(ShapeHandle handle, std::int16_t x, std::int16_t y) {
  draw(handle, {}, true, x, y, Op::exclusive_or, Rows::upside_down, Moves::quads);
}

// Masked drawing: target = (target AND mask) XOR image, or with `over`
// (background picture byte AND mask) XOR image.  The size is the image's;
// the mask is read in step with it.
void PictureLibrary::draw_masked(ShapeHandle mask, ShapeHandle image, std::span<const std::uint8_t> background,
                                 int x, int y, Moves moves) {
  const Shape& m = shape(mask);
  const Shape& s = shape(image);
  const bool over = background.data() != nullptr;
  const int c = x / 4;
  const int per_row = moves == Moves::quads ? (s.width / 4) * 4 : s.width;
  long src = 0;
  for (int i = 0; i < s.height; ++i) {
    const int row = y + i;
    for (int j = 0; j < per_row; ++j, ++src) {
      std::uint8_t* d = screen_byte(row, c + j);
      if (d == nullptr) continue;
      const std::uint8_t under = over ? read_picture(background, row, c + j) : *d;
      *d = static_cast<std::uint8_t>((under & shape_byte(m, src)) ^ shape_byte(s, src));
    }
  }
}

void PictureLibrary::MASK_SHAPE(ShapeHandle mask, ShapeHandle image, std::int16_t x, std::int16_t y) {
  draw_masked(mask, image, {}, x, y8(y), Moves::bytes);
}

void PictureLibrary::MASK_SHAPE_FAST(ShapeHandle mask, ShapeHandle image, std::int16_t x, std::int16_t y) {
  draw_masked(mask, image, {}, x, y8(y), Moves::quads);
}

void PictureLibrary::MASK_SHAPE_OVER(std::span<const std::uint8_t> picture, ShapeHandle mask, ShapeHandle image,
                                     std::int16_t x, std::int16_t y) {
  if (picture.data() == nullptr) return;
  draw_masked(mask, image, picture, x, y8(y), Moves::quads);
}

// The w x h bytes of the shape whose top-left pixel is (sx, sy): reading
// starts at width * sy + sx / 4 and moves on by the shape's width per row.
void PictureLibrary::draw_part(ShapeHandle handle, int sx, int sy, int w, int h, int x, int y, Op op) {
  const Shape& s = shape(handle);
  const long start = static_cast<long>(s.width) * sy + sx / 4;
  const int c = x / 4;
  for (int i = 0; i < h; ++i) {
    for (int j = 0; j < w; ++j) {
      std::uint8_t* d = screen_byte(y + i, c + j);
      if (d == nullptr) continue;
      const std::uint8_t b = shape_byte(s, start + static_cast<long>(i) * s.width + j);
      *d = op == Op::copy ? b : static_cast<std::uint8_t>(*d ^ b);
    }
  }
}

void PictureLibrary::DRAW_SHAPE_PART(ShapeHandle handle, std::int16_t sx, std::int16_t sy, std::int16_t w,
                                     std::int16_t h, std::int16_t x, std::int16_t y) {
  draw_part(handle, sx, sy, w, h, x, y, Op::copy);
}

void PictureLibrary::XOR_SHAPE_PART(ShapeHandle handle, std::int16_t sx, std::int16_t sy, std::int16_t w,
                                    std::int16_t h, std::int16_t x, std::int16_t y) {
  draw_part(handle, sx, sy, w, h, x, y, Op::exclusive_or);
}

void PictureLibrary::DRAW_SHAPE_DOUBLE_INTO(std::span<std::uint8_t> picture, ShapeHandle handle, std::int16_t x,
                                            std::int16_t y) {
  const Shape& s = shape(handle);
  const int c = x / 4;
  const int top = y8(y);
  long src = 0;
  for (int k = 0; k < s.height; ++k) {
    // Each pixel doubled: p0 p1 p2 p3 -> p0 p0 p1 p1 | p2 p2 p3 p3.
    const long row_start = src;
    for (int copy = 0; copy < 2; ++copy) {
      src = row_start;
      const int row = top + 2 * k + copy;
      for (int j = 0; j < s.width; ++j) {
        const std::uint8_t b = shape_byte(s, src++);
        const auto first = static_cast<std::uint8_t>((b & 0xC0) | ((b & 0xC0) >> 2) | ((b & 0x30) >> 2) |
                                                     ((b & 0x30) >> 4));
        const auto second = static_cast<std::uint8_t>(((b & 0x0C) << 4) | ((b & 0x0C) << 2) | ((b & 0x03) << 2) |
                                                      (b & 0x03));
        if (std::uint8_t* d = picture_byte(picture, row_offsets_, row, c + 2 * j)) *d = first;
        if (std::uint8_t* d = picture_byte(picture, row_offsets_, row, c + 2 * j + 1)) *d = second;
      }
    }
  }
}

}  // namespace zub::picture
