// The screen's picture in a window: placed in the largest 4:3 rectangle,
// and drawn again only where the screen changed, with the same result as
// drawing it all.
#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "window_picture.h"

namespace zub::platform {
namespace {

// Owns its display bytes, and view() only points into them, so a Screen must outlive its views.
// Copying one copies the bytes, which lets the tests keep a before and an after that change apart.
struct Screen {
  std::vector<std::uint8_t> memory = std::vector<std::uint8_t>(kDisplayBytes, 0);
  std::uint8_t mode = 4;
  std::uint8_t row = 0;
  std::uint8_t column = 0;
  ScreenView view() const {
    return ScreenView{std::span<const std::uint8_t, kDisplayBytes>(memory.data(), kDisplayBytes), mode, 0, 1, row,
                      column};
  }
};

Screen random_screen(std::uint8_t mode, std::uint32_t seed) {
  Screen s;
  s.mode = mode;
  std::mt19937 rng(seed);
  // Raw generator output, without a distribution, gives the same bytes for a seed on every
  // standard library.
  for (auto& b : s.memory) b = static_cast<std::uint8_t>(rng());
  return s;
}

TEST(WindowPicture, TheLargest4To3RectangleCentredBetweenBlackBars) {
  Screen s;
  std::fill(s.memory.begin(), s.memory.end(), std::uint8_t{0xFF});  // colour 3 everywhere
  WindowPicture p;
  p.resize(1100, 500);
  EXPECT_EQ(p.draw_all(render_screen(s.view())).w, 1100);
  const auto at = [&](int x, int y) { return p.pixels()[static_cast<std::size_t>(y * 1100 + x)]; };
  // The height is the limit here: 500 * 4 / 3 gives 666 columns, so the bars are 217 wide and the
  // picture covers columns 217 to 882.
  const int left = (1100 - 666) / 2;
  EXPECT_EQ(at(left - 1, 250), 0u);
  EXPECT_EQ(at(left + 1, 250), 0xAA5500u);
  EXPECT_EQ(at(left + 664, 0), 0xAA5500u);
  EXPECT_EQ(at(left + 667, 499), 0u);
}

// One picture is carried through 20 partial draws and compared after each with a fresh one drawn
// whole, so a pixel left stale by any step shows up as a difference.
TEST(WindowPicture, DrawingOnlyTheChangedPartGivesTheSameWindowAsDrawingItAll) {
  struct Case {
    int w, h;
    std::uint8_t mode;
  };
  const Case cases[] = {{960, 720, 4}, {800, 600, 4}, {1100, 500, 4}, {333, 251, 4},
                        {2000, 1500, 4}, {960, 720, 3}, {700, 900, 3}};
  std::mt19937 rng(5);
  for (const Case& c : cases) {
    Screen before = random_screen(c.mode, 1);
    WindowPicture p;
    p.resize(c.w, c.h);
    p.draw_all(render_screen(before.view()));
    for (int step = 0; step < 20; ++step) {
      Screen after = before;
      // A small patch of bytes, and now and then a moved cursor.
      const std::size_t start = rng() % (kDisplayBytes - 64);
      // The bound is drawn anew on each pass, so the patch ends at random, after 63 bytes at the
      // latest and perhaps with none. The 64 taken off the range of start keeps it inside the
      // memory.
      for (std::size_t i = start; i < start + rng() % 64; ++i) after.memory[i] = static_cast<std::uint8_t>(rng());
      if (step % 5 == 0) {
        after.row = static_cast<std::uint8_t>(rng() % 25);
        after.column = static_cast<std::uint8_t>(rng() % 80);
      }
      p.draw(render_screen(after.view()), changed_area(before.view(), after.view()));
      WindowPicture whole;
      whole.resize(c.w, c.h);
      whole.draw_all(render_screen(after.view()));
      ASSERT_EQ(p.pixels(), whole.pixels()) << c.w << "x" << c.h << " mode " << int{c.mode} << " step " << step;
      // The next area must be measured from the screen that p now shows, not from the first one.
      before = after;
    }
  }
}

TEST(WindowPicture, TheChangedPartOfTheScreen) {
  const Screen base;
  struct Case {
    const char* what;
    std::size_t offset;  // a byte changed, or kDisplayBytes for none
    std::uint8_t mode;
    std::uint8_t palette;
    std::uint8_t row;
    PixelRect expected;
  };
  // In mode 4 a byte holds four pixels, so offset 1 is x 4 to 7; a bank shows 100 rows of 80
  // bytes, so 8100 lies past its 8000 visible ones. In mode 3 a cell takes two bytes, so 161 is
  // the second byte of cell 80, the first cell of text row 1. A cursor going from row 0 to 2 spans
  // both cells: 3 * 8 = 24 lines.
  const Case cases[] = {
      {"nothing", kDisplayBytes, 4, 0, 0, {}},
      {"row 0, pixels 4-7", 1, 4, 0, 0, {4, 0, 4, 1}},
      {"row 1 (second bank)", 8192, 4, 0, 0, {0, 1, 4, 1}},
      {"between the banks", 8100, 4, 0, 0, {}},
      {"the palette", kDisplayBytes, 4, 1, 0, {0, 0, 320, 200}},
      {"text cell 1", 2, 3, 0, 0, {8, 0, 8, 8}},
      {"text attribute of cell 80", 161, 3, 0, 0, {0, 8, 8, 8}},
      {"the text cursor", kDisplayBytes, 3, 0, 2, {0, 0, 8, 24}},
  };
  for (const Case& c : cases) {
    Screen before = base;
    before.mode = c.mode;
    Screen after = before;
    // Differs from the zero in base. In mode 4 it alters only the leftmost of the byte's four
    // pixels, yet the area expected is all four.
    if (c.offset < kDisplayBytes) after.memory[c.offset] = 0x40;
    after.row = c.row;
    ScreenView changed = after.view();
    // Set on the view because Screen has no palette field and view() passes 0.
    changed.palette = c.palette;
    const PixelRect got = changed_area(before.view(), changed);
    EXPECT_EQ(got.x, c.expected.x) << c.what;
    EXPECT_EQ(got.y, c.expected.y) << c.what;
    EXPECT_EQ(got.w, c.expected.w) << c.what;
    EXPECT_EQ(got.h, c.expected.h) << c.what;
  }
}

}  // namespace
}  // namespace zub::platform
