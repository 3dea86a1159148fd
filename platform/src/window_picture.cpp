/*
 * Turns a change of the emulated screen into the fewest window pixels to draw again. changed_area
 * compares two screen views and gives a rectangle in picture pixels; draw maps it to window
 * columns and rows through the sample tables and redraws just those. layout builds the tables for
 * one window size and one picture size, and draw_all runs it each time. A resize therefore has to
 * be followed by a full draw, which draw sees to by itself when the picture size no longer
 * matches.
 */
#include "window_picture.h"

#include <algorithm>
#include <cmath>

namespace zub::platform {
namespace {

// A colour between c0 and c1, w of 256 towards c1.
std::uint32_t mix(std::uint32_t c0, std::uint32_t c1, std::uint32_t w) {
  // The weights add up to 256, so red and blue can be scaled in one word: blue's product is at
  // most 0xFF00 and never reaches red's bits, and red's still fits in 32 bits. Halfway (w = 128)
  // between 0 and 255 gives 255 * 128 >> 8 = 127.
  const std::uint32_t v = 256 - w;
  const std::uint32_t rb = ((c0 & 0xFF00FF) * v + (c1 & 0xFF00FF) * w) >> 8;
  const std::uint32_t g = ((c0 & 0x00FF00) * v + (c1 & 0x00FF00) * w) >> 8;
  return (rb & 0xFF00FF) | (g & 0x00FF00);
}

bool graphics(std::uint8_t mode) { return mode == 4 || mode == 5; }

}  // namespace

PixelRect PixelRect::united(const PixelRect& o) const {
  // An empty rectangle must not count, or the default one at (0, 0) would stretch each union to
  // the picture's corner.
  if (empty()) return o;
  if (o.empty()) return *this;
  const int x0 = std::min(x, o.x);
  const int y0 = std::min(y, o.y);
  return {x0, y0, std::max(x + w, o.x + o.w) - x0, std::max(y + h, o.y + o.h) - y0};
}

PixelRect changed_area(const ScreenView& before, const ScreenView& after) {
  if (before.mode != after.mode || before.palette != after.palette || before.colours != after.colours ||
      before.background != after.background)
    return graphics(after.mode) ? PixelRect{0, 0, 320, 200} : PixelRect{0, 0, 640, 200};
  PixelRect area;
  if (graphics(after.mode)) {
    for (std::size_t o = 0; o < kDisplayBytes; ++o) {
      if (before.memory[o] == after.memory[o]) continue;
      // Even picture rows lie in the first 8192 bytes and odd rows in the second, 80 bytes a row
      // and 4 pixels a byte. Offset 8273 is byte 81 of the second bank: row 1 * 2 + 1 = 3, x = 4.
      const std::size_t in_bank = o % 8192;
      if (in_bank >= 8000) continue;  // the bytes between the banks are not shown
      const int y = static_cast<int>(in_bank / 80) * 2 + static_cast<int>(o / 8192);
      area = area.united({static_cast<int>(in_bank % 80) * 4, y, 4, 1});
    }
    return area;
  }
  const auto cell = [](int row, int column) {
    // A position at or past row 25 or column 80 has no cell; the empty rectangle drops out of the
    // union.
    return row < 25 && column < 80 ? PixelRect{column * 8, row * 8, 8, 8} : PixelRect{};
  };
  for (std::size_t o = 0; o < 4000; ++o) {
    // A cell has two bytes, and a change of either redraws all of it. Offset 325 is row 2, column
    // 2, so the rectangle starts at (16, 16).
    if (before.memory[o] != after.memory[o]) area = area.united(cell(static_cast<int>(o / 160), static_cast<int>(o % 160 / 2)));
  }
  // The cursor is drawn into its cell.
  if (before.cursor_row != after.cursor_row || before.cursor_column != after.cursor_column)
    area = area.united(cell(before.cursor_row, before.cursor_column)).united(cell(after.cursor_row, after.cursor_column));
  return area;
}

void WindowPicture::resize(int w, int h) {
  w_ = std::max(w, 0);
  h_ = std::max(h, 0);
  frame_.assign(static_cast<std::size_t>(w_) * static_cast<std::size_t>(h_), 0);
  // Forgetting the picture size makes the next draw fall back to draw_all, since the sample tables
  // still belong to the old window size.
  image_w_ = 0;
  image_h_ = 0;
}

// The samples of the linear scaling from the picture enlarged by whole
// factors to the window: texel t of the enlargement is picture pixel t / f.
void WindowPicture::layout(int image_w, int image_h) {
  image_w_ = image_w;
  image_h_ = image_h;
  int dst_w = w_;
  // Full width is tried first, then full height if that is too tall. A 1000x600 window would need
  // 750 rows, so it gets 800x600 with bars of 100 columns left and right.
  int dst_h = w_ * 3 / 4;
  if (dst_h > h_) {
    dst_h = h_;
    dst_w = h_ * 4 / 3;
  }
  shown_ = {(w_ - dst_w) / 2, (h_ - dst_h) / 2, dst_w, dst_h};
  const auto samples = [](int dst, int src) {
    std::vector<Sample> out;
    if (dst <= 0 || src <= 0) return out;
    // The whole factor is dst / src rounded up, kept within 1 to 8: 320 pixels shown on 800
    // columns give 3, hence 960 texels to be shrunk to 800.
    const int factor = std::clamp((dst + src - 1) / src, 1, 8);
    const int texels = src * factor;
    for (int i = 0; i < dst; ++i) {
      // Pixel centres are lined up, and the clamp keeps the outermost ones on the picture. With
      // 960 texels on 800 columns, column 2 gives u = 2.5: texels 2 and 3 belong to pixels 0 and
      // 1, which are mixed with weight 128.
      const double u = std::clamp((i + 0.5) * texels / dst - 0.5, 0.0, texels - 1.0);
      const int t0 = static_cast<int>(u);
      const int t1 = std::min(t0 + 1, texels - 1);
      const int a = t0 / factor;
      const int b = t1 / factor;
      const auto w = static_cast<std::uint32_t>(std::lround((u - t0) * 256));
      // Where both texels come from the same pixel, or the second has no weight, b is set to a and
      // w to 0, so draw_rows copies instead of mixing.
      out.push_back(a == b || w == 0 ? Sample{a, a, 0} : Sample{a, b, std::min(w, 256u)});
    }
    return out;
  };
  columns_ = samples(dst_w, image_w);
  rows_ = samples(dst_h, image_h);
  scaled_rows_.assign(static_cast<std::size_t>(image_h) * static_cast<std::size_t>(std::max(dst_w, 0)), 0);
}

PixelRect WindowPicture::draw_all(const RgbImage& image) {
  std::fill(frame_.begin(), frame_.end(), 0u);
  layout(image.width, image.height);
  // Even with no room for the picture the frame was blackened, so the whole window is reported as
  // drawn.
  if (shown_.empty()) return {0, 0, w_, h_};
  draw_rows(image, 0, shown_.w, 0, shown_.h);
  return {0, 0, w_, h_};
}

PixelRect WindowPicture::draw(const RgbImage& image, const PixelRect& changed) {
  if (image.width != image_w_ || image.height != image_h_) return draw_all(image);
  if (changed.empty() || shown_.empty()) return {};
  // Window columns and rows that take a colour from the changed part (the
  // samples rise with the window's coordinates).
  const auto range = [](const std::vector<Sample>& s, int first, int end) {
    // Columns that merely blend in a changed pixel count too, hence b at the start and a at the
    // end. With 320 pixels on 800 columns, a change of pixel 10 alone gives columns 25 to 27, the
    // last of them a mix with pixel 11.
    const auto lo = std::find_if(s.begin(), s.end(), [&](const Sample& x) { return x.b >= first; });
    const auto hi = std::find_if(lo, s.end(), [&](const Sample& x) { return x.a >= end; });
    return std::pair<int, int>(static_cast<int>(lo - s.begin()), static_cast<int>(hi - s.begin()));
  };
  const auto [c0, c1] = range(columns_, changed.x, changed.x + changed.w);
  const auto [r0, r1] = range(rows_, changed.y, changed.y + changed.h);
  if (c0 >= c1 || r0 >= r1) return {};
  draw_rows(image, c0, c1, r0, r1);
  return {shown_.x + c0, shown_.y + r0, c1 - c0, r1 - r0};
}

void WindowPicture::draw_rows(const RgbImage& image, int first_column, int end_column, int first_row, int end_row) {
  const auto stride = static_cast<std::size_t>(shown_.w);
  const auto scaled = [&](int y) { return scaled_rows_.data() + static_cast<std::size_t>(y) * stride; };
  // The picture's rows that these window rows take colours from, scaled
  // across; then each window row is one of them or a mix of two.
  const int first_source = rows_[static_cast<std::size_t>(first_row)].a;
  const int last_source = rows_[static_cast<std::size_t>(end_row - 1)].b;
  // Source rows next to the changed ones may be needed for mixing, so all rows in this span are
  // scaled again, but only in the columns about to be read.
  for (int y = first_source; y <= last_source; ++y) {
    const std::uint32_t* src = image.pixels.data() + static_cast<std::size_t>(y) * static_cast<std::size_t>(image.width);
    std::uint32_t* out = scaled(y);
    for (int i = first_column; i < end_column; ++i) {
      const Sample& s = columns_[static_cast<std::size_t>(i)];
      out[i] = s.w == 0 ? src[s.a] : mix(src[s.a], src[s.b], s.w);
    }
  }
  for (int j = first_row; j < end_row; ++j) {
    const Sample& s = rows_[static_cast<std::size_t>(j)];
    std::uint32_t* out = frame_.data() + static_cast<std::size_t>(shown_.y + j) * static_cast<std::size_t>(w_) +
                         static_cast<std::size_t>(shown_.x);
    const std::uint32_t* a = scaled(s.a);
    const std::uint32_t* b = scaled(s.b);
    if (s.w == 0) {
      std::copy(a + first_column, a + end_column, out + first_column);
    } else {
      for (int i = first_column; i < end_column; ++i) out[i] = mix(a[i], b[i], s.w);
    }
  }
}

}  // namespace zub::platform
