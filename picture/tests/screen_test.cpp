// Row tables, BIOS video services, whole-picture copies, boxes, scrolling
// and the delay, on the virtual PC's display memory.
#include <string>

#include "library_fixture.h"

namespace zub::picture::testing {
namespace {

using ScreenTest = LibraryTest;

// Runs the library's screen services on the virtual PC and compares display memory with results
// worked out separately. A typical test scribbles random bytes, copies the screen, makes one call,
// and checks both the area that should change and its surroundings. Box tests compare colours
// pixel by pixel, because a box may start in the middle of a byte; scroll tests compare whole
// bytes through grid. Several tests also look at the 192 bytes after each 8000-byte bank of pixel
// rows, which hold no pixels and would reveal a row written past the bottom. Positions are in
// pixels, while box widths are in bytes of four pixels.
TEST_F(ScreenTest, RowTablesHoldTheInterleavedOffsets) {
  // Even rows fill the first bank and odd rows the one at 8192, 80 bytes per row pair. Row 199 is
  // 8192 + 99 * 80 = 16112.
  const std::vector<std::pair<int, std::uint32_t>> expected = {
      {0, 0}, {1, 8192}, {2, 80}, {3, 8272}, {198, 7920}, {199, 16112}};
  for (const auto& [y, offset] : expected) {
    EXPECT_EQ(lib_.row_offsets()[static_cast<std::size_t>(y)], offset) << y;
    EXPECT_EQ(lib_.screen_rows()[static_cast<std::size_t>(y)], (FarAddress{0xB800, static_cast<std::uint16_t>(offset)}))
        << y;
  }
}

TEST_F(ScreenTest, InitRowTablesEmptiesTheShapeTable) {
  PictureBuffer p;
  lib_.INIT_SHAPE(p, 0, 0, 2, 2);
  lib_.INIT_SHAPE(p, 0, 0, 2, 2);
  // Handles obtained before this call no longer refer to anything, and numbering starts again at
  // 0.
  lib_.INIT_ROW_TABLES();
  EXPECT_EQ(lib_.shape_count(), 0);
  EXPECT_EQ(lib_.INIT_SHAPE(p, 0, 0, 1, 1), 0);
}

TEST_F(ScreenTest, VideoServicesReachTheBios) {
  // The fixture already selected mode 4, so leaving it first makes the switch back observable.
  pc_.set_video_mode(3);
  lib_.SET_VIDEO_MODE(4);
  EXPECT_EQ(pc_.video_mode(), 4);
  EXPECT_TRUE(std::all_of(screen().begin(), screen().end(), [](std::uint8_t b) { return b == 0; }));
  lib_.SET_PALETTE(0);
  EXPECT_EQ(pc_.screen().palette, 0);
  lib_.SET_BACKGROUND(1);
  EXPECT_EQ(pc_.screen().background, 1);
  lib_.SET_CURSOR(24, 4);
  EXPECT_EQ(pc_.cursor_row(), 24);
  EXPECT_EQ(pc_.cursor_column(), 4);
  lib_.SET_CURSOR(256 + 3, 512 + 7);  // only the low 8 bits are used
  EXPECT_EQ(pc_.cursor_row(), 3);
  EXPECT_EQ(pc_.cursor_column(), 7);
  lib_.SET_VIDEO_MODE(3);
  EXPECT_EQ(pc_.video_mode(), 3);
}

TEST_F(ScreenTest, ShowPictureCopiesPixelRowsOnly) {
  const PictureBuffer picture = random_picture(11);
  // A fill value that random picture data will not reproduce over a whole gap shows whether the
  // gaps were written.
  std::fill(screen().begin(), screen().end(), 0xEE);
  lib_.SHOW_PICTURE(picture);
  for (int y = 0; y < 200; ++y) {
    for (int c = 0; c < 80; ++c) ASSERT_EQ(screen()[at(y, c)], picture.span()[at(y, c)]) << y << "," << c;
  }
  EXPECT_TRUE(std::all_of(screen().begin() + 8000, screen().begin() + 8192, [](std::uint8_t b) { return b == 0xEE; }));
  EXPECT_TRUE(std::all_of(screen().begin() + 16192, screen().end(), [](std::uint8_t b) { return b == 0xEE; }));
}

TEST_F(ScreenTest, ShowRawPictureCopiesAllDisplayBytes) {
  const PictureBuffer picture = random_picture(12);
  lib_.SHOW_RAW_PICTURE(picture);
  // Unlike SHOW_PICTURE, the gap bytes are copied as well, so the comparison runs over the whole
  // display.
  EXPECT_TRUE(std::equal(screen().begin(), screen().end(), picture.span().begin()));
}

// The colour every pixel should have after a pixel-exact box operation,
// worked out pixel by pixel.
template <class F>
std::vector<int> expected_pixels(std::span<const std::uint8_t> before, int x, int y, int w, int h, F inside) {
  std::vector<int> out;
  for (int row = 0; row < 200; ++row) {
    for (int px = 0; px < 320; ++px) {
      const int c = pixel(before, px, row);
      // The width counts bytes, hence 4 * w pixels. Looping over screen pixels alone clips the
      // box: {317, 50, 2, 2} would reach x = 324 but changes only 317-319.
      const bool in = px >= x && px < x + 4 * w && row >= y && row < y + h;
      out.push_back(in ? inside(c) : c);
    }
  }
  return out;
}

std::vector<int> all_pixels(std::span<const std::uint8_t> memory) {
  // The order is row by row, as in expected_pixels, so the two vectors can be compared directly.
  std::vector<int> out;
  for (int row = 0; row < 200; ++row) {
    for (int px = 0; px < 320; ++px) out.push_back(pixel(memory, px, row));
  }
  return out;
}

// A box with x and y in pixels, w in bytes of four pixels and h in rows.
struct Box {
  int x, y, w, h;
};
// The x values cover all four pixel positions within a byte. Three boxes touch the right edge or
// run over it, and {40, 190, 4, 20} runs past row 199.
const std::vector<Box> kBoxes = {
    {0, 0, 3, 4},   {4, 10, 2, 5},  {5, 10, 2, 5},   {6, 11, 3, 4},  {7, 11, 1, 3},
    {101, 7, 10, 9}, {316, 50, 1, 2}, {317, 50, 2, 2}, {40, 190, 4, 20}, {0, 199, 80, 1},
};

TEST_F(ScreenTest, XorBoxInvertsExactlyThePixelsOfTheBox) {
  for (const Box& b : kBoxes) {
    SCOPED_TRACE(std::to_string(b.x) + "," + std::to_string(b.y) + " " + std::to_string(b.w) + "x" +
                 std::to_string(b.h));
    scribble(static_cast<std::uint32_t>(b.x * 1000 + b.y));
    const auto before = screen_copy();
    lib_.XOR_BOX(0xFF, static_cast<std::int16_t>(b.w), static_cast<std::int16_t>(b.h), static_cast<std::int16_t>(b.x),
                 static_cast<std::int16_t>(b.y));
    // Exclusive-or with 0xFF flips both bits of a pixel, so colour c becomes 3 - c, for example 1
    // becomes 2.
    EXPECT_EQ(all_pixels(screen()), expected_pixels(before, b.x, b.y, b.w, b.h, [](int c) { return 3 - c; }));
    // Bytes that hold no pixels are not touched.
    EXPECT_TRUE(std::equal(before.begin() + 8000, before.begin() + 8192, screen().begin() + 8000));
    EXPECT_TRUE(std::equal(before.begin() + 16192, before.end(), screen().begin() + 16192));
    // A second identical call must undo the first, including for boxes clipped at an edge.
    lib_.XOR_BOX(0xFF, static_cast<std::int16_t>(b.w), static_cast<std::int16_t>(b.h), static_cast<std::int16_t>(b.x),
                 static_cast<std::int16_t>(b.y));
    EXPECT_EQ(screen_copy(), before);
  }
}

TEST_F(ScreenTest, XorBoxWithOtherPatterns) {
  scribble(3);
  const auto before = screen_copy();
  lib_.XOR_BOX(0x55, 3, 5, 9, 20);
  // 0x55 is 01 in each of the four pixels, so only the low colour bit flips. Because the pixels of
  // the pattern are alike, the unaligned x = 9 does not alter which bit flips.
  EXPECT_EQ(all_pixels(screen()), expected_pixels(before, 9, 20, 3, 5, [](int c) { return c ^ 1; }));
  scribble(4);
  const auto again = screen_copy();
  lib_.XOR_BOX(0xAA, 2, 2, 14, 31);
  // 0xAA is 10 in each pixel and flips the high colour bit, here for pixels 14-21 of rows 31-32.
  EXPECT_EQ(all_pixels(screen()), expected_pixels(again, 14, 31, 2, 2, [](int c) { return c ^ 2; }));
}

TEST_F(ScreenTest, ClearBoxClearsExactlyThePixelsOfTheBox) {
  for (const Box& b : kBoxes) {
    SCOPED_TRACE(std::to_string(b.x) + "," + std::to_string(b.y));
    scribble(static_cast<std::uint32_t>(b.x + b.y));
    const auto before = screen_copy();
    lib_.CLEAR_BOX(static_cast<std::int16_t>(b.w), static_cast<std::int16_t>(b.h), static_cast<std::int16_t>(b.x),
                   static_cast<std::int16_t>(b.y));
    EXPECT_EQ(all_pixels(screen()), expected_pixels(before, b.x, b.y, b.w, b.h, [](int) { return 0; }));
    EXPECT_TRUE(std::equal(before.begin() + 16192, before.end(), screen().begin() + 16192));
  }
}

TEST_F(ScreenTest, ClearBoxFastClearsWholeGroupsOfFourBytes) {
  scribble(5);
  auto expected = screen_copy();
  // The argument order differs from CLEAR_BOX, which takes width and height first. x = 8 is byte
  // column 2, so columns 2-5 are cleared and 6-7 keep their bytes.
  lib_.CLEAR_BOX_FAST(8, 3, 6, 2);  // x, y, width, height: 6 bytes clear only 4
  for (int y = 3; y < 5; ++y) {
    for (int c = 2; c < 6; ++c) expected[at(y, c)] = 0;
  }
  EXPECT_EQ(screen_copy(), expected);
}

// Byte grid of the screen, [row][column].
std::vector<std::vector<std::uint8_t>> grid(std::span<const std::uint8_t> memory) {
  // The result leaves out the gap bytes, so comparing two grids says nothing about writes there.
  std::vector<std::vector<std::uint8_t>> g(200, std::vector<std::uint8_t>(80));
  for (int y = 0; y < 200; ++y) {
    for (int c = 0; c < 80; ++c) g[static_cast<std::size_t>(y)][static_cast<std::size_t>(c)] = memory[at(y, c)];
  }
  return g;
}

TEST_F(ScreenTest, ScrollLeftAndRightMoveOneByte) {
  // Box at byte columns 2-9 (x = 8), rows 10-12.
  scribble(6);
  auto g = grid(screen());
  lib_.SCROLL_LEFT(8, 10, 8, 3);
  for (std::size_t y = 10; y < 13; ++y) {
    std::vector<std::uint8_t> row = g[y];
    // The box moves one byte out of its own area: columns 2-9 land on 1-8, overwriting column 1.
    // Working on a copy of the row keeps the source bytes intact.
    for (std::size_t c = 1; c <= 8; ++c) row[c] = g[y][c + 1];
    row[9] = 0;
    g[y] = row;
  }
  EXPECT_EQ(grid(screen()), g);

  scribble(8);
  g = grid(screen());
  lib_.SCROLL_RIGHT(8, 10, 8, 3);
  for (std::size_t y = 10; y < 13; ++y) {
    std::vector<std::uint8_t> row = g[y];
    // In this direction the byte overwritten outside the box is column 10, and column 2 is the one
    // cleared.
    for (std::size_t c = 3; c <= 10; ++c) row[c] = g[y][c - 1];
    row[2] = 0;
    g[y] = row;
  }
  EXPECT_EQ(grid(screen()), g);
}

TEST_F(ScreenTest, ScrollUpAndDownMoveRowsAndClearBehind) {
  scribble(9);
  auto g = grid(screen());
  lib_.SCROLL_UP(8, 10, 8, 3, 2);  // rows 10-12 to 8-10; rows 11-12 cleared
  for (std::size_t c = 2; c < 10; ++c) {
    // The old bytes are saved first because row 10 is both a source and a destination.
    const auto r10 = g[10][c], r11 = g[11][c], r12 = g[12][c];
    g[8][c] = r10;
    g[9][c] = r11;
    g[10][c] = r12;
    g[11][c] = 0;
    g[12][c] = 0;
  }
  EXPECT_EQ(grid(screen()), g);

  scribble(10);
  g = grid(screen());
  lib_.SCROLL_DOWN(8, 10, 8, 3, 2);  // rows 10-12 to 12-14; rows 10-11 cleared
  for (std::size_t c = 2; c < 10; ++c) {
    const auto r10 = g[10][c], r11 = g[11][c], r12 = g[12][c];
    g[12][c] = r10;
    g[13][c] = r11;
    g[14][c] = r12;
    g[10][c] = 0;
    g[11][c] = 0;
  }
  EXPECT_EQ(grid(screen()), g);

  scribble(11);
  const auto before = screen_copy();
  // A distance of zero must neither move nor clear anything.
  lib_.SCROLL_UP(8, 10, 8, 3, 0);
  EXPECT_EQ(screen_copy(), before);
}

TEST_F(ScreenTest, ScrollingAtTheScreenEdgesStaysOnTheScreen) {
  scribble(12);
  // The four boxes below do not overlap, so one copy of the screen serves to check them all.
  const auto before = screen_copy();
  lib_.SCROLL_LEFT(0, 0, 4, 2);     // byte column -1 does not exist
  lib_.SCROLL_RIGHT(304, 0, 4, 2);  // nor does column 80
  lib_.SCROLL_DOWN(0, 190, 8, 10, 5);
  lib_.SCROLL_UP(160, 2, 8, 3, 5);  // rows -3 to -1 do not exist
  EXPECT_TRUE(std::equal(before.begin() + 8000, before.begin() + 8192, screen().begin() + 8000));
  EXPECT_TRUE(std::equal(before.begin() + 16192, before.end(), screen().begin() + 16192));
  EXPECT_EQ(screen()[at(0, 0)], before[at(0, 1)]);
  EXPECT_EQ(screen()[at(0, 79)], before[at(0, 78)]);
  // Rows 190-199 move down by 5, and those that would land on 200-204 are dropped. Row 199 ends up
  // with the old row 194.
  EXPECT_EQ(screen()[at(199, 0)], before[at(194, 0)]);
  // Rows 2-4 have nowhere to go, yet the area they leave is still cleared. Row 5 lies just below
  // the box.
  EXPECT_EQ(screen()[at(4, 40)], 0);
  EXPECT_EQ(screen()[at(5, 40)], before[at(5, 40)]);
}

TEST_F(ScreenTest, DelayChargesFiftyTurnsPerOuterTurn) {
  for (const int n : {0, 1, 9, 200}) {
    const std::uint64_t start = pc_.now_ns();
    lib_.DELAY(static_cast<std::int16_t>(n));
    // The loop runs n + 1 outer turns, so even 0 costs 50 busy turns and 9 costs 500. The virtual
    // clock makes an exact comparison possible.
    EXPECT_EQ(pc_.now_ns() - start, static_cast<std::uint64_t>(n + 1) * 50 * platform::kBusyTurnNs) << n;
  }
}

}  // namespace
}  // namespace zub::picture::testing
