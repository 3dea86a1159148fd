// Drawing strings: the commands the activity's strings use, the pen kept
// between strings, and malformed strings.
#include <gtest/gtest.h>

#include <string>

#include "fixture.h"

namespace zub::runtime {
namespace {

using test_support::exit_status_of;
using test_support::Machine;

// The banner's two frames and the letter E of "Esc".
constexpr const char* kLeftFrame = "bm7,199c3r214e1L216h6u13e2r214d1r2l1d1u2r4f2d18g1h5u1e1u11d11g3L212";
// The left frame's strokes with the start moved 284 to the right and the four long horizontal runs
// each shortened by 188, as in r214 to r26.
constexpr const char* kRightFrame = "bm291,199c3r26e1l28h6u13e2r26d1r2l1d1u2r4f2d18g1h5u1e1u11d11g3l24";
// Each pixel row starts from its own absolute position, draws a run in colour 1 and then repaints
// the run's last pixel in colour 2 with r0.
constexpr const char* kLetterE =
    "bm287,180c1r7c2r0bm287,181c1r2c2r0bm287,182c1r2c2r0bm287,183c1r2c2r0bm287,184c1r5c2r0"
    "bm287,185c1r2c2r0bm287,186c1r2c2r0bm287,187c1r2c2r0bm287,188c1r2c2r0bm287,189c1r7c2r0";

// Gives the pixels from x0 to x1, both included, as one digit per colour, so that a whole run
// compares as a string.
std::string row(Services& s, int y, int x0, int x1) {
  std::string r;
  for (int x = x0; x <= x1; ++x) r += static_cast<char>('0' + s.point(x, y));
  return r;
}

TEST(Draw, ARunEndsInTheEdgeColourAndLeavesThePenThere) {
  Machine m;
  m.s.draw("bm11,180c1r6c2r0");
  // r6 from 11 paints both ends, seven pixels up to 17; r0 then recolours 17. The range is one
  // pixel wider on each side to show that the run stops there.
  EXPECT_EQ(row(m.s, 180, 10, 18), "011111120");
  EXPECT_EQ(m.s.pen_x(), 17);
  EXPECT_EQ(m.s.pen_y(), 180);
  EXPECT_EQ(m.s.draw_colour(), 2);
  EXPECT_EQ(row(m.s, 179, 0, 319).find_first_not_of('0'), std::string::npos) << "b moved without drawing";

  m.s.draw("bm30,140c1r2c2r1c1r3c2r0");
  // Each run starts on the pixel where the last one ended and repaints it: r1 in colour 2 covers
  // 32 and 33, then r3 in colour 1 takes 33 to 36, leaving a single 2 at 32.
  EXPECT_EQ(row(m.s, 140, 30, 37), "11211120");
}

TEST(Draw, UpperAndLowerCaseDrawTheSamePixels) {
  Machine upper;
  Machine lower;
  upper.s.draw("BM21,183C1R2C2R0BM26,183c1r2c2r0");
  lower.s.draw("bm21,183c1r2c2r0bm26,183c1r2c2r0");
  EXPECT_EQ(row(upper.s, 183, 15, 35), row(lower.s, 183, 15, 35));
  // The fixed text is needed as well, since two blank rows would also compare equal.
  EXPECT_EQ(row(upper.s, 183, 20, 29), "0112001120");
}

TEST(Draw, TheFramesEndWhereTheBannerExpects) {
  Machine m;
  m.s.draw(kLeftFrame);
  EXPECT_EQ(m.s.pen_x(), 3);
  EXPECT_EQ(m.s.pen_y(), 194);
  EXPECT_EQ(m.s.draw_colour(), 3);
  // Drawn on the same screen, so the scan below covers both frames. The string opens with an
  // absolute move, so the pen left at (3, 194) does not matter.
  m.s.draw(kRightFrame);
  EXPECT_EQ(m.s.pen_x(), 287);
  EXPECT_EQ(m.s.pen_y(), 194);
  // Both frames lie in their strips of the banner and draw only colour 3.
  for (int y = 0; y < 200; ++y)
    for (int x = 0; x < 320; ++x) {
      const int c = m.s.point(x, y);
      if (c == 0) continue;
      ASSERT_EQ(c, 3);
      ASSERT_GE(y, 177);
      ASSERT_TRUE(x <= 223 || (x >= 284 && x <= 319)) << x << "," << y;
    }
  EXPECT_EQ(m.s.point(0, 187), 3);    // the left end of the left frame
  EXPECT_EQ(m.s.point(223, 186), 3);  // the right end of the left frame
  EXPECT_EQ(m.s.point(284, 187), 3);
  EXPECT_EQ(m.s.point(319, 186), 3);
}

TEST(Draw, TheLetterEOfEsc) {
  Machine m;
  m.s.draw(kLetterE);
  const char* expected[] = {"11111112", "1120000",  "1120000",  "1120000",  "1111120",
                            "1120000",  "1120000",  "1120000",  "1120000",  "11111112"};
  for (int i = 0; i < 10; ++i) {
    // The length of each text sets how many pixels are compared: eight for the top and bottom
    // bars, seven for the rows between.
    const std::string e = expected[i];
    EXPECT_EQ(row(m.s, 180 + i, 287, 287 + static_cast<int>(e.size()) - 1), e) << "row " << 180 + i;
  }
  // The last row runs from 287 by r7 to 294, and r0 leaves the pen there.
  EXPECT_EQ(m.s.pen_x(), 294);
  EXPECT_EQ(m.s.pen_y(), 189);
}

TEST(Draw, EveryDirectionAndThePrefixes) {
  // The pixel count includes the starting point, so a move of 5 paints 6 and r0 paints 1. With b
  // nothing is painted, and with n the pen returns to its start. m+3,-4 paints 5, one for each
  // step of the longer axis plus the start; r2 and d2 share their corner, 3 + 3 - 1 = 5.
  struct Case {
    const char* commands;
    int x, y;  // pen afterwards
    int pixels;
  };
  const Case cases[] = {
      {"bm100,100u5", 100, 95, 6},  {"bm100,100d5", 100, 105, 6}, {"bm100,100l5", 95, 100, 6},
      {"bm100,100r5", 105, 100, 6}, {"bm100,100e5", 105, 95, 6},  {"bm100,100f5", 105, 105, 6},
      {"bm100,100g5", 95, 105, 6},  {"bm100,100h5", 95, 95, 6},   {"bm100,100r0", 100, 100, 1},
      {"bm100,100br7", 107, 100, 0}, {"bm100,100nr7", 100, 100, 8}, {"bm100,100m+3,-4", 103, 96, 5},
      {"bm100,100 r2 ; d2", 102, 102, 5}, {"bm100,100r", 101, 100, 2},
  };
  for (const Case& c : cases) {
    // A fresh machine for each case keeps earlier pixels out of the count, which takes in the
    // whole screen and so also catches strays.
    Machine m;
    m.s.draw(c.commands);
    SCOPED_TRACE(c.commands);
    EXPECT_EQ(m.s.pen_x(), c.x);
    EXPECT_EQ(m.s.pen_y(), c.y);
    int n = 0;
    for (int y = 0; y < 200; ++y)
      for (int x = 0; x < 320; ++x) n += m.s.point(x, y) != 0;
    EXPECT_EQ(n, c.pixels);
  }
}

TEST(Draw, ThePenAndColourCarryOverFromOtherGraphics) {
  Machine m;
  m.s.line(10, 10, 20, 20, 1);
  m.s.draw("r3");  // from the line's end, in the line's colour
  EXPECT_EQ(m.s.point(23, 20), 1);
  m.s.cls();
  m.s.draw("c2r0");  // CLS puts the pen in the middle
  EXPECT_EQ(m.s.point(160, 100), 2);
  m.s.draw("bm318,10r5");  // off the screen: clipped, the pen goes on
  EXPECT_EQ(m.s.point(319, 10), 2);
  // 318 + 5 = 323: the pen keeps its position beyond the last column, 319.
  EXPECT_EQ(m.s.pen_x(), 323);
}

TEST(Draw, AMalformedStringStopsTheProgramWithItsPlace) {
  // The status is the number of the RunError that fail() passes on, 5 for an illegal call and 6
  // for an overflow. Positions count from 1, and the string is quoted as written although the
  // command letter is shown in upper case.
  struct Case {
    const char* commands;
    int status;
    const char* message;
  };
  const Case cases[] = {
      {"bm10,10z5", 5, "gapz: Illegal function call in DRAW (unknown command 'Z' at position 8 of \"bm10,10z5\")\n"},
      {"bm10", 5, "gapz: Illegal function call in DRAW (M without a comma at position 2 of \"bm10\")\n"},
      {"c", 5, "gapz: Illegal function call in DRAW (C without a colour at position 1 of \"c\")\n"},
      {"c4r1", 5, "gapz: Illegal function call in DRAW (colour 4 at position 1 of \"c4r1\")\n"},
      {"r99999", 5, "gapz: Illegal function call in DRAW (number too large at position 1 of \"r99999\")\n"},
      {"bm30000,0r30000", 6, "gapz: Overflow in DRAW (point (60000, 0) in \"bm30000,0r30000\")\n"},
  };
  for (const Case& c : cases) {
    Machine m;
    EXPECT_EQ(exit_status_of([&] { m.s.draw(c.commands); }), c.status) << c.commands;
    // The whole error output is compared, so a second message or a changed word fails the test.
    EXPECT_EQ(m.errors.str(), c.message);
  }
}

}  // namespace
}  // namespace zub::runtime
