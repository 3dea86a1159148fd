// Text over graphics, the keyboard poll, the clock and random numbers.
#include <gtest/gtest.h>

#include <string>

#include "fixture.h"
#include "zub/platform/screen.h"

namespace zub::runtime {
namespace {

using test_support::exit_status_of;
using test_support::Machine;

// The character shown in text cell (row, column), matched against the
// font: glyph bits in colour 3 on colour 0.  '?' when nothing matches.
char cell(Services& s, int row, int column) {
  // Tries the printable characters in order and gives the first whose whole cell agrees. A blank
  // cell comes out as a space.
  for (int code = 32; code < 127; ++code) {
    const auto glyph = platform::font_glyph(static_cast<std::uint8_t>(code));
    bool same = true;
    for (int y = 0; y < 8 && same; ++y)
      for (int x = 0; x < 8 && same; ++x) {
        // Bit 0x80 is the leftmost pixel of a glyph row.
        const bool on = glyph[static_cast<std::size_t>(y)] & (0x80 >> x);
        // Cells count from 1 and are 8 pixels square, so column 33 starts at x = 256. Pixels off
        // the glyph must be black, so text that let a coloured background show through would not
        // be recognised.
        same = s.point((column - 1) * 8 + x, (row - 1) * 8 + y) == (on ? 3 : 0);
      }
    if (same) return static_cast<char>(code);
  }
  return '?';
}

// Both end columns are included. Unknown cells appear as '?', so a failed comparison shows where
// the text went wrong.
std::string cells(Services& s, int row, int first, int last) {
  std::string r;
  for (int c = first; c <= last; ++c) r += cell(s, row, c);
  return r;
}

TEST(Text, PrintsGlyphsInColourThreeOnBlackCells) {
  Machine m;
  m.s.line(0, 0, 319, 199, 2, LineStyle::filled_box);  // a red screen under the text
  m.s.locate(2, 33);
  m.s.print("SCORE");
  EXPECT_EQ(cells(m.s, 2, 33, 37), "SCORE");
  // x = 255 is the last pixel of column 32, and 296 the first of column 38, right after the five
  // letters; y = 12 lies in text row 2.
  EXPECT_EQ(m.s.point(255, 12), 2) << "left of the text stays red";
  EXPECT_EQ(m.s.point(296, 12), 2) << "right of the text stays red";
  EXPECT_EQ(m.s.cursor_row(), 3);
  EXPECT_EQ(m.s.cursor_column(), 1);
}

TEST(Text, PrintWithoutLineEndContinuesOnTheLine) {
  Machine m;
  m.s.locate(8, 2);
  m.s.print("OK, ", false);
  m.s.print("Ann", false);
  m.s.print(", let's get started!");
  EXPECT_EQ(cells(m.s, 8, 1, 28), " OK, Ann, let's get started!");
  m.s.locate(16, 2);
  m.s.print("numbers? ", false);
  EXPECT_EQ(m.s.cursor_row(), 16);
  // Nine characters from column 2 end in column 10, the last blank included, so an answer typed
  // next appears in column 11.
  EXPECT_EQ(m.s.cursor_column(), 11);
  m.s.print("y");
  EXPECT_EQ(cells(m.s, 16, 2, 11), "numbers? y");
}

TEST(Text, LongTextsWrapAsTheReferenceRunTimeDoes) {
  Machine m;
  // A text that does not fit in the rest of the line starts on the next.
  m.s.locate(5, 38);
  m.s.print("LONGER", false);
  EXPECT_EQ(cells(m.s, 6, 1, 6), "LONGER");
  EXPECT_EQ(m.s.cursor_row(), 6);
  EXPECT_EQ(m.s.cursor_column(), 7);
  // Filling the last column moves on at once, so a line end after a full
  // line leaves an empty line.
  m.s.locate(10, 1);
  m.s.print(std::string(40, 'Q'));
  // The fortieth character moves the cursor to row 11, and the line end then moves it to row 12.
  // "XY" in columns 39 and 40 goes from row 12 to 14 the same way.
  EXPECT_EQ(m.s.cursor_row(), 12);
  m.s.locate(12, 39);
  m.s.print("XY");
  EXPECT_EQ(cells(m.s, 12, 39, 40), "XY");
  EXPECT_EQ(m.s.cursor_row(), 14);
}

TEST(Text, ALineEndOnTheLastTextRowScrollsRowsOneToTwentyFour) {
  Machine m;
  m.s.locate(1, 1);
  m.s.print("TOP");
  m.s.locate(23, 1);
  // "A" goes in row 23 and "B" in row 24, whose line end scrolls once and leaves the cursor in row
  // 24 for "C".
  m.s.print("A");
  m.s.print("B");
  m.s.print("C", false);
  EXPECT_EQ(m.s.cursor_row(), 24);
  m.s.locate(25, 1);
  // The line end in row 25 scrolls rows 1 to 24 a second time: "A" is now in row 21, "B" in 22 and
  // "C" in 23, with row 24 blank and the cursor there.
  m.s.print("Z");
  EXPECT_EQ(m.s.cursor_row(), 24);
  EXPECT_EQ(cells(m.s, 21, 1, 1), "A");
  EXPECT_EQ(cells(m.s, 22, 1, 1), "B");
  EXPECT_EQ(cells(m.s, 23, 1, 1), "C");
  EXPECT_EQ(cells(m.s, 24, 1, 3), "   ");
  EXPECT_EQ(cells(m.s, 25, 1, 1), "Z") << "row 25 does not scroll";
  EXPECT_EQ(cells(m.s, 1, 1, 3), "   ") << "TOP scrolled away";
}

TEST(Text, ScoreFormatRightAlignsInFourCells) {
  struct Case {
    double value;
    const char* shown;
  };
  // A minus takes up one of the four cells, and 2.5 rounds up to 3. 9999 is the largest number
  // that fits.
  const Case cases[] = {{7, "   7"}, {250, " 250"}, {0, "   0"}, {-7, "  -7"}, {2.5, "   3"}, {9999, "9999"}};
  for (const Case& c : cases) {
    Machine m;
    m.s.locate(4, 33);
    m.s.print_using("####", c.value);
    EXPECT_EQ(cells(m.s, 4, 33, 36), c.shown) << c.value;
  }
  Machine wide;
  wide.s.locate(4, 33);
  wide.s.print_using("####", 12345);
  // A number too wide is shown in full behind a '%', not cut, and so takes six cells here and runs
  // past the field.
  EXPECT_EQ(cells(wide.s, 4, 33, 38), "%12345");
  EXPECT_EQ(exit_status_of([&] { wide.s.print_using("##.#", 1); }), 5);
  EXPECT_EQ(wide.errors.str(), "gapz: Illegal function call in PRINT USING (format \"##.#\")\n");
}

TEST(Text, ClearScreenBlanksEverythingAndGoesHome) {
  Machine m;
  m.s.line(0, 0, 319, 199, 3, LineStyle::filled_box);
  m.s.locate(10, 10);
  m.s.cls();
  // Steps of 7 and 3 keep this quick and still visit each text row and column. ASSERT stops at the
  // first wrong pixel.
  for (int y = 0; y < 200; y += 7)
    for (int x = 0; x < 320; x += 3) ASSERT_EQ(m.s.point(x, y), 0);
  EXPECT_EQ(m.s.cursor_row(), 1);
  EXPECT_EQ(m.s.cursor_column(), 1);
  const platform::ScreenView v = m.pc.screen();
  // Clearing must leave the graphics mode and its colours as the machine set them up.
  EXPECT_EQ(v.mode, 4);
  EXPECT_EQ(v.palette, 0);
  EXPECT_EQ(v.background, 0);
}

TEST(Text, ACursorOffTheGridStopsTheProgram) {
  Machine m;
  EXPECT_EQ(exit_status_of([&] { m.s.locate(26, 1); }), 5);
  EXPECT_EQ(m.errors.str(), "gapz: Illegal function call in LOCATE (row 26, column 1)\n");
}

// ---- Keyboard ---------------------------------------------------------

TEST(Keys, ThePollGivesEmptyOrOneKeyAndLetsTimePass) {
  // The script holds back its keys a while, so the first poll finds none.
  Machine m([](platform::Options& o) { o.key_script = "<wait 5>"; });
  // Time here is the machine's virtual clock, so only what the program does moves it on.
  const std::uint64_t t0 = m.pc.now_ns();
  EXPECT_EQ(m.s.inkey(), "");
  EXPECT_GT(m.pc.now_ns(), t0) << "an empty poll waits for the next event instead of spinning";
  // Keys wait in a queue, and each poll below takes one, in the order pushed.
  m.pc.push_key(platform::keys::kSpace);
  m.pc.push_key(platform::keys::kEsc);
  m.pc.push_key(*platform::key_for_char('7'));
  m.pc.push_key(*platform::key_for_char('Y'));
  m.pc.push_key(*platform::key_for_char('y'));
  m.pc.push_key(platform::keys::kUp);
  m.pc.push_key(platform::keys::kEnter);
  EXPECT_EQ(m.s.inkey(), " ");
  EXPECT_EQ(m.s.inkey(), "\x1b");
  EXPECT_EQ(m.s.inkey(), "7");
  EXPECT_EQ(m.s.inkey(), "Y");
  EXPECT_EQ(m.s.inkey(), "y");
  const std::string up = m.s.inkey();
  // The length has to be given, because the zero character would otherwise end the text before the
  // H.
  EXPECT_EQ(up, std::string("\0H", 2)) << "extended keys: code 0 and the scan code";
  EXPECT_LT(up, "0") << "sorts before the digits";
  EXPECT_EQ(m.s.inkey(), "\r");
}

TEST(Keys, AScriptedKeyArrivesWhileTheProgramPolls) {
  Machine m([](platform::Options& o) { o.key_script = "5"; });
  std::string key;
  int polls = 0;
  // The limit turns a key that never arrives into a failed check instead of a test that hangs.
  while (key.empty() && polls < 1000) {
    key = m.s.inkey();
    ++polls;
  }
  EXPECT_EQ(key, "5");
}

// ---- Clock and random numbers -----------------------------------------

TEST(Clock, SecondsSinceMidnightInTickSteps) {
  Machine m([](platform::Options& o) { o.start_seconds = 10 * 3600; });
  const double t0 = m.s.timer();
  EXPECT_NEAR(t0, 36000.0, 0.1);
  const double t1 = m.s.timer();
  const double t2 = m.s.timer();
  // The first read of a tick's value and one repeat cost no time; the third call waits for the
  // next tick, about 0.055 s later.
  EXPECT_EQ(t1, t0) << "a second read in the same tick is free";
  EXPECT_NEAR(t2 - t0, 65536.0 / 1193182.0, 1e-6) << "polling lets a tick pass, not the same value for ever";
  // A pause of 1.5 s as the activity polls it ends after about 1.5 s.
  const std::uint64_t start_ns = m.pc.now_ns();
  const double end = m.s.timer() + 1.5;
  // The empty loop ends only because repeated reads move the clock on. The 0.06 s allowed below is
  // a little more than one tick.
  while (m.s.timer() < end) {
  }
  EXPECT_NEAR(static_cast<double>(m.pc.now_ns() - start_ns) / 1e9, 1.5, 0.06);
}

TEST(Random, UniformInZeroToOneAndReproducibleFromTheSeed) {
  Machine m;
  m.s.randomize(36000.5);
  std::vector<double> first;
  int buckets[4] = {0, 0, 0, 0};
  for (int i = 0; i < 40000; ++i) {
    const double r = m.s.rnd();
    // Both bounds are checked before r picks a bucket: a value of 1.0 would give index 4, past the
    // end of the array.
    ASSERT_GE(r, 0.0);
    ASSERT_LT(r, 1.0);
    ++buckets[static_cast<int>(r * 4)];
    if (i < 10) first.push_back(r);
  }
  for (int b : buckets) EXPECT_NEAR(b, 10000, 400);
  m.s.randomize(36000.5);
  // The same seed must start the sequence again from its beginning, even after 40,000 numbers have
  // been drawn.
  for (double r : first) EXPECT_EQ(m.s.rnd(), r);
  m.s.randomize(36000.56);
  EXPECT_NE(m.s.rnd(), first[0]) << "a seed a tick later starts elsewhere";
}

}  // namespace
}  // namespace zub::runtime
