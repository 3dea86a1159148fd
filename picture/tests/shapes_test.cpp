// The shape table and every drawing operation of the shape family.
#include <stdexcept>
#include <string>

#include "library_fixture.h"

namespace zub::picture::testing {
namespace {

using ShapeTest = LibraryTest;
using Grid = std::vector<std::vector<std::uint8_t>>;

// Exercises the shape table and the operations that draw from it. INIT_SHAPE cuts a block of bytes
// out of a picture into a numbered slot, and the other calls take that number to mirror the shape,
// free it, or put it on the screen or into a picture buffer. Most drawing tests scribble the
// display, build the expected bytes in a Grid through cell, draw, and compare. Shape widths are in
// bytes and positions in pixels, with x / 4 giving the byte column. Handles are positions in the
// table, so freeing a shape changes the meaning of later ones.
Grid grid(std::span<const std::uint8_t> memory) {
  Grid g(200, std::vector<std::uint8_t>(80));
  for (int y = 0; y < 200; ++y) {
    for (int c = 0; c < 80; ++c) g[static_cast<std::size_t>(y)][static_cast<std::size_t>(c)] = memory[at(y, c)];
  }
  return g;
}

// Returns a reference into g, so callers can assign to the expected screen or combine bytes in
// place. Indices are not checked.
std::uint8_t& cell(Grid& g, int y, int c) { return g[static_cast<std::size_t>(y)][static_cast<std::size_t>(c)]; }

TEST_F(ShapeTest, CutsFromTheByteColumnOfX) {
  const PictureBuffer p = random_picture(1);
  // x is rounded down to a whole byte: 6 / 4 = 1 and 3 / 4 = 0, so the pixels before x in that
  // byte are cut along with it.
  for (const auto& [x, column] : std::vector<std::pair<int, int>>{{6, 1}, {3, 0}, {4, 1}, {316, 79}}) {
    const ShapeHandle h = lib_.INIT_SHAPE(p, static_cast<std::int16_t>(x), 5, 1, 3);
    const Shape& s = lib_.shape(h);
    EXPECT_EQ(s.width, 1);
    EXPECT_EQ(s.height, 3);
    EXPECT_EQ(s.pixels, (std::vector<std::uint8_t>{p.span()[at(5, column)], p.span()[at(6, column)],
                                                    p.span()[at(7, column)]}))
        << x;
  }
}

TEST_F(ShapeTest, CuttingPastTheLastRowReadsZeros) {
  // The menu cuts 113-row sprites at y = 88: the last one would be row 200.
  const PictureBuffer p = random_picture(2);
  const Shape& s = lib_.shape(lib_.INIT_SHAPE(p, 180, 88, 22, 113));
  ASSERT_EQ(s.pixels.size(), 22u * 113u);
  // Rows 88-199 are the 112 that exist. x = 180 is byte column 45.
  for (int i = 0; i < 112; ++i) {
    for (int j = 0; j < 22; ++j) ASSERT_EQ(s.pixels[static_cast<std::size_t>(i * 22 + j)], p.span()[at(88 + i, 45 + j)]);
  }
  // The 113th row would be row 200. The shape keeps its full height and has zeros there.
  for (int j = 0; j < 22; ++j) EXPECT_EQ(s.pixels[static_cast<std::size_t>(112 * 22 + j)], 0);
  // Display memory can stand in for the picture.
  scribble(3);
  const Shape& from_screen = lib_.shape(lib_.INIT_SHAPE(screen(), 0, 199, 2, 2));
  EXPECT_EQ(from_screen.pixels, (std::vector<std::uint8_t>{screen()[at(199, 0)], screen()[at(199, 1)], 0, 0}));
}

TEST_F(ShapeTest, TwoHundredShapesFitAndOneMoreEndsTheProgram) {
  PictureBuffer p;
  // Handles are handed out in order from 0, so the 200th shape gets 199.
  for (int i = 0; i < 199; ++i) ASSERT_EQ(lib_.INIT_SHAPE(p, 0, 0, 1, 1), i);
  EXPECT_EQ(lib_.INIT_SHAPE(p, 0, 0, 1, 1), 199);
  int cleanups = 0;
  // The hook has to run exactly once when the library ends the program.
  lib_.set_before_exit([&] { ++cleanups; });
  const Outcome o = run([&] { lib_.INIT_SHAPE(p, 0, 0, 1, 1); });
  EXPECT_EQ(o.reported, "picture-test: ERROR: NO MORE ROOM IN SHP TBLS!\n");
  EXPECT_EQ(o.exit_status, 1);
  EXPECT_EQ(cleanups, 1);
  // The refused shape must not have been counted.
  EXPECT_EQ(lib_.shape_count(), 200);
}

TEST_F(ShapeTest, NoMemoryForThePixelBlockEndsTheProgramWithStatusOne) {
  PictureBuffer p;
  // Both shapes need 50 bytes, 5 x 10 and 10 x 5, and the limit is 2 * 52 = 104. That leaves
  // nothing even for a 1 x 1 shape.
  lib_.set_shape_memory_limit(2 * (50 + 2));  // two blocks of 50 bytes and their spare bytes
  lib_.INIT_SHAPE(p, 0, 0, 5, 10);
  const ShapeHandle second = lib_.INIT_SHAPE(p, 0, 0, 10, 5);
  const Outcome o = run([&] { lib_.INIT_SHAPE(p, 0, 0, 1, 1); });
  EXPECT_EQ(o.reported, "picture-test: Error: INIT_SHAPE ( _fmalloc returned NULL )\n");
  EXPECT_EQ(o.exit_status, 1) << "a failure, not a success";
  // A released block is available again.
  lib_.FREE_SHAPE(second);
  // Freeing gives back 52 bytes, exactly enough for the same size again, and slot 1 is reused. An
  // empty exit status means the program was not ended.
  EXPECT_EQ(run([&] { EXPECT_EQ(lib_.INIT_SHAPE(p, 0, 0, 10, 5), 1); }).exit_status, std::nullopt);
}

TEST_F(ShapeTest, FreeingRenumbersTheLaterShapes) {
  const ShapeHandle a = make_shape(1, 1, {0x11});
  const ShapeHandle b = make_shape(1, 1, {0x22});
  const ShapeHandle c = make_shape(1, 1, {0x33});
  ASSERT_EQ((std::vector<int>{a, b, c}), (std::vector<int>{0, 1, 2}));
  // Shape b moves from handle 1 to 0 and c from 2 to 1, so the variables b and c are now out of
  // date.
  lib_.FREE_SHAPE(0);
  ASSERT_EQ(lib_.shape_count(), 2);
  EXPECT_EQ(lib_.shape(0).pixels[0], 0x22);
  EXPECT_EQ(lib_.shape(1).pixels[0], 0x33);
  // The new shape goes at the end, and its handle equals the count before the call.
  EXPECT_EQ(make_shape(1, 1, {0x44}), 2);
  lib_.FREE_SHAPE(2);  // the newest: no other handle changes
  EXPECT_EQ(lib_.shape(0).pixels[0], 0x22);
  EXPECT_EQ(lib_.shape(1).pixels[0], 0x33);
  lib_.FREE_ALL_SHAPES();
  EXPECT_EQ(lib_.shape_count(), 0);
  // A handle that is not in the table throws instead of ending the program with a message.
  EXPECT_THROW(lib_.FREE_SHAPE(0), std::out_of_range);
  EXPECT_THROW(lib_.DRAW_SHAPE(0, 0, 0), std::out_of_range);
}

TEST_F(ShapeTest, MirrorReversesBytesAndPixels) {
  const ShapeHandle one = make_shape(1, 1, {0x1B});
  const ShapeHandle m1 = lib_.MIRROR_SHAPE(one, 1, 1);
  // 0x1B holds the pixels 0, 1, 2, 3. Reversed they are 3, 2, 1, 0, which is 0xE4.
  EXPECT_EQ(lib_.shape(m1).pixels, std::vector<std::uint8_t>{0xE4});
  const ShapeHandle two = make_shape(2, 1, {0x01, 0x80});
  // The bytes change places and each has its pixels reversed: 0x80 becomes 0x02 and moves to the
  // front, 0x01 becomes 0x40.
  EXPECT_EQ(lib_.shape(lib_.MIRROR_SHAPE(two, 2, 1)).pixels, (std::vector<std::uint8_t>{0x02, 0x40}));
  const ShapeHandle rows = make_shape(2, 2, {0x01, 0x80, 0xC0, 0x03});
  const ShapeHandle m = lib_.MIRROR_SHAPE(rows, 2, 2);
  // Each row is mirrored on its own and the row order stays. The second row, 0xC0 0x03, is its own
  // mirror image.
  EXPECT_EQ(lib_.shape(m).pixels, (std::vector<std::uint8_t>{0x02, 0x40, 0xC0, 0x03}));
  EXPECT_EQ(lib_.shape(m).width, 2);
  EXPECT_EQ(lib_.shape(m).height, 2);
}

// The family on a 2 x 3 shape over a scribbled screen, each operation
// against what its raster operation and row order give.
TEST_F(ShapeTest, DrawingFamilyOnTheScreen) {
  const std::vector<std::uint8_t> bytes{0x12, 0x34, 0x56, 0x78, 0x9A, 0xBC};
  const ShapeHandle h = make_shape(2, 3, bytes);
  enum class Kind { copy, xor_, and_ };
  // One drawing call with what is needed to predict it: how its bytes combine with the screen, and
  // whether rows run bottom to top.
  struct Case {
    const char* name;
    std::function<void(int x, int y)> draw;
    Kind kind;
    bool flipped;
  };
  // The wrappers give calls with different parameters one draw(x, y) form. The calls that take a
  // target buffer are handed the display, so the same check covers them.
  const std::vector<Case> cases = {
      {"DRAW_SHAPE", [&](int x, int y) { lib_.DRAW_SHAPE(h, static_cast<std::int16_t>(x), static_cast<std::int16_t>(y)); }, Kind::copy, false},
      {"XOR_SHAPE", [&](int x, int y) { lib_.XOR_SHAPE(h, static_cast<std::int16_t>(x), static_cast<std::int16_t>(y)); }, Kind::xor_, false},
      {"AND_SHAPE", [&](int x, int y) { lib_.AND_SHAPE(h, static_cast<std::int16_t>(x), static_cast<std::int16_t>(y)); }, Kind::and_, false},
      {"DRAW_SHAPE_FLIPPED", [&](int x, int y) { lib_.DRAW_SHAPE_FLIPPED(h, static_cast<std::int16_t>(x), static_cast<std::int16_t>(y)); }, Kind::copy, true},
      {"XOR_SHAPE_FLIPPED", [&](int x, int y) { lib_.XOR_SHAPE_FLIPPED(h, static_cast<std::int16_t>(x), static_cast<std::int16_t>(y)); }, Kind::xor_, true},
      {"AND_SHAPE_FLIPPED", [&](int x, int y) { lib_.AND_SHAPE_FLIPPED(h, static_cast<std::int16_t>(x), static_cast<std::int16_t>(y)); }, Kind::and_, true},
      {"DRAW_SHAPE_INTO display", [&](int x, int y) { lib_.DRAW_SHAPE_INTO(screen(), h, static_cast<std::int16_t>(x), static_cast<std::int16_t>(y)); }, Kind::copy, false},
      {"DRAW_SHAPE_FLIPPED_INTO display", [&](int x, int y) { lib_.DRAW_SHAPE_FLIPPED_INTO(screen(), h, static_cast<std::int16_t>(x), static_cast<std::int16_t>(y)); }, Kind::copy, true},
      {"XOR_SHAPE_INTO display", [&](int x, int y) { lib_.XOR_SHAPE_INTO(screen(), h, static_cast<std::int16_t>(x), static_cast<std::int16_t>(y)); }, Kind::xor_, false},
  };
  for (const Case& c : cases) {
    // 13 is not a multiple of 4 and rounds down to byte column 3. At y = 198 the third row would
    // fall on row 200.
    for (const auto& [x, y] : std::vector<std::pair<int, int>>{{0, 0}, {13, 7}, {22, 198}}) {
      SCOPED_TRACE(std::string(c.name) + " at " + std::to_string(x) + "," + std::to_string(y));
      scribble(static_cast<std::uint32_t>(x + y));
      Grid expected = grid(screen());
      const auto before = screen_copy();
      for (int i = 0; i < 3; ++i) {
        // Flipped, source row 0 goes to the bottom. At y = 198 it is therefore the first source
        // row that is cut off, whereas unflipped it is the last.
        const int row = c.flipped ? y + 2 - i : y + i;
        if (row >= 200) continue;
        for (int j = 0; j < 2; ++j) {
          std::uint8_t& d = cell(expected, row, x / 4 + j);
          const std::uint8_t s = bytes[static_cast<std::size_t>(i * 2 + j)];
          d = c.kind == Kind::copy ? s : c.kind == Kind::xor_ ? static_cast<std::uint8_t>(d ^ s) : static_cast<std::uint8_t>(d & s);
        }
      }
      c.draw(x, y);
      EXPECT_EQ(grid(screen()), expected);
      EXPECT_TRUE(std::equal(before.begin() + 16192, before.end(), screen().begin() + 16192));
      // An 8-bit y: 256 + r draws at row r.
      scribble(static_cast<std::uint32_t>(x + y));
      // The same seed restores the same starting screen, so the expected grid still holds. For y =
      // 198 the call passes 454, whose low 8 bits are 198.
      c.draw(x, y + 256);
      EXPECT_EQ(grid(screen()), expected);
    }
  }
}

TEST_F(ShapeTest, ExclusiveOrTwiceRestores) {
  const ShapeHandle h = make_shape(3, 2, {1, 2, 3, 4, 5, 6});
  scribble(4);
  const auto before = screen_copy();
  lib_.XOR_SHAPE(h, 40, 60);
  // Without this check, a call that draws nothing would pass the restore test too.
  EXPECT_NE(screen_copy(), before);
  lib_.XOR_SHAPE(h, 40, 60);
  EXPECT_EQ(screen_copy(), before);
}

TEST_F(ShapeTest, IntoAPictureLeavesTheScreenAlone) {
  const ShapeHandle h = make_shape(2, 2, {0xA1, 0xA2, 0xA3, 0xA4});
  PictureBuffer p;
  scribble(5);
  const auto before = screen_copy();
  lib_.DRAW_SHAPE_INTO(p, h, 8, 3);
  lib_.XOR_SHAPE_INTO(p, h, 8, 5);
  lib_.DRAW_SHAPE_FLIPPED_INTO(p, h, 16, 3);
  EXPECT_EQ(screen_copy(), before);
  EXPECT_EQ(p.span()[at(3, 2)], 0xA1);
  EXPECT_EQ(p.span()[at(4, 3)], 0xA4);
  EXPECT_EQ(p.span()[at(5, 2)], 0xA1);  // the exclusive-or copy over zeros
  EXPECT_EQ(p.span()[at(6, 3)], 0xA4);
  // The shape's rows are A1 A2 and A3 A4, so the flipped copy begins with A3.
  EXPECT_EQ(p.span()[at(3, 4)], 0xA3);  // flipped: the last row on top
  EXPECT_EQ(p.span()[at(4, 5)], 0xA2);
  // Three drawings of four nonzero bytes each leave 12 bytes set in a buffer that started as
  // zeros. A stray nonzero byte anywhere would change the count.
  EXPECT_EQ(std::count(p.span().begin(), p.span().end(), 0), static_cast<long>(kPictureBufferBytes) - 12);
}

TEST_F(ShapeTest, FourByteFormsMoveWholeGroups) {
  std::vector<std::uint8_t> bytes(16 * 2);
  for (std::size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<std::uint8_t>(i + 1);
  const ShapeHandle h8 = make_shape(8, 2, std::vector<std::uint8_t>(bytes.begin(), bytes.begin() + 16));
  scribble(6);
  lib_.DRAW_SHAPE(h8, 20, 30);
  const auto by_bytes = screen_copy();
  // The same seed gives both calls the same background. With a width of 8, a multiple of 4, the
  // two forms must agree completely.
  scribble(6);
  lib_.DRAW_SHAPE_FAST(h8, 20, 30);
  EXPECT_EQ(screen_copy(), by_bytes);

  // Width 6: one group per row, read on from where the last row stopped.
  const ShapeHandle h6 = make_shape(6, 2, std::vector<std::uint8_t>(bytes.begin(), bytes.begin() + 12));
  scribble(7);
  Grid expected = grid(screen());
  // Width 6 gives 6 / 4 = 1 group per row. The two bytes left over are not skipped, so row 30
  // shows bytes 1-4 and row 31 shows 5-8; bytes 9-12 are not drawn.
  for (int j = 0; j < 4; ++j) {
    cell(expected, 30, 5 + j) = static_cast<std::uint8_t>(1 + j);
    cell(expected, 31, 5 + j) = static_cast<std::uint8_t>(5 + j);
  }
  lib_.DRAW_SHAPE_FAST(h6, 20, 30);
  EXPECT_EQ(grid(screen()), expected);

  // 16-bit y: row 256 + 5 is off the screen, nothing is drawn.
  scribble(8);
  const auto before = screen_copy();
  // The byte-wise forms would use the low 8 bits of 261 and draw at row 5. These keep the full
  // value.
  lib_.DRAW_SHAPE_FAST(h8, 20, 261);
  lib_.XOR_SHAPE_FAST(h8, 20, 261);
  EXPECT_EQ(screen_copy(), before);

  // XOR_SHAPE_FAST twice restores; XOR_SHAPE_FLIPPED_FAST is the flipped XOR.
  lib_.XOR_SHAPE_FAST(h8, 0, 0);
  lib_.XOR_SHAPE_FAST(h8, 0, 0);
  EXPECT_EQ(screen_copy(), before);
  lib_.XOR_SHAPE_FLIPPED_FAST(h8, 0, 10);
  // The two calls cancel only if they change the same bytes in the same way, so the restored
  // screen shows that they match.
  lib_.XOR_SHAPE_FLIPPED(h8, 0, 10);
  EXPECT_EQ(screen_copy(), before);
}

TEST_F(ShapeTest, MaskedDrawing) {
  const ShapeHandle all_ff = make_shape(4, 2, std::vector<std::uint8_t>(8, 0xFF));
  const ShapeHandle all_00 = make_shape(4, 2, std::vector<std::uint8_t>(8, 0x00));
  const std::vector<std::uint8_t> image_bytes{1, 2, 3, 4, 5, 6, 7, 8};
  const ShapeHandle image = make_shape(4, 2, image_bytes);
  const std::vector<std::uint8_t> mask_bytes{0xF0, 0x0F, 0xCC, 0x33, 0xFF, 0x00, 0xC3, 0x3C};
  const ShapeHandle mask = make_shape(4, 2, mask_bytes);

  scribble(9);
  const auto before = screen_copy();
  // A mask of ones keeps the screen and an image of zeros adds nothing. The next call is the
  // opposite case: a zero mask clears the area, leaving the plain image.
  lib_.MASK_SHAPE(all_ff, all_00, 40, 50);
  EXPECT_EQ(screen_copy(), before);
  lib_.MASK_SHAPE(all_00, image, 40, 50);
  for (int i = 0; i < 2; ++i) {
    for (int j = 0; j < 4; ++j) EXPECT_EQ(screen()[at(50 + i, 10 + j)], image_bytes[static_cast<std::size_t>(i * 4 + j)]);
  }

  PictureBuffer background = random_picture(10);
  for (int form = 0; form < 3; ++form) {
    SCOPED_TRACE(form);
    scribble(11);
    Grid expected = grid(screen());
    for (int i = 0; i < 2; ++i) {
      for (int j = 0; j < 4; ++j) {
        std::uint8_t& d = cell(expected, 70 + i, 10 + j);
        // MASK_SHAPE_OVER takes the bytes under the shape from the background picture, while the
        // other two forms take them from the screen. All three write their result to the screen.
        const std::uint8_t under = form == 2 ? background.span()[at(70 + i, 10 + j)] : d;
        // The mask is applied before the image. With mask 0xF0 and image 1, a byte 0xAB becomes
        // 0xA0 and then 0xA1.
        d = static_cast<std::uint8_t>((under & mask_bytes[static_cast<std::size_t>(i * 4 + j)]) ^
                                      image_bytes[static_cast<std::size_t>(i * 4 + j)]);
      }
    }
    // This form uses the low 8 bits of y, so 326 draws at row 70 like the other two.
    if (form == 0) lib_.MASK_SHAPE(mask, image, 40, 70 + 256);
    if (form == 1) lib_.MASK_SHAPE_FAST(mask, image, 40, 70);
    if (form == 2) lib_.MASK_SHAPE_OVER(background, mask, image, 40, 70);
    EXPECT_EQ(grid(screen()), expected);
  }
}

TEST_F(ShapeTest, MenuSpriteReachingRow200IsCutAtTheScreenEdge) {
  const PictureBuffer p = random_picture(12);
  const ShapeHandle image = lib_.INIT_SHAPE(p, 0, 0, 22, 113);
  const ShapeHandle mask = lib_.INIT_SHAPE(p, 88, 0, 22, 113);
  scribble(13);
  const auto before = screen_copy();
  lib_.MASK_SHAPE(mask, image, 180, 88);
  lib_.DRAW_SHAPE(image, 180, 88);
  // By the bank layout, row 200 would start at offset 100 * 80 = 8000, so an uncut sprite would
  // show up in this gap.
  EXPECT_TRUE(std::equal(before.begin() + 8000, before.begin() + 8192, screen().begin() + 8000));
  EXPECT_TRUE(std::equal(before.begin() + 16192, before.end(), screen().begin() + 16192));
  // Row 199 takes row 199 - 88 = 111 of the image. DRAW_SHAPE ran last, so the plain image byte is
  // expected here, not the masked result.
  EXPECT_EQ(screen()[at(199, 45)], lib_.shape(image).pixels[111 * 22]);
}

TEST_F(ShapeTest, PartDrawsASubRectangle) {
  // A 4 x 3 shape; the part at pixel (4, 1), 2 bytes by 2 rows.
  const std::vector<std::uint8_t> bytes{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12};
  const ShapeHandle h = make_shape(4, 3, bytes);
  scribble(14);
  Grid expected = grid(screen());
  // The part begins at source index 1 * 4 + 4 / 4 = 5, whose value is 6. The next row starts a
  // full shape width later, at index 9 with value 10.
  cell(expected, 20, 5) = 6;
  cell(expected, 20, 6) = 7;
  cell(expected, 21, 5) = 10;
  cell(expected, 21, 6) = 11;
  lib_.DRAW_SHAPE_PART(h, 4, 1, 2, 2, 20, 20);
  EXPECT_EQ(grid(screen()), expected);
  // The four bytes already hold these values, so the exclusive-or turns them into zeros.
  cell(expected, 20, 5) ^= 6;
  cell(expected, 20, 6) ^= 7;
  cell(expected, 21, 5) ^= 10;
  cell(expected, 21, 6) ^= 11;
  lib_.XOR_SHAPE_PART(h, 4, 1, 2, 2, 20, 20);
  EXPECT_EQ(grid(screen()), expected);
}

TEST_F(ShapeTest, DoubleSizeDoublesEveryPixelAndRow) {
  const ShapeHandle one = make_shape(1, 1, {0x1B});
  PictureBuffer p;
  lib_.DRAW_SHAPE_DOUBLE_INTO(p, one, 8, 4);
  // 0x1B holds colours 0, 1, 2, 3. Doubled they are 0, 0, 1, 1 and 2, 2, 3, 3, which pack into
  // 0x05 and 0xAF, and the same pair repeats on the next row.
  EXPECT_EQ(p.span()[at(4, 2)], 0x05);
  EXPECT_EQ(p.span()[at(4, 3)], 0xAF);
  EXPECT_EQ(p.span()[at(5, 2)], 0x05);
  EXPECT_EQ(p.span()[at(5, 3)], 0xAF);
  EXPECT_EQ(std::count(p.span().begin(), p.span().end(), 0), static_cast<long>(kPictureBufferBytes) - 4);

  // Straight onto the display, as the intro does; pixel by pixel.
  const ShapeHandle h = make_shape(2, 2, {0x1B, 0xE4, 0x72, 0x8D});
  scribble(15);
  lib_.DRAW_SHAPE_DOUBLE_INTO(screen(), h, 132, 100);
  const Shape& s = lib_.shape(h);
  for (int row = 0; row < 4; ++row) {
    for (int px = 0; px < 16; ++px) {
      // Halving row and px finds the source pixel. For row 3 and px 9 that is row 1, pixel 4, so
      // byte 2 + 1 = 3, 0x8D, and its top two bits give colour 2.
      const std::uint8_t b = s.pixels[static_cast<std::size_t>((row / 2) * 2 + (px / 2) / 4)];
      const int colour = (b >> (6 - 2 * ((px / 2) % 4))) & 3;
      EXPECT_EQ(pixel(screen(), 132 + px, 100 + row), colour) << row << "," << px;
    }
  }
}

}  // namespace
}  // namespace zub::picture::testing
