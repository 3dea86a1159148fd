// The screen's picture drawn into a window, without the window system.
//
// The picture (320x200, or 640x200 for text) is shown in the 4:3 shape of
// the monitor it was drawn for: the largest 4:3 rectangle of the window,
// centred, letter-boxed in black.  It is first enlarged by whole factors
// with nearest-neighbour pixels, then the last, fractional step to the
// window is smoothed (linear), so that edges stay crisp at any window size.
//
// Only the part of the window that a change of the screen touches is drawn
// again: a blinking highlight costs a few thousand window pixels, not the
// whole window.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "zub/platform/screen.h"

namespace zub::platform {

struct PixelRect {
  int x = 0;
  int y = 0;
  int w = 0;
  int h = 0;
  bool empty() const { return w <= 0 || h <= 0; }
  // The smallest rectangle holding both.
  PixelRect united(const PixelRect& other) const;
};

// The part of the picture (in pixels of render_screen's image) that differs
// between two views of the screen: empty when nothing does, the whole
// picture when the mode, the palette or the background changed.
PixelRect changed_area(const ScreenView& before, const ScreenView& after);

class WindowPicture {
 public:
  // The window's pixels (0xRRGGBB, row by row), w x h.
  void resize(int w, int h);
  int width() const { return w_; }
  int height() const { return h_; }
  const std::vector<std::uint32_t>& pixels() const { return frame_; }

  // Draws the whole window: bars and picture.
  PixelRect draw_all(const RgbImage& image);
  // Draws again the window pixels that show the picture's `changed` part;
  // returns the window rectangle drawn (empty when none).  The picture must
  // have the size of the last draw_all.
  PixelRect draw(const RgbImage& image, const PixelRect& changed);

 private:
  // Where window column (or row) i takes its colour: the picture's pixels
  // a and b, mixed with b's weight w of 256.
  struct Sample {
    int a;
    int b;
    std::uint32_t w;
  };
  void layout(int image_w, int image_h);
  void draw_rows(const RgbImage& image, int first_column, int end_column, int first_row, int end_row);

  int w_ = 0;
  int h_ = 0;
  std::vector<std::uint32_t> frame_;
  int image_w_ = 0;
  int image_h_ = 0;
  PixelRect shown_;              // the picture's rectangle in the window
  std::vector<Sample> columns_;  // one per window column of shown_
  std::vector<Sample> rows_;     // one per window row of shown_
  std::vector<std::uint32_t> scaled_rows_;  // picture rows scaled to shown_.w
};

}  // namespace zub::platform
