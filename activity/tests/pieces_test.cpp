// The pieces the lessons are made of: key prompts, bubble and score box,
// pauses, title frame, digits and marks, images, the banner and its tune.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>

#include "zub/activity/testing.h"
#include "zub/testing/golden_screen.h"

namespace zub::activity {
namespace {

using testing::plan;
using testing::pixel;

// The kit with a lesson that does nothing: the tests call its routines.
class Activity : public Kit {
 public:
  explicit Activity(Services& services) : Kit(services, built_in_list()) {}
  [[noreturn]] void RUN_LESSON() override { FINISH_ACTIVITY(); }
};

class LessonRun : public testing::RunOf<Activity> {
 public:
  explicit LessonRun(std::vector<testing::Step> steps,
                     std::optional<std::string> out_dat = std::string(testing::kAnnLee),
                     std::uint32_t start_seconds = 9 * 3600)
      : RunOf("kit", std::move(steps), std::move(out_dat), start_seconds) {}
};

::testing::AssertionResult matches_golden(const testing::Screen& screen, const std::string& name) {
  return test_support::matches_golden(screen, ZUB_ACTIVITY_GOLDEN_DIR, name);
}

// A run with the lesson screen set up as START_ACTIVITY and PREPARE_SCREEN
// leave it, images loaded.
struct Board {
  explicit Board(std::string_view keys = "") : run(plan(keys)) {
    Services& rt = *run.services;
    testing::open_lesson_screen(rt, a());
    a().PREPARE_SCREEN();
  }
  Activity& a() { return *run.activity; }
  Services& rt() { return *run.services; }
  std::span<const std::uint8_t> memory() const { return run.pc->display(); }
  LessonRun run;
};

// ---- Key prompts -------------------------------------------------------------

TEST(KeyPrompts, EachPromptTakesOnlyItsKeys) {
  Board b("1a\x1b" "3" "x\x1b" "2" "y" "a \x1b" "7");
  b.a().ASK_TWO_OR_THREE();
  EXPECT_EQ(b.a().digit_count, 3);
  EXPECT_EQ(b.a().key, "3");
  b.a().ASK_TWO_OR_THREE();
  EXPECT_EQ(b.a().digit_count, 2);
  b.rt().locate(19, 2);
  b.rt().print("carrying? (Y/N) ", false);
  b.a().ASK_YES_NO();
  EXPECT_EQ(b.a().key, "y");
  // The accepted key is echoed in the case typed, after the prompt.
  EXPECT_EQ(testing::read_text_row(b.memory(), 19), " carrying? (Y/N) y");
  EXPECT_EQ(b.rt().cursor_row(), 20);
  b.a().READ_DIGIT_KEY();
  EXPECT_EQ(b.a().key, "7");
  EXPECT_EQ(b.a().key_digit, 7);
  EXPECT_EQ(b.run.child->steps_left(), 0u);
}

TEST(KeyPrompts, DigitPromptIgnoresExtendedKeys) {
  Board b;
  b.run.pc->push_key(platform::keys::kUp);
  b.run.pc->push_key(platform::keys::function_key(1));
  b.run.pc->push_key(platform::Key{'0', 0x0B});
  b.a().READ_DIGIT_KEY();
  EXPECT_EQ(b.a().key_digit, 0);
}

// ---- Bubble, praise, score box ------------------------------------------------

TEST(Bubble, MessagesAreCentredOnRowEight) {
  Board b;
  struct Case {
    std::string text;
    int column;
  };
  for (const Case& c : {Case{"You got it!", 15}, Case{"Give me four!", 14},
                        Case{"Subtract the 1's.", 12}, Case{"Borrow 10.", 15}}) {
    b.a().clear_row = 6;
    b.a().CLEAR_FROM_ROW();
    b.a().message_text = c.text;
    b.a().SHOW_MESSAGE();
    const testing::Message m = testing::read_bubble(b.memory());
    EXPECT_EQ(m.text, c.text);
    EXPECT_EQ(m.column, c.column) << c.text;
    EXPECT_EQ(b.a().strip_x, (c.column - 1) * 8);
    EXPECT_EQ(b.a().strip_y, 56);
    EXPECT_EQ(b.a().strip_width, 8 * static_cast<int>(c.text.size()) - 1);
  }
}

TEST(Bubble, EraseLeavesThePlainBubbleAndCanBeRepeated) {
  Board b;
  b.a().clear_row = 6;
  b.a().CLEAR_FROM_ROW();
  b.a().DRAW_BUBBLE();
  const testing::Screen empty = b.run.screen();
  b.a().message_text = "You got it!";
  b.a().SHOW_MESSAGE();
  // Black letters on brown, x 112 to 199.
  EXPECT_EQ(pixel(b.memory(), 111, 60), 3);
  EXPECT_EQ(pixel(b.memory(), 200, 60), 3);
  b.a().ERASE_MESSAGE();
  EXPECT_EQ(b.run.screen(), empty);
  b.a().ERASE_MESSAGE();
  EXPECT_EQ(b.run.screen(), empty);
  EXPECT_TRUE(testing::read_bubble(b.memory()).text.empty());
  // A message of 39 characters fits: it starts at column 1.
  b.a().message_text = std::string(39, 'x');
  b.a().SHOW_MESSAGE();
  EXPECT_EQ(b.a().text_column, 1);
  EXPECT_EQ(testing::read_bubble(b.memory()).text, std::string(39, 'x'));
}

TEST(ScoreBox, RedBoxWithBrownLettersAndTheScore) {
  Board b;
  b.a().DRAW_SCORE_BOX();
  // The counters of R and O, the space between letters and the box are red.
  EXPECT_EQ(pixel(b.memory(), 283, 10), 2);
  EXPECT_EQ(pixel(b.memory(), 275, 11), 2);
  EXPECT_EQ(pixel(b.memory(), 292, 15), 2);
  EXPECT_EQ(pixel(b.memory(), 250, 8), 2);
  EXPECT_EQ(pixel(b.memory(), 303, 36), 2);
  EXPECT_EQ(pixel(b.memory(), 248, 6), 3);
  EXPECT_EQ(pixel(b.memory(), 305, 38), 3);
  // No black is left in the box outside the score field.
  for (int y = 7; y <= 37; ++y) {
    for (int x = 249; x <= 304; ++x) {
      const bool field = x >= 253 && x <= 300 && y >= 17 && y <= 33;
      if (!field) {
        EXPECT_NE(pixel(b.memory(), x, y), 0) << x << "," << y;
      }
    }
  }
  EXPECT_EQ(testing::read_text_row(b.memory(), 4).substr(32, 4), "   0");
  b.a().score = 7;
  b.a().SHOW_SCORE();
  EXPECT_EQ(testing::read_text_row(b.memory(), 4).substr(32, 4), "   7");
  b.a().score = 250;
  b.a().SHOW_SCORE();
  EXPECT_EQ(testing::read_text_row(b.memory(), 4).substr(32, 4), " 250");
}

// The clock moves in ticks of 1/18.2 s: a pause ends at the first tick at
// or after its end, and reading the clock again within one tick waits for
// the next one; so a pause runs up to two ticks over.
::testing::AssertionResult lasts(double seconds, double expected) {
  if (seconds >= expected - 1e-6 && seconds <= expected + 2 / platform::kTickHz) {
    return ::testing::AssertionSuccess();
  }
  return ::testing::AssertionFailure() << "lasted " << seconds << " s, expected " << expected;
}

TEST(Praise, CountsShowsAPraiseTextAndPausesOneSecond) {
  Board b;
  b.a().DRAW_SCORE_BOX();
  std::set<std::string> seen;
  for (int i = 1; i <= 40; ++i) {
    b.a().clear_row = 6;
    b.a().CLEAR_FROM_ROW();
    const std::uint64_t before = b.run.pc->now_ns();
    b.a().PRAISE();
    const double seconds = static_cast<double>(b.run.pc->now_ns() - before) / 1e9;
    EXPECT_TRUE(lasts(seconds, 1.0));
    EXPECT_EQ(b.a().score, i);
    EXPECT_EQ(b.a().pause_seconds, 2);
    const std::string text = testing::read_bubble(b.memory()).text;
    EXPECT_EQ(text, b.a().message_text);
    seen.insert(text);
  }
  EXPECT_EQ(seen, (std::set<std::string>{"You got it!", "Give me four!", "Very good!", "Way to go!"}));
  EXPECT_EQ(testing::read_text_row(b.memory(), 4).substr(32, 4), "  40");
}

// ---- Pauses -----------------------------------------------------------------------

double timed_pause(Board& b) {
  const std::uint64_t before = b.run.pc->now_ns();
  b.a().PAUSE();
  return static_cast<double>(b.run.pc->now_ns() - before) / 1e9;
}

TEST(Pause, LastsAsSetThenTwoSeconds) {
  Board b;
  EXPECT_TRUE(lasts(timed_pause(b), 1.5));  // the first pause of a run
  b.a().pause_seconds = 4;
  EXPECT_TRUE(lasts(timed_pause(b), 4.0));
  EXPECT_TRUE(lasts(timed_pause(b), 2.0));
  const std::uint64_t before = b.run.pc->now_ns();
  b.a().SHORT_PAUSE();
  EXPECT_TRUE(lasts(static_cast<double>(b.run.pc->now_ns() - before) / 1e9, 0.5));
}

TEST(Pause, EndsAcrossMidnight) {
  LessonRun run(plan(""), "Ann\r\nLee\r\n", 86399);
  run.activity->pause_seconds = 3;
  const std::uint64_t before = run.pc->now_ns();
  run.activity->PAUSE();
  EXPECT_TRUE(lasts(static_cast<double>(run.pc->now_ns() - before) / 1e9, 3.0));
  EXPECT_LT(run.services->timer(), 3.0);  // the clock passed midnight
}

TEST(Pause, AnExplanationStaysFourSecondsOrUntilAKeyTypedAfterTheFirst) {
  struct Case {
    const char* keys;  // typed while it stands ('.' a wait of 10 ticks)
    double seconds;
  };
  const Case cases[] = {
      {"", 4.0},       // no key
      {"ab", 4.0},     // keys at once: typed before it could be read, forgotten
      {"..x", 1.1},    // a key after a second ends it
      {"....x", 2.2},
  };
  for (const Case& c : cases) {
    // The child types while the explanation stands (the lesson waits for
    // no key of its own), and is still there after it (waits for 4.4 s).
    Board b(std::string(c.keys) + "........");
    b.a().key.clear();
    const std::uint64_t before = b.run.pc->now_ns();
    b.a().EXPLANATION_PAUSE();
    const double seconds = static_cast<double>(b.run.pc->now_ns() - before) / 1e9;
    EXPECT_NEAR(seconds, c.seconds, 0.08) << c.keys;
  }
}

// ---- Title frame, digits and marks ------------------------------------------------

TEST(Marks, TitleFrameHasThreeSteppedBoxes) {
  Board b;
  b.a().DRAW_TITLE_FRAME();
  struct Corner {
    int x1, y1, x2, y2, colour;
  };
  for (const Corner& c : {Corner{19, 8, 216, 30, 1}, Corner{18, 9, 217, 29, 2},
                          Corner{17, 10, 218, 28, 3}}) {
    EXPECT_EQ(pixel(b.memory(), c.x1, c.y1), c.colour);
    EXPECT_EQ(pixel(b.memory(), c.x2, c.y2), c.colour);
    EXPECT_EQ(pixel(b.memory(), (c.x1 + c.x2) / 2, c.y1), c.colour);
    EXPECT_EQ(pixel(b.memory(), c.x1, (c.y1 + c.y2) / 2), c.colour);
  }
  EXPECT_EQ(pixel(b.memory(), 17, 9), 0);  // the stepped corner
  EXPECT_EQ(pixel(b.memory(), 100, 20), 0);
}

// Colours of the 21 x 19 rectangle at (x, y).
std::vector<int> rectangle(std::span<const std::uint8_t> memory, int x, int y) {
  std::vector<int> colours;
  for (int dy = 0; dy < 19; ++dy) {
    for (int dx = 0; dx < 21; ++dx) colours.push_back(pixel(memory, x + dx, y + dy));
  }
  return colours;
}

TEST(Marks, RecolourTurnsEveryDigitRedAndBrownAgain) {
  Board b;
  for (int d = 0; d <= 9; ++d) {
    const int x = 20 + 25 * d;
    b.a().draw_x = x;
    b.a().draw_y = 85;
    b.a().digit_value = d;
    b.a().DRAW_BIG_DIGIT();
    const std::vector<int> brown = rectangle(b.memory(), x, 85);
    EXPECT_EQ(std::count(brown.begin(), brown.end(), 2), 0);
    ASSERT_GT(std::count(brown.begin(), brown.end(), 3), 20) << d;
    // Marking from 5 rows above the digit, as the column steps do.
    b.a().draw_y = 80;
    b.a().recolour_digit = d;
    b.a().paint_colour = 2;
    b.a().RECOLOUR_BIG_DIGIT();
    const std::vector<int> red = rectangle(b.memory(), x, 85);
    for (std::size_t i = 0; i < brown.size(); ++i) {
      ASSERT_EQ(red[i], brown[i] == 3 ? 2 : brown[i]) << "digit " << d << " pixel " << i;
    }
    b.a().draw_y = 85;
    b.a().paint_colour = 3;
    b.a().RECOLOUR_BIG_DIGIT();
    EXPECT_EQ(rectangle(b.memory(), x, 85), brown) << d;
  }
}

TEST(Marks, PlusSignIsARedCrossAroundTheMinusBarsMiddleRow) {
  Board b;
  b.a().paint_colour = 3;
  b.a().draw_x = 100;
  b.a().draw_y = 107;
  b.a().DRAW_PLUS_SIGN();
  EXPECT_EQ(b.a().paint_colour, 2);  // ready for a following recolour, as after the minus bar
  // Bars three pixels thick and 13 long crossing at (107, 118): symmetric
  // both ways, in the rectangle (101, 112)-(113, 124), red and nothing else.
  int red = 0;
  for (int y = 100; y < 135; ++y) {
    for (int x = 95; x < 125; ++x) {
      const int c = pixel(b.memory(), x, y);
      if (c == 0) continue;
      ASSERT_EQ(c, 2) << x << "," << y;
      ++red;
      EXPECT_TRUE(x >= 101 && x <= 113 && y >= 112 && y <= 124) << x << "," << y;
      EXPECT_EQ(pixel(b.memory(), 214 - x, y), 2) << x << "," << y;
      EXPECT_EQ(pixel(b.memory(), x, 236 - y), 2) << x << "," << y;
      EXPECT_EQ(pixel(b.memory(), 107 + (y - 118), 118 + (x - 107)), 2) << x << "," << y;
    }
  }
  EXPECT_EQ(red, 2 * 13 * 3 - 9);
  // The minus bar's middle row, 118, runs through the plus.
  for (int x = 101; x <= 113; ++x) EXPECT_EQ(pixel(b.memory(), x, 118), 2);
}

TEST(Marks, MinusBarCrossOutAndRecolourOfACrossedDigit) {
  Board b;
  b.a().draw_x = 100;
  b.a().draw_y = 107;
  b.a().DRAW_MINUS_BAR();
  EXPECT_EQ(b.a().paint_colour, 2);
  EXPECT_EQ(pixel(b.memory(), 101, 117), 2);
  EXPECT_EQ(pixel(b.memory(), 114, 119), 2);
  EXPECT_EQ(pixel(b.memory(), 100, 117), 0);
  EXPECT_EQ(pixel(b.memory(), 115, 119), 0);
  EXPECT_EQ(pixel(b.memory(), 114, 120), 0);

  b.a().draw_x = 145;
  b.a().draw_y = 85;
  b.a().digit_value = 3;
  b.a().DRAW_BIG_DIGIT();
  b.a().DRAW_CROSS_OUT();
  for (int i = 1; i <= 3; ++i) {
    EXPECT_EQ(pixel(b.memory(), 145 + i, 102), 2);
    EXPECT_EQ(pixel(b.memory(), 145 + i + 14, 88), 2);
  }
  // Brown again: the slash touches the digit and turns brown with it.
  b.a().recolour_digit = 3;
  b.a().paint_colour = 3;
  b.a().RECOLOUR_BIG_DIGIT();
  EXPECT_EQ(pixel(b.memory(), 146, 102), 3);
  EXPECT_EQ(pixel(b.memory(), 160, 88), 3);
}

// ---- Images ---------------------------------------------------------------------------

TEST(Images, LoadedOnceFromTheListAfterThePraiseTexts) {
  Board b;  // PREPARE_SCREEN has loaded the images
  EXPECT_EQ(b.a().images_loaded, 1);
  for (const PoseImage* pose : {&b.a().pose_left_a, &b.a().pose_left_b, &b.a().pose_right_a,
                                &b.a().pose_right_b}) {
    EXPECT_EQ((*pose)[0], 92);
    EXPECT_EQ((*pose)[1], 51);
  }
  for (int d = 0; d <= 9; ++d) {
    EXPECT_EQ(b.a().big_digit[d][0], 42);
    EXPECT_EQ(b.a().big_digit[d][1], 19);
    EXPECT_EQ(b.a().small_digit[d][0], 28);
    EXPECT_EQ(b.a().small_digit[d][1], 14);
  }
  // The list is read to its end: a second read would fail.
  b.a().PREPARE_SCREEN();
  EXPECT_EQ(b.a().images_loaded, 1);
  EXPECT_EQ(b.a().praise_texts[1], "You got it!");
  EXPECT_EQ(b.a().praise_texts[4], "Way to go!");
  EXPECT_EQ(built_in_list().size(), 4u + 2068u);
}

TEST(Images, PosesComeAndGoByExclusiveOr) {
  Board b;
  const testing::Screen blank = b.run.screen();
  b.rt().put_image(215, 90, b.a().pose_right_a, PutAction::xor_);
  EXPECT_NE(b.run.screen(), blank);
  b.rt().put_image(215, 90, b.a().pose_right_a, PutAction::xor_);
  EXPECT_EQ(b.run.screen(), blank);
}

// ---- Banner -------------------------------------------------------------------------

TEST(Banner, StringsAsGivenAndLettersInTheirPlaces) {
  const auto strings = banner_strings();
  ASSERT_EQ(strings.size(), 22u);
  EXPECT_EQ(strings[0], "bm7,199c3r214e1L216h6u13e2r214d1r2l1d1u2r4f2d18g1h5u1e1u11d11g3L212");
  EXPECT_EQ(strings[18], "bm291,199c3r26e1l28h6u13e2r26d1r2l1d1u2r4f2d18g1h5u1e1u11d11g3l24");
  EXPECT_EQ(strings[19],
            "bm287,180c1r7c2r0bm287,181c1r2c2r0bm287,182c1r2c2r0bm287,183c1r2c2r0bm287,184c1r5c2r0"
            "bm287,185c1r2c2r0bm287,186c1r2c2r0bm287,187c1r2c2r0bm287,188c1r2c2r0bm287,189c1r7c2r0");

  Board b;
  b.rt().draw(strings[0]);
  EXPECT_EQ(b.rt().pen_x(), 3);
  EXPECT_EQ(b.rt().pen_y(), 194);
  EXPECT_EQ(b.rt().draw_colour(), 3);

  // Each letter string alone: its pixels lie in its rows and x extent, in
  // colours 1 and 2, and every run of colour 1 ends in a colour 2 pixel.
  struct Letter {
    std::size_t first, count;
    int x1, x2;
    bool tall;
  };
  const Letter letters[] = {
      {1, 1, 11, 19, true},     {2, 1, 21, 29, false},    {3, 1, 31, 37, false},
      {4, 2, 39, 46, true},     {6, 1, 72, 80, true},     {7, 1, 90, 98, true},
      {8, 2, 108, 117, true},   {10, 1, 127, 134, true},  {11, 1, 145, 152, true},
      {12, 2, 178, 185, true},  {14, 1, 187, 195, false}, {15, 1, 197, 203, false},
      {16, 1, 247, 255, false}, {17, 1, 257, 263, false}, {19, 1, 287, 294, true},
      {20, 1, 296, 302, false}, {21, 1, 304, 311, false},
  };
  std::size_t drawn = 0;
  for (const Letter& l : letters) {
    b.rt().cls();
    for (std::size_t i = l.first; i < l.first + l.count; ++i) b.rt().draw(strings[i]);
    drawn += l.count;
    const int top = l.tall ? 180 : 183;
    int lit = 0;
    int leftmost = 320;
    int rightmost = -1;
    for (int y = 170; y < 200; ++y) {
      for (int x = 0; x < 320; ++x) {
        const int c = pixel(b.memory(), x, y);
        if (c == 0) continue;
        ++lit;
        leftmost = std::min(leftmost, x);
        rightmost = std::max(rightmost, x);
        EXPECT_TRUE(y >= top && y <= 189) << "letter at " << l.x1 << ": row " << y;
        EXPECT_TRUE(c == 1 || c == 2);
        if (c == 1) {
          EXPECT_NE(pixel(b.memory(), x + 1, y), 0) << x << "," << y;
        }
      }
    }
    EXPECT_EQ(leftmost, l.x1);
    EXPECT_EQ(rightmost, l.x2);
    EXPECT_GT(lit, 20);
  }
  EXPECT_EQ(drawn + 2, strings.size());  // and the two frames
}

TEST(Banner, DrawnFromStringsWhileTheScoreIsZeroThenFromTheCapture) {
  // The child presses Space at each of the four banners.
  Board b("    ");
  b.a().clear_row = 6;
  b.a().CLEAR_FROM_ROW();
  b.a().CONTINUE_OR_QUIT();
  EXPECT_EQ(b.a().banner_saved, 1);
  const testing::Screen from_strings = b.run.screen();
  EXPECT_TRUE(testing::banner_shown(b.memory()));
  EXPECT_TRUE(matches_golden(from_strings, "banner"));

  // From the capture: the same picture.
  b.a().CLEAR_FROM_ROW();
  b.a().score = 1;
  b.a().banner_image[2] ^= 0x40;  // mark the capture: it is what gets shown
  b.a().CONTINUE_OR_QUIT();
  EXPECT_EQ(pixel(b.memory(), 0, 177), 1);
  b.a().banner_image[2] ^= 0x40;
  b.a().CLEAR_FROM_ROW();
  b.a().CONTINUE_OR_QUIT();
  EXPECT_EQ(b.run.screen(), from_strings);

  // With the score at 0 again the strings are drawn again.
  b.a().score = 0;
  b.a().banner_image.fill(0);
  b.a().CLEAR_FROM_ROW();
  b.a().CONTINUE_OR_QUIT();
  EXPECT_EQ(b.run.screen(), from_strings);
}

}  // namespace
}  // namespace zub::activity
