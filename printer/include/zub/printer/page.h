// One printed sheet: where the pins struck and where characters were
// printed, at their physical positions on the paper.  Pages need no drawing
// library; the renderers (render.h) turn them into PDF and PNG.
//
// Positions are whole numbers of the printer's own units: across in 1/720
// inch (every dot density of the printer falls on this grid), down in 1/216
// inch (the finest paper feed).  Position (0, 0) is the top left corner of
// the sheet.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "zub/printer/paper.h"

namespace zub::printer {

inline constexpr int kAcrossPerInch = 720;
inline constexpr int kDownPerInch = 216;
// The pins of the head are 1/72 inch apart.
inline constexpr int kPinPitch = kDownPerInch / 72;
// A pin leaves a round dot of about its own size: 1/72 inch across.
inline constexpr double kDotDiameterIn = 1.0 / 72.0;

// Characters as the printer prints them: `text` (printable ASCII) with the
// first character's cell starting at `x` and each next one `pitch` further;
// a character's cell is `width` wide (less than the pitch with extra space
// between characters); `y` is the head's position (the top pin) when they
// were printed.
struct TextRun {
  int x = 0;
  int y = 0;
  int pitch = 72;  // 1/720 inch: 10 characters an inch
  int width = 72;
  bool italic = false;
  std::string text;
};

class Page {
 public:
  explicit Page(Paper paper);

  // The size of a sheet of that paper in the printer's units (rounded up).
  static int width_of(Paper paper);
  static int height_of(Paper paper);

  Paper paper() const { return paper_; }
  // The sheet's size in the printer's units (rounded up).
  int width() const { return width_; }
  int height() const { return height_; }

  // A dot centred at (x, y); dots off the sheet are not kept.  Striking the
  // same place twice leaves one dot.
  void add_dot(int x, int y);
  bool has_dot(int x, int y) const;
  std::size_t dot_count() const { return dot_count_; }
  // Calls f(x, y) for every dot, row by row from the top, left to right.
  void for_each_dot(const std::function<void(int x, int y)>& f) const;

  // One printed character; characters printed in a row at one pitch join
  // the last run.  A page keeps at most kMaxCharacters characters (more
  // text than fits on a sheet even overprinted several times); false when
  // the character was not kept for that reason.
  bool add_character(int x, int y, int pitch, int width, bool italic, char c);
  const std::vector<TextRun>& text() const { return text_; }
  std::size_t character_count() const { return characters_; }

  bool blank() const { return dot_count_ == 0 && characters_ == 0; }

  // The rectangle the printout takes on the sheet: the centres of its
  // outermost dots and the cells of its characters (from the head's top
  // pin to its bottom one).  Nothing for a blank page.
  struct Extent {
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;
  };
  std::optional<Extent> extent() const;
  // How far the printout moves, in inches across and down, to lie in the
  // middle of the sheet; (0, 0) for a blank page.
  struct Shift {
    double across_in = 0;
    double down_in = 0;
  };
  Shift centring_shift() const;

  static constexpr std::size_t kMaxCharacters = 40000;

 private:
  Paper paper_;
  int width_;
  int height_;
  std::size_t words_per_row_;
  // One bit for each position of the sheet, a row made when the first dot
  // lands in it: memory per page is bounded (about 2 MB) whatever the job
  // sends, and a page of a few lines needs little.
  std::vector<std::vector<std::uint64_t>> rows_;
  std::size_t dot_count_ = 0;
  std::vector<TextRun> text_;
  std::size_t characters_ = 0;
  std::optional<Extent> extent_;
  void take_in(int left, int top, int right, int bottom);
};

}  // namespace zub::printer
