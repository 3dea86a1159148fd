// Lines, boxes, ellipses, flood fill and image arrays on the screen.  The
// pixel expectations marked "reference" were read off the GW-BASIC
// compatible reference interpreter drawing the same statements.
#include <gtest/gtest.h>

#include <set>
#include <utility>
#include <vector>

#include "fixture.h"

namespace zub::runtime {
namespace {

using test_support::exit_status_of;
using test_support::Machine;
using Points = std::set<std::pair<int, int>>;

// All pixels of colour c (or of any colour but 0 when c is -1) in a window.
Points pixels(Services& s, int x0, int y0, int x1, int y1, int c = -1) {
  // A set keeps each pixel once, so its size is a true pixel count and two drawings can be
  // compared whatever order they were made in. The window includes both of its corners.
  Points p;
  for (int y = y0; y <= y1; ++y)
    for (int x = x0; x <= x1; ++x) {
      const int v = s.point(x, y);
      if (c < 0 ? v != 0 : v == c) p.insert({x, y});
    }
  return p;
}

// Counts over the whole 320x200 screen, so a stray pixel anywhere changes the result. Colour 0 can
// be counted too, which gives the area nothing was drawn on.
int count_all(Services& s, int c) { return static_cast<int>(pixels(s, 0, 0, 319, 199, c).size()); }

// ---- Lines ------------------------------------------------------------

TEST(Line, DrawsBothEndsAndOnePixelPerStepInEveryDirection) {
  struct Case {
    int x1, y1, x2, y2;
  };
  // A single point, both directions along each axis, shallow and steep slopes, and the two
  // diagonals of the screen, so that swapped ends and swapped axes are both met.
  const Case cases[] = {{10, 10, 10, 10}, {10, 10, 40, 10}, {40, 20, 10, 20}, {50, 5, 50, 40},
                        {60, 40, 60, 5},  {70, 10, 89, 19}, {89, 30, 70, 21}, {100, 0, 107, 21},
                        {120, 30, 110, 5}, {150, 60, 100, 90}, {0, 0, 319, 199}, {319, 0, 0, 199}};
  for (const Case& c : cases) {
    // The screen must be blank for each line, or the pixel count would include the lines before
    // it.
    Machine m;
    m.s.line(c.x1, c.y1, c.x2, c.y2, 3);
    SCOPED_TRACE(testing::Message() << c.x1 << "," << c.y1 << "-" << c.x2 << "," << c.y2);
    EXPECT_EQ(m.s.point(c.x1, c.y1), 3);
    EXPECT_EQ(m.s.point(c.x2, c.y2), 3);
    // The longer axis sets the number of steps: (70,10)-(89,19) has 19 across and 9 down, so 19
    // steps and 20 pixels. A gap would give fewer pixels and a doubled step more.
    const int steps = std::max(std::abs(c.x2 - c.x1), std::abs(c.y2 - c.y1));
    EXPECT_EQ(count_all(m.s, 3), steps + 1);
    EXPECT_EQ(m.s.pen_x(), c.x2);
    EXPECT_EQ(m.s.pen_y(), c.y2);
  }
}

TEST(Line, PicksThePixelsOfTheReferenceRunTime) {
  Machine m;
  // The right tail of the speech bubble: a line and one continued from it.
  m.s.line(210, 66, 229, 75, 3);
  // Starts at the pen, which the first line left at (229, 75). That pixel belongs to both lines,
  // so 20 and 12 pixels make the 31 of the reference set.
  m.s.line_to(225, 64, 3);
  const Points reference = {{225, 64}, {225, 65}, {210, 66}, {211, 66}, {226, 66}, {212, 67}, {213, 67},
                            {226, 67}, {214, 68}, {215, 68}, {226, 68}, {216, 69}, {217, 69}, {227, 69},
                            {218, 70}, {219, 70}, {227, 70}, {220, 71}, {221, 71}, {228, 71}, {222, 72},
                            {223, 72}, {228, 72}, {224, 73}, {225, 73}, {228, 73}, {226, 74}, {227, 74},
                            {229, 74}, {228, 75}, {229, 75}};
  EXPECT_EQ(pixels(m.s, 200, 55, 240, 85), reference);

  // Exact halves: shallow lines round towards the top, steep ones towards
  // the x of their upper end, whichever end the line starts from.
  Machine h;
  // At x = 11 this line is at y = 0.5 and takes row 0; the next one, at x = 21, is at 2.5 and
  // takes row 2. Both round up the screen although one falls and the other rises.
  h.s.line(10, 0, 16, 3, 3);
  h.s.line(20, 3, 26, 0, 3);
  // In row 101 this line is at x = 10.5 and takes 10, the x of its upper end. The next one is at
  // 20.5 and takes 21, as its upper end is the one it finishes at.
  h.s.line(10, 100, 11, 102, 3);
  h.s.line(20, 102, 21, 100, 3);
  EXPECT_EQ(pixels(h.s, 0, 0, 30, 5), (Points{{10, 0}, {11, 0}, {12, 1}, {13, 1}, {14, 2}, {15, 2}, {16, 3},
                                              {20, 3}, {21, 2}, {22, 2}, {23, 1}, {24, 1}, {25, 0}, {26, 0}}));
  EXPECT_EQ(pixels(h.s, 0, 98, 30, 104),
            (Points{{10, 100}, {10, 101}, {11, 102}, {21, 100}, {21, 101}, {20, 102}}));
}

TEST(Line, ClipsToTheScreenKeepingTheWholeLinesPixels) {
  Machine m;
  // Clipping by moving the end point to the screen edge would change the slope's rounding and
  // shift pixels, so the loop below works out each y from the unclipped ends.
  m.s.line(300, 150, 400, 230, 2);  // leaves the screen on the right
  m.s.line(-50, -30, 100, 60, 1);   // comes in from the top left
  // The pixels shown are those of the whole line where it is on screen.
  for (int i = 0; i <= 100; ++i) {
    // The line falls 80 rows in 100 columns. For i = 19 the sum is 150 + (3040 + 100) / 200 = 165,
    // the row at the last column of the screen.
    const int y = 150 + (i * 80 * 2 + 100) / 200;  // nearest, halves up
    if (300 + i < 320 && y < 200) {
      EXPECT_EQ(m.s.point(300 + i, y), 2) << i;
    }
  }
  // From x = -50 the line falls 0.6 rows a column, so 50 columns on it has come down exactly 30
  // rows and enters at the corner.
  EXPECT_EQ(m.s.point(0, 0), 1);
  EXPECT_EQ(m.s.point(100, 60), 1);
  EXPECT_EQ(m.s.pen_x(), 100);
}

TEST(Line, BoxOutlineAndFilledBox) {
  Machine m;
  m.s.line(248, 6, 305, 38, 3, LineStyle::box);
  // The box is 58 wide and 33 high: two full rows of 58 and two sides of 31, without the corners
  // already counted, make 178 pixels.
  EXPECT_EQ(count_all(m.s, 3), 2 * (305 - 248 + 1) + 2 * (38 - 6 - 1));
  for (auto [x, y] : {std::pair{248, 6}, {305, 6}, {248, 38}, {305, 38}, {270, 6}, {305, 20}}) {
    EXPECT_EQ(m.s.point(x, y), 3) << x << "," << y;
  }
  EXPECT_EQ(m.s.point(270, 20), 0);

  // This lies inside the outline without touching it: columns 253 to 300 are 48 and rows 17 to 33
  // are 17.
  m.s.line(253, 17, 300, 33, 2, LineStyle::filled_box);
  EXPECT_EQ(pixels(m.s, 240, 0, 319, 50, 2).size(), static_cast<std::size_t>(48 * 17));
}

TEST(Line, AFilledBoxToTheCornerBeyondTheScreenIsClippedToIt) {
  Machine m;
  m.s.line(0, 0, 319, 199, 3, LineStyle::filled_box);
  // The corner (320, 200) is one past the last pixel both ways. It must neither fail nor wrap
  // round to the left or the top, so rows 0 to 39 keep their 320 * 40 pixels.
  m.s.line(0, 40, 320, 200, 0, LineStyle::filled_box);  // as CLEAR_FROM_ROW with row 6
  EXPECT_EQ(count_all(m.s, 3), 320 * 40);
  EXPECT_EQ(m.s.point(319, 39), 3);
  EXPECT_EQ(m.s.point(0, 40), 0);
  EXPECT_EQ(m.s.point(319, 199), 0);
}

// Being off the screen is only clipped, but 40000 is above 32767, the largest signed 16-bit
// number, and ends the program before that.
TEST(Line, ANumberBeyondSixteenBitsIsAnOverflow) {
  Machine m;
  EXPECT_EQ(exit_status_of([&] { m.s.line(0, 0, 40000, 10, 3); }), 6);
  EXPECT_EQ(m.errors.str(), "gapz: Overflow in LINE ((0, 0)-(40000, 10))\n");
}

// ---- Ellipses ---------------------------------------------------------

TEST(Circle, TheBubbleOutlineIsTheReferenceRunTimes) {
  Machine m;
  // Below aspect 1 the radius is the half width, 88, and the half height is 88 * 0.11 = 9.68,
  // rounded to 10. So the outline covers rows 48 to 68, and row 58 reaches from x = 72 to 248.
  m.s.circle(160, 58, 88, 3, 0.11);
  // Leftmost outline pixel of each row 48..68 (reference); the outline is
  // symmetric about x = 160.
  const int left[] = {133, 114, 102, 94, 87, 82, 78, 75, 74, 72, 72, 72, 74, 75, 78, 82, 87, 94, 102, 114, 133};
  for (int y = 48; y <= 68; ++y) {
    // A row without any outline pixel leaves -1 here, which matches no entry of the table.
    int first = -1;
    int last = -1;
    for (int x = 0; x < 320; ++x)
      if (m.s.point(x, y) == 3) {
        if (first < 0) first = x;
        last = x;
      }
    EXPECT_EQ(first, left[y - 48]) << "row " << y;
    EXPECT_EQ(last, 320 - left[y - 48]) << "row " << y;
  }
  // With the next check this shows that the outline has no pixel above row 48 or below row 68.
  EXPECT_TRUE(pixels(m.s, 0, 0, 319, 47).empty());
  EXPECT_TRUE(pixels(m.s, 0, 69, 319, 199).empty());
  EXPECT_EQ(m.s.pen_x(), 160);
  EXPECT_EQ(m.s.pen_y(), 58);
}

TEST(Circle, TheRadiusIsTheXSemiAxisBelowAspectOneAndTheYSemiAxisFromIt) {
  struct Case {
    double aspect;
    int rx, ry;
  };
  const Case cases[] = {{0.11, 88, 10}, {0.5, 88, 44}, {1.0, 40, 40}, {2.0, 20, 40}, {5.0, 8, 40}};
  for (const Case& c : cases) {
    Machine m;
    // The radius changes its axis at aspect 1: 88 * 0.5 gives a half height of 44, but from 1 on
    // the radius 40 is the half height, and aspect 2 gives a half width of 40 / 2 = 20.
    const int radius = c.aspect < 1 ? 88 : 40;
    m.s.circle(160, 100, radius, 1, c.aspect);
    SCOPED_TRACE(c.aspect);
    EXPECT_EQ(m.s.point(160 - c.rx, 100), 1);
    EXPECT_EQ(m.s.point(160 + c.rx, 100), 1);
    EXPECT_EQ(m.s.point(160, 100 - c.ry), 1);
    EXPECT_EQ(m.s.point(160, 100 + c.ry), 1);
    // The four end points alone would not show a curve that bulges out between them, so every
    // drawn pixel is held to the box around the ellipse.
    const Points all = pixels(m.s, 0, 0, 319, 199);
    for (auto [x, y] : all) {
      EXPECT_LE(std::abs(x - 160), c.rx);
      EXPECT_LE(std::abs(y - 100), c.ry);
    }
  }
}

TEST(Circle, TheOutlineIsClosedSoAFillInsideStaysInside) {
  // From very flat to very narrow, where the outline is most likely to have a gap between
  // neighbouring steps.
  for (double aspect : {0.11, 0.2, 0.5, 5.0 / 6.0, 1.0, 2.0, 9.0}) {
    Machine m;
    m.s.circle(160, 100, 90, 3, aspect);
    m.s.paint(160, 100, 3, 3);  // as DRAW_BUBBLE fills the bubble
    m.s.paint(0, 0, 2, 3);      // everything outside
    SCOPED_TRACE(aspect);
    // A black pixel left over would be a pocket in the outline that neither fill could reach.
    EXPECT_EQ(count_all(m.s, 0), 0) << "an area neither inside nor outside";
    EXPECT_EQ(m.s.point(160, 100), 3) << "the inside is not reached from outside";
    // Had the first fill leaked, (0, 0) would have colour 3, the border colour, and the second
    // fill would have changed nothing. Some colour 2 on the screen therefore shows that the
    // outline held.
    EXPECT_GT(count_all(m.s, 2), 0);
  }
}

TEST(Circle, WithoutAspectItIsRoundOnTheScreen) {
  Machine m;
  // The half height of 50 is 60 * 5/6, the aspect used when none is given. The top pixel is then
  // at y = 50, and y = 49 must stay black.
  m.s.circle(100, 100, 60, 2);  // x semi-axis 60, y semi-axis 50
  EXPECT_EQ(m.s.point(40, 100), 2);
  EXPECT_EQ(m.s.point(100, 50), 2);
  EXPECT_EQ(m.s.point(100, 49), 0);
}

// ---- Flood fill -------------------------------------------------------

TEST(Paint, FillsTheAreaInsideTheBorderAndNothingElse) {
  Machine m;
  m.s.line(10, 10, 100, 60, 3, LineStyle::box);
  m.s.line(120, 10, 200, 60, 3, LineStyle::box);
  m.s.paint(50, 30, 2, 3);
  // The border runs from 10 to 100 and from 10 to 60, which leaves 89 columns and 49 rows inside.
  // The two points below are opposite inner corners, where a fill that works by rows can miss a
  // pixel.
  EXPECT_EQ(pixels(m.s, 0, 0, 319, 199, 2).size(), static_cast<std::size_t>(89 * 49));
  EXPECT_EQ(m.s.point(11, 11), 2);
  EXPECT_EQ(m.s.point(99, 59), 2);
  EXPECT_EQ(m.s.point(10, 10), 3);
  EXPECT_EQ(m.s.point(150, 30), 0);
  EXPECT_EQ(m.s.pen_x(), 50);
}

TEST(Paint, FourConnectedAreasDoNotLeakThroughDiagonalBorders) {
  Machine m;
  // The border's pixels touch only at their corners, so a fill that also stepped diagonally would
  // get out.
  m.s.draw("BM200,30E10F10G10H10");  // a diamond of diagonal steps
  m.s.paint(210, 30, 2, 3);
  EXPECT_EQ(m.s.point(210, 30), 2);
  EXPECT_EQ(m.s.point(210, 21), 2);
  EXPECT_EQ(m.s.point(199, 30), 0);
  EXPECT_EQ(m.s.point(0, 0), 0);
  // The points less than 10 steps from the centre (210, 30) number 2 * 9 * 10 + 1 = 181.
  EXPECT_EQ(pixels(m.s, 0, 0, 319, 199, 2).size(), static_cast<std::size_t>(181));
}

TEST(Paint, AFillLongAfterAnotherStillSeesItsWholeArea) {
  // Each fill numbers the pixels it has seen; after 65,536 fills the
  // numbers come round again, and the marks of the first must not count.
  Machine m;
  m.s.line(10, 10, 100, 60, 3, LineStyle::box);
  m.s.line(200, 10, 202, 12, 3, LineStyle::box);  // one pixel inside
  m.s.paint(50, 30, 2, 3);
  // These fills use up the numbers with one pixel each, which keeps the test quick. With the first
  // fill they make 65,536, so the next one gets the first one's number again.
  for (int i = 0; i < 65535; ++i) m.s.paint(201, 11, 1 + i % 2, 3);
  m.s.paint(50, 30, 1, 3);
  // The window stops at x = 199 to leave out the small box, whose inner pixel also ends in colour
  // 1. Marks mistaken for new ones would leave part of the large area in colour 2.
  EXPECT_EQ(pixels(m.s, 0, 0, 199, 199, 1).size(), static_cast<std::size_t>(89 * 49));
  EXPECT_EQ(pixels(m.s, 0, 0, 199, 199, 2).size(), 0u);
}

TEST(Paint, CrossesPixelsThatAlreadyHaveThePaintColour) {
  Machine m;
  m.s.line(10, 80, 100, 130, 3, LineStyle::box);
  m.s.circle(55, 105, 10, 1);  // a ring of the paint colour with black inside
  // Only the border colour stops a fill. A fill that took its own colour for work already done
  // would halt at the ring and leave the middle black.
  m.s.paint(15, 85, 1, 3);
  EXPECT_EQ(m.s.point(55, 105), 1) << "inside the ring (reference)";
  // What stays black is the screen less the inside (89 * 49) and the border (two rows of 91 and
  // two sides of 49), so the middle of the ring must have been filled too.
  EXPECT_EQ(count_all(m.s, 0), 320 * 200 - 89 * 49 - (2 * 91 + 2 * 49));
}

TEST(Paint, BoundedByBlackItRecoloursAShapeAndWhatTouchesIt) {
  Machine m;
  m.s.line(120, 20, 140, 40, 3, LineStyle::filled_box);  // a brown stroke
  // Three diagonals side by side overlap from one row to the next, so a fill that steps only
  // sideways and up or down can follow them. A single one would be joined only at its corners.
  for (int i = 1; i <= 3; ++i) m.s.line(114 + i, 45, 144 + i, 15, 2);  // a thick red slash across it
  m.s.line(200, 20, 210, 40, 3, LineStyle::filled_box);  // another shape, apart
  // With border 0 any colour but black is inside, so the fill goes through the stroke and on along
  // the slash, to its far end at (147, 15).
  m.s.paint(130, 30, 2, 0);
  EXPECT_EQ(pixels(m.s, 100, 0, 160, 60, 3).size(), 0u);
  EXPECT_EQ(m.s.point(147, 15), 2);
  m.s.paint(130, 30, 3, 0);
  EXPECT_EQ(pixels(m.s, 100, 0, 160, 60, 2).size(), 0u) << "the slash turns brown too";
  EXPECT_EQ(pixels(m.s, 200, 20, 210, 40, 3).size(), 11u * 21u) << "the other shape is untouched";
}

TEST(Paint, ASeedOnTheBorderColourOrOffTheScreenChangesNothing) {
  Machine m;
  m.s.pset(250, 40, 3);
  m.s.paint(250, 40, 1, 3);
  // A seed off the screen is ignored, not an error: an end of the program here would fail the
  // test.
  m.s.paint(-5, 400, 1, 3);
  EXPECT_EQ(count_all(m.s, 1), 0);
  EXPECT_EQ(count_all(m.s, 3), 1);
}

TEST(Paint, FillsTheWholeScreen) {
  Machine m;
  // No pixel of the border colour is on the screen, so the fill must stop at the screen's own
  // edges and not wrap from one row to the next.
  m.s.paint(0, 0, 2, 3);
  EXPECT_EQ(count_all(m.s, 2), 320 * 200);
}

// ---- Image arrays -----------------------------------------------------

// A pattern with all four colours in a rectangle of odd width.
void draw_pattern(Services& s, int x, int y) {
  // The pattern is 21x17 pixels, so the last byte of each row holds only one pixel. The black one
  // is set last, in the bottom right corner, where a row or column cut short would show.
  s.line(x, y, x + 20, y + 16, 1, LineStyle::filled_box);
  s.line(x + 2, y + 3, x + 18, y + 13, 2, LineStyle::filled_box);
  s.circle(x + 10, y + 8, 6, 3);
  s.pset(x + 20, y + 16, 0);
}

TEST(Image, CaptureWritesTheWordFormatOfTheReferenceRunTime) {
  Machine m;
  // The same drawing the reference captured with GET (3,2)-(23,18).
  m.s.line(0, 0, 30, 20, 1, LineStyle::filled_box);
  m.s.line(5, 5, 25, 15, 2, LineStyle::filled_box);
  m.s.circle(15, 10, 6, 3);
  // Eight words more than the image needs, preset to a known value, so that a write past its end
  // can be seen.
  std::vector<std::int16_t> a(61, 0x7777);
  m.s.get_image(3, 2, 23, 18, a);
  // The first two words are the width in bits, 21 * 2 = 42, and the height, 17. The other 51 hold
  // the rows.
  const std::vector<std::int16_t> reference = {
      42,     17,     21845,  21845,  16469,  21845,  21845,  16469,  21845,  21845,  16469,  -21926, -337,
      -32598, -21926, -21510, -32534, -21670, -21846, -32582, -21670, -21846, -32582, -20902, -21846, -32594,
      -20902, -21846, -32594, -20902, -21846, -32594, -21670, -21846, -32582, -21670, -21846, -32582, -21926,
      -21510, -32534, -21926, -337,   -32598, 21845,  21845,  16469,  21845,  21845,  16469,  21845,  21845,
      16469};
  EXPECT_EQ(std::vector<std::int16_t>(a.begin(), a.begin() + 53), reference);
  EXPECT_EQ(a[53], 0x7777) << "words after the image are left alone";
  // Each row is filled up to whole bytes: 42 bits take 6 bytes, 17 rows take 102 bytes or 51
  // words, and the two size words make 53.
  EXPECT_EQ(Services::image_words(21, 17), 53u);
  EXPECT_EQ(Services::image_words(46, 51), 308u);  // 12 bytes a row
  EXPECT_EQ(Services::image_words(14, 14), 30u);   // 4 bytes a row
}

TEST(Image, PutWithEachActionAtEveryAlignment) {
  // A screen byte holds four pixels, so four neighbouring start columns cover each shift an image
  // can need.
  for (int x = 100; x < 104; ++x) {
    Machine m;
    draw_pattern(m.s, 3, 2);
    std::vector<std::int16_t> image(Services::image_words(21, 17));
    m.s.get_image(3, 2, 23, 18, image);
    // A background with two colours under the puts.
    m.s.line(90, 50, 200, 190, 2, LineStyle::filled_box);
    // Colour 3 starts at x = 150, inside the second and third put, so these cross from one
    // background colour to the other. The first lies on colour 2 alone.
    m.s.line(150, 50, 200, 190, 3, LineStyle::filled_box);
    const int ys[] = {60, 90, 120};
    const int xs[] = {x, x + 40, x + 40};
    m.s.put_image(xs[0], ys[0], image, PutAction::pset);
    m.s.put_image(xs[1], ys[1], image, PutAction::preset);
    // The background has to be read before the XOR put, as afterwards it can no longer be told
    // apart from the image.
    std::vector<int> under;
    for (int dy = 0; dy < 17; ++dy)
      for (int dx = 0; dx < 21; ++dx) under.push_back(m.s.point(xs[2] + dx, ys[2] + dy));
    m.s.put_image(xs[2], ys[2], image, PutAction::xor_);
    SCOPED_TRACE(x);
    for (int dy = 0; dy < 17; ++dy)
      for (int dx = 0; dx < 21; ++dx) {
        // The pattern at (3, 2) is still on the screen, clear of the background, and serves as the
        // source to compare with. PRESET must show 3 - c there and XOR the two colours combined.
        const int c = m.s.point(3 + dx, 2 + dy);
        ASSERT_EQ(m.s.point(xs[0] + dx, ys[0] + dy), c);
        ASSERT_EQ(m.s.point(xs[1] + dx, ys[1] + dy), 3 - c);
        ASSERT_EQ(m.s.point(xs[2] + dx, ys[2] + dy), c ^ under[static_cast<std::size_t>(dy * 21 + dx)]);
      }
    EXPECT_EQ(m.s.point(xs[0] - 1, ys[0]), 2) << "nothing left of the image";
    EXPECT_EQ(m.s.point(xs[0] + 21, ys[0]), 2) << "nothing right of the image";
    // A second XOR at the same place takes the image away again.
    Machine clean;
    clean.s.line(90, 50, 200, 190, 2, LineStyle::filled_box);
    clean.s.line(150, 50, 200, 190, 3, LineStyle::filled_box);
    m.s.put_image(xs[2], ys[2], image, PutAction::xor_);
    // The window is two pixels wider than the image on both sides, so damage just beside it shows
    // as well.
    EXPECT_EQ(pixels(m.s, xs[2] - 2, ys[2], xs[2] + 22, ys[2] + 16),
              pixels(clean.s, xs[2] - 2, ys[2], xs[2] + 22, ys[2] + 16));
  }
}

TEST(Image, CaptureAndPutAtTheScreenEdges) {
  Machine m;
  m.s.line(0, 177, 319, 199, 1, LineStyle::filled_box);
  m.s.pset(319, 199, 3);
  // The image needs 80 bytes * 23 rows = 920 words and two more; an array longer than that is
  // accepted.
  std::vector<std::int16_t> banner(1201);
  m.s.get_image(0, 177, 319, 199, banner);
  // 320 pixels at two bits each; the word after it is the height, rows 177 to 199.
  EXPECT_EQ(banner[0], 640);
  EXPECT_EQ(banner[1], 23);
  m.s.cls();
  // On a blank screen XOR gives the image itself, so the colours can be checked directly. The one
  // pixel of colour 3 in the corner is why colour 1 is one short of 320 * 23.
  m.s.put_image(0, 177, banner, PutAction::xor_);
  EXPECT_EQ(m.s.point(319, 199), 3);
  EXPECT_EQ(count_all(m.s, 1), 320 * 23 - 1);
}

TEST(Image, FailuresNameTheOperationAndTheValues) {
  struct Case {
    std::function<void(Services&, std::vector<std::int16_t>&)> action;
    const char* message;
  };
  // An image must fit whole, since PUT and GET do not clip as lines do: at x = 300 the 21 columns
  // would end at 320, one too far. For 41x41 pixels a row takes 11 bytes, 451 in all, which round
  // up to 226 words and with the size words make 228.
  const Case cases[] = {
      {[](Services& s, auto& a) { s.put_image(300, 10, a, PutAction::pset); },
       "gapz: Illegal function call in PUT (image 21x17 at (300, 10) outside the screen)\n"},
      {[](Services& s, auto& a) { s.put_image(0, 190, a, PutAction::xor_); },
       "gapz: Illegal function call in PUT (image 21x17 at (0, 190) outside the screen)\n"},
      {[](Services& s, auto& a) { s.put_image(-1, 0, a, PutAction::xor_); },
       "gapz: Illegal function call in PUT (image 21x17 at (-1, 0) outside the screen)\n"},
      {[](Services& s, auto& a) { s.get_image(0, 0, 320, 5, a); },
       "gapz: Illegal function call in GET ((0, 0)-(320, 5) outside the screen)\n"},
      {[](Services& s, auto& a) { s.get_image(0, 0, 40, 40, a); },
       "gapz: Illegal function call in GET ((0, 0)-(40, 40) needs 228 words, array has 53)\n"},
      {[](Services& s, auto& a) {
         // The size words survive the cut, so the array still claims 21x17 pixels, and PUT has to
         // compare that with its real length before reading on.
         a.resize(10);
         s.put_image(0, 0, a, PutAction::pset);
       },
       "gapz: Illegal function call in PUT (image 21x17 in an array of 10 words)\n"},
  };
  for (const Case& c : cases) {
    Machine m;
    std::vector<std::int16_t> image(Services::image_words(21, 17));
    // Capturing the blank screen gives the array valid size words, so each case fails for its own
    // reason.
    m.s.get_image(0, 0, 20, 16, image);
    EXPECT_EQ(exit_status_of([&] { c.action(m.s, image); }), 5);
    EXPECT_EQ(m.errors.str(), c.message);
  }
}

}  // namespace
}  // namespace zub::runtime
