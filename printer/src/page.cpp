/*
 * Keeps the marks printed on one sheet: dots in a bitmap of 64-bit words and characters in runs of
 * text. Dots and characters widen the same extent, from which the shift that centres the printout
 * is worked out. A row of the bitmap stays empty until its first dot, so blank rows cost little
 * and readers must allow for them.
 */
#include "zub/printer/page.h"

#include <algorithm>
#include <bit>
#include <cmath>

namespace zub::printer {

int Page::width_of(Paper paper) { return static_cast<int>(std::ceil(paper_size(paper).width_in * kAcrossPerInch)); }

int Page::height_of(Paper paper) { return static_cast<int>(std::ceil(paper_size(paper).height_in * kDownPerInch)); }

// The words of a row are rounded up: Letter, 6120 dots wide, needs 96.
Page::Page(Paper paper)
    : paper_(paper),
      width_(width_of(paper)),
      height_(height_of(paper)),
      words_per_row_((static_cast<std::size_t>(width_) + 63) / 64),
      rows_(static_cast<std::size_t>(height_)) {}

void Page::add_dot(int x, int y) {
  if (x < 0 || y < 0 || x >= width_ || y >= height_) return;
  std::vector<std::uint64_t>& row = rows_[static_cast<std::size_t>(y)];
  if (row.empty()) row.resize(words_per_row_);
  std::uint64_t& word = row[static_cast<std::size_t>(x) / 64];
  const std::uint64_t bit = std::uint64_t{1} << (x % 64);
  // A dot struck again changes neither the count nor the extent.
  if ((word & bit) == 0) {
    word |= bit;
    ++dot_count_;
    take_in(x, y, x, y);
  }
}

void Page::take_in(int left, int top, int right, int bottom) {
  if (!extent_) {
    extent_ = Extent{left, top, right, bottom};
    return;
  }
  extent_->left = std::min(extent_->left, left);
  extent_->top = std::min(extent_->top, top);
  extent_->right = std::max(extent_->right, right);
  extent_->bottom = std::max(extent_->bottom, bottom);
}

std::optional<Page::Extent> Page::extent() const { return extent_; }

// In inches, positive to the right and down; zero for a blank page. On Letter, marks from column
// 720 to 2160 have their middle at 2 inches, so they move 4.25 - 2 = 2.25 inches right.
Page::Shift Page::centring_shift() const {
  if (!extent_) return {};
  const PaperSize sheet = paper_size(paper_);
  const double middle_across = (extent_->left + extent_->right) / 2.0 / kAcrossPerInch;
  const double middle_down = (extent_->top + extent_->bottom) / 2.0 / kDownPerInch;
  return {sheet.width_in / 2 - middle_across, sheet.height_in / 2 - middle_down};
}

bool Page::has_dot(int x, int y) const {
  if (x < 0 || y < 0 || x >= width_ || y >= height_) return false;
  const std::vector<std::uint64_t>& row = rows_[static_cast<std::size_t>(y)];
  return !row.empty() && ((row[static_cast<std::size_t>(x) / 64] >> (x % 64)) & 1) != 0;
}

void Page::for_each_dot(const std::function<void(int x, int y)>& f) const {
  if (dot_count_ == 0) return;
  for (int y = 0; y < height_; ++y) {
    const std::vector<std::uint64_t>& row = rows_[static_cast<std::size_t>(y)];
    for (std::size_t w = 0; w < row.size(); ++w) {
      // Each step clears the lowest set bit, so dots come left to right: binary 1100 gives bit 2,
      // then bit 3.
      for (std::uint64_t word = row[w]; word != 0; word &= word - 1)
        f(static_cast<int>(w * 64) + std::countr_zero(word), y);
    }
  }
}

bool Page::add_character(int x, int y, int pitch, int width, bool italic, char c) {
  if (characters_ >= kMaxCharacters) return false;
  ++characters_;
  take_in(x, y, x + width, y + 8 * kPinPitch);
  if (!text_.empty()) {
    TextRun& last = text_.back();
    // A character joins the last run only where that run's next cell begins: three characters from
    // x = 0 at pitch 72 are continued at 216.
    if (last.y == y && last.pitch == pitch && last.width == width && last.italic == italic &&
        last.x + static_cast<int>(last.text.size()) * pitch == x) {
      last.text.push_back(c);
      return true;
    }
  }
  text_.push_back(TextRun{x, y, pitch, width, italic, std::string(1, c)});
  return true;
}

}  // namespace zub::printer
