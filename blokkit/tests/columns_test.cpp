// The column steps of one problem: what the host says and in what order
// (hints, second tries, explanations, the carry question and the
// place-value sentence), the carried 1, the blocks and their tones, the
// host's places and poses, the counts, and the times the host's words stay.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>

#include "harness.h"

namespace zub::blokkit {
namespace {

using testing::LessonRun;
using testing::matches_golden;
using testing::pixel;
using testing::plan;
using testing::speech;

const std::set<std::string> kPraise = {"You got it!", "Give me four!", "Very good!", "Way to go!"};

// What the host said in order, praise shown as "*".
std::vector<std::string> shown(const LessonRun& run) {
  std::vector<std::string> list;
  for (const testing::Message& m : run.child->messages) {
    if (m.text.empty()) continue;
    const std::string text = speech(m);
    list.push_back(kPraise.count(text) != 0 ? "*" : text);
  }
  return list;
}

const testing::Message* message(const LessonRun& run, const std::string& text) {
  for (const testing::Message& m : run.child->messages) {
    if (speech(m) == text) return &m;
  }
  return nullptr;
}

// ---- What the host says --------------------------------------------------------------

struct Example {
  const char* name;
  int digit_count;
  int top, bottom;
  int level;
  const char* answers;
  std::vector<std::string> messages;
  int score;        // digits right, at the first or the second try
  int typed;        // digits typed, every try
  int first_tries;  // digits right at the first try
  bool right_first_time;
};

void PrintTo(const Example& e, std::ostream* os) { *os << e.name; }

class Worked : public ::testing::TestWithParam<Example> {};

TEST_P(Worked, AsksEachColumnGivesAHintAndASecondTryAndExplainsTheSecondMiss) {
  const Example& e = GetParam();
  LessonRun run(plan(e.answers));
  ASSERT_EQ(run.work(e.digit_count, e.top, e.bottom, e.level), std::nullopt) << run.errors.str();
  EXPECT_EQ(run.child->steps_left(), 0u);
  EXPECT_EQ(shown(run), e.messages);
  EXPECT_EQ(run.activity->score, e.score);
  EXPECT_EQ(run.activity->answer_count, e.typed);
  EXPECT_EQ(run.activity->first_try_count, e.first_tries);
  EXPECT_EQ(run.activity->problem_right_first_time, e.right_first_time);
  // Every line stands centred in the bubble, and fits it.
  for (const testing::Message& m : run.child->messages) {
    for (int row : {kSpeechFirstRow, kSpeechFirstRow + 1}) {
      const testing::Message line = testing::read_bubble(m.screen, row);
      if (line.text.empty()) continue;
      EXPECT_EQ(line.column, 20 - static_cast<int>(line.text.size()) / 2) << line.text;
      EXPECT_LE(line.text.size(), static_cast<std::size_t>(kSpeechWidth)) << line.text;
    }
  }
}

const Example kExamples[] = {
    {"Plain23plus45Wrong", 2, 23, 45, 1, "WwWw",
     {"Add the 1's.", "Add the 3 and the 5 again.", "3 + 5 = 8", "Add the 10's.", "Add the 2 and the 4 again.",
      "2 + 4 = 6"},
     0, 4, 0, false},
    {"Plain23plus45Right", 2, 23, 45, 1, "RR", {"Add the 1's.", "*", "Add the 10's.", "*"}, 2, 2, 2, true},
    {"Plain123plus456SecondTriesRight", 3, 123, 456, 5, "WrRWr",
     {"Add the 1's.", "Add the 3 and the 6 again.", "*", "Now the 10's!", "*", "How many 100's?",
      "Add the 1 and the 4 again.", "*"},
     3, 5, 1, false},
    {"Carry47plus38Wrong", 2, 47, 38, 2, "Ww1Ww",
     {"Add the 1's.", "Add the 7 and the 8 again.", "7 + 8 = 15", "What do you carry?",
      "7 + 8 = 15: 5 ones stay, 10 ones make 1 ten.", "Add the 10's.", "Add the 1, the 4 and the 3 again.",
      "1 + 4 + 3 = 8"},
     0, 4, 0, false},
    {"Carry47plus38Right", 2, 47, 38, 2, "R1R",
     {"Add the 1's.", "*", "What do you carry?", "7 + 8 = 15: 5 ones stay, 10 ones make 1 ten.", "Add the 10's.",
      "*"},
     2, 2, 2, true},
    {"TheTensDigitOfTheSumWritten", 2, 47, 38, 2, "1R1R",
     {"Add the 1's.", "Only the last digit goes here, the 1 is carried.", "*", "What do you carry?",
      "7 + 8 = 15: 5 ones stay, 10 ones make 1 ten.", "Add the 10's.", "*"},
     2, 3, 1, false},
    {"Carry456plus375Wrong", 3, 456, 375, 4, "Ww1Ww1Ww",
     {"Add the 1's.", "Add the 6 and the 5 again.", "6 + 5 = 11", "What do you carry?",
      "6 + 5 = 11: 1 one stays, 10 ones make 1 ten.", "Now the 10's!", "Add the 1, the 5 and the 7 again.",
      "1 + 5 + 7 = 13", "What do you carry?", "1 + 5 + 7 = 13: 3 tens stay, 10 tens make 1 hundred.",
      "How many 100's?", "Add the 1, the 4 and the 3 again.", "1 + 4 + 3 = 8"},
     0, 6, 0, false},
    {"TheCarriedOneForgotten", 3, 456, 375, 4, "R1" "2R1" "7R",
     {"Add the 1's.", "*", "What do you carry?", "6 + 5 = 11: 1 one stays, 10 ones make 1 ten.", "Now the 10's!",
      "Did you add the carried 1?", "*", "What do you carry?", "1 + 5 + 7 = 13: 3 tens stay, 10 tens make 1 hundred.",
      "How many 100's?", "Did you add the carried 1?", "*"},
     3, 5, 1, false},
    {"Carry164plus253TensOnly", 3, 164, 253, 3, "RWr1R",
     {"Add the 1's.", "*", "Now the 10's!", "Add the 6 and the 5 again.", "*", "What do you carry?",
      "6 + 5 = 11: 1 ten stays, 10 tens make 1 hundred.", "How many 100's?", "*"},
     3, 4, 2, false},
    {"AWrongCarryIsShown", 2, 19, 71, 2, "R3R",
     {"Add the 1's.", "*", "What do you carry?", "Carry the 1.", "9 + 1 = 10: 0 ones stay, 10 ones make 1 ten.",
      "Add the 10's.", "*"},
     2, 2, 2, false},
};

INSTANTIATE_TEST_SUITE_P(Examples, Worked, ::testing::ValuesIn(kExamples),
                         [](const ::testing::TestParamInfo<Example>& p) { return std::string(p.param.name); });

// ---- The board --------------------------------------------------------------------------

// Does the small digit d stand at (x, 72)?
bool small_digit_at(const testing::Screen& screen, const Activity& a, int d, int x) {
  return testing::rectangle(screen, x, 72, 14, 14) == testing::image_pixels(a.small_digit[d]);
}

// The red box where the carried digit is asked for, above the column at x.
bool carry_box_at(const testing::Screen& screen, int x) {
  for (int dx = 1; dx <= 12; ++dx) {
    if (pixel(screen, x + dx, 72) != 2 || pixel(screen, x + dx, 85) != 2) return false;
  }
  for (int y = 72; y <= 85; ++y) {
    if (pixel(screen, x + 1, y) != 2 || pixel(screen, x + 12, y) != 2) return false;
  }
  return true;
}

TEST(Board, AnswerDigitsStandUnderTheirColumnsAndWrongOnesArePutRight) {
  // 47 + 38 = 85: the child types 1 twice in each column, and carries 1.
  LessonRun run(plan("11" "1" "11"));
  ASSERT_EQ(run.work(2, 47, 38, 2), std::nullopt);
  const Activity& a = *run.activity;
  for (auto [digit, x] : {std::pair{8, 140}, std::pair{5, 165}}) {
    EXPECT_EQ(testing::rectangle(run.screen(), x, 135, 21, 19), testing::image_pixels(a.big_digit[digit])) << x;
  }
  // The board: 4 and 7 over 3 and 8, a plus sign, the answer bar.
  EXPECT_EQ(testing::rectangle(run.screen(), 140, 85, 21, 19), testing::image_pixels(a.big_digit[4]));
  EXPECT_EQ(testing::rectangle(run.screen(), 165, 107, 21, 19), testing::image_pixels(a.big_digit[8]));
  EXPECT_EQ(pixel(run.screen(), 127, 113), 2);  // the plus sign's upright
  EXPECT_EQ(pixel(run.screen(), 150, 131), 2);  // the answer bar
}

TEST(Board, TheSecondTryIsAskedAtAnEmptyPlaceUnderTheHint) {
  // 47 + 38: 6 in the ones, then 5.
  LessonRun run(plan("6R1R"));
  ASSERT_EQ(run.work(2, 47, 38, 2), std::nullopt);
  const Activity& a = *run.activity;
  const testing::Screen& second = run.child->key_screens.at(1);
  EXPECT_EQ(speech(second), "Add the 7 and the 8 again.");
  // The 6 is gone and the cursor bar is back.
  EXPECT_NE(testing::rectangle(second, 165, 135, 21, 17), testing::image_pixels(a.big_digit[6]));
  EXPECT_EQ(testing::rectangle(second, 165, 135, 21, 17), std::vector<int>(21 * 17, 0));
  EXPECT_EQ(pixel(second, 170, 153), 2);
  // The wrong digit stood under the hint before it went.
  const testing::Message* hint = message(run, "Add the 7 and the 8 again.");
  ASSERT_NE(hint, nullptr);
  EXPECT_EQ(testing::rectangle(hint->screen, 165, 135, 21, 19), testing::image_pixels(a.big_digit[6]));
}

TEST(Board, TheChildWritesTheCarriedOneInTheBoxAboveTheNextColumn) {
  LessonRun run(plan("R1R1R"));
  ASSERT_EQ(run.work(3, 456, 375, 4), std::nullopt);
  const Activity& a = *run.activity;
  const auto& keys = run.child->key_screens;
  ASSERT_EQ(keys.size(), 5u);
  // At the ones question nothing is carried yet; at the carry question a
  // red box stands above the tens, and "What do you carry?" is asked.
  EXPECT_FALSE(small_digit_at(keys[0], a, 1, 148));
  EXPECT_FALSE(carry_box_at(keys[0], 148));
  EXPECT_TRUE(carry_box_at(keys[1], 148));
  EXPECT_EQ(speech(keys[1]), "What do you carry?");
  // The 1 typed stands above the tens from then on, the second above the
  // hundreds.
  EXPECT_TRUE(small_digit_at(keys[2], a, 1, 148));
  EXPECT_TRUE(carry_box_at(keys[3], 123));
  EXPECT_TRUE(small_digit_at(keys[4], a, 1, 148));
  EXPECT_TRUE(small_digit_at(keys[4], a, 1, 123));
}

TEST(Board, AWrongCarriedDigitStandsUntilTheHostWritesTheOne) {
  // 47 + 38: the child carries 2.
  LessonRun run(plan("R2R"));
  ASSERT_EQ(run.work(2, 47, 38, 2), std::nullopt);
  const Activity& a = *run.activity;
  const testing::Message* shown_it = message(run, "Carry the 1.");
  ASSERT_NE(shown_it, nullptr);
  EXPECT_TRUE(small_digit_at(shown_it->screen, a, 2, 143));
  EXPECT_TRUE(small_digit_at(run.child->key_screens.at(2), a, 1, 143));
  EXPECT_EQ(run.activity->score, 2) << "a carry is no digit of the answer";
  EXPECT_EQ(run.activity->answer_count, 2);
  EXPECT_FALSE(run.activity->problem_right_first_time);
}

TEST(Board, PlainProblemsCarryNothing) {
  LessonRun run(plan("WwWwWw"));
  ASSERT_EQ(run.work(3, 509, 490, 5), std::nullopt);
  const Activity& a = *run.activity;
  for (int x : {123, 148}) EXPECT_FALSE(small_digit_at(run.screen(), a, 1, x));
  // No block was shown, no carry asked and no tone played.
  EXPECT_TRUE(testing::rectangle(run.screen(), kTrayLeft, kTrayTop, 50, 50) == std::vector<int>(2500, 0));
  EXPECT_EQ(message(run, "What do you carry?"), nullptr);
  EXPECT_TRUE(run.child->speaker_events.empty());
}

// ---- The blocks ------------------------------------------------------------------------------

// The cubes, rods and flats that stand whole in the tray (each image found
// at a place), and whether anything else is drawn there.
struct Parts {
  int cubes = 0, rods = 0, flats = 0;
  bool operator==(const Parts&) const = default;
};
std::ostream& operator<<(std::ostream& os, const Parts& p) {
  return os << p.cubes << " cubes, " << p.rods << " rods, " << p.flats << " flats";
}

Parts parts_in_tray(const testing::Screen& screen, const Activity& a) {
  const std::vector<int> cube = testing::image_pixels(a.unit_cube);
  const std::vector<int> rod = testing::image_pixels(a.ten_rod);
  const std::vector<int> flat = testing::image_pixels(a.hundred_flat);
  Parts found;
  for (int y = kTrayTop; y <= kTrayBottom; ++y) {
    for (int x = kTrayLeft; x <= kTrayRight; ++x) {
      if (pixel(screen, x, y) != 3) continue;  // every block's corner is brown
      if (y + kCubeSize - 1 <= kTrayBottom && testing::rectangle(screen, x, y, kCubeSize, kCubeSize) == cube) ++found.cubes;
      if (y + kRodLength - 1 <= kTrayBottom && testing::rectangle(screen, x, y, kCubeSize, kRodLength) == rod) ++found.rods;
      if (y + kRodLength - 1 <= kTrayBottom && testing::rectangle(screen, x, y, kRodLength, kRodLength) == flat) {
        ++found.flats;
      }
    }
  }
  return found;
}

// The notes that sounded, by frequency, rounded.
std::vector<int> tones(const LessonRun& run) {
  std::vector<int> hz;
  for (const auto& e : run.child->speaker_events) {
    if (e.sounding) hz.push_back(static_cast<int>(std::lround(e.frequency_hz)));
  }
  return hz;
}

// The host's pose at (x, y): compared with each pose image, over the
// columns the host is drawn in (8 to 45 of the left poses, 2 to 39 of the
// right ones; the others are blank and may show what stands beside him).
std::string pose_at(const Activity& a, const testing::Screen& screen, int x, int y) {
  struct Pose {
    const char* name;
    const activity::PoseImage* image;
    int first_column;
  };
  const Pose poses[] = {{"left_a", &a.pose_left_a, 7},
                        {"left_b", &a.pose_left_b, 7},
                        {"right_a", &a.pose_right_a, 1},
                        {"right_b", &a.pose_right_b, 1}};
  constexpr int kWidth = 46, kHeight = 51, kDrawn = 38;
  bool blank = true;
  for (const Pose& p : poses) {
    const std::vector<int> all = testing::image_pixels(*p.image);
    std::vector<int> drawn;
    for (int row = 0; row < kHeight; ++row) {
      const auto from = all.begin() + row * kWidth + p.first_column;
      drawn.insert(drawn.end(), from, from + kDrawn);
    }
    const std::vector<int> here = testing::rectangle(screen, x + p.first_column, y, kDrawn, kHeight);
    if (here == drawn) return p.name;
    blank = blank && std::all_of(here.begin(), here.end(), [](int c) { return c == 0; });
  }
  return blank ? "none" : "other";
}

// Every part a column adds up to stands in the tray while the carry is
// asked, and ten of them join while it is written: cubes into a rod, then
// rods (with the one carried) into a flat.  The others stay until the next
// column is asked, the joined block until the problem ends.  The largest
// columns, 9 + 9 cubes and 1 + 9 + 9 rods, fit as well as the smallest.
TEST(Blocks, AllThePartsOfAColumnStandAndTenOfThemJoin) {
  struct Case {
    int digit_count, top, bottom, level;
    const char* answers;
    std::vector<Parts> at_keys;    // in the tray as each key is typed
    std::vector<Parts> at_tones;   // as each join sounds
    std::vector<int> tones;
  };
  const Case cases[] = {
      // 7 + 8 = 15: fifteen cubes; ten join, five stay through the tens.
      {2, 47, 38, 2, "R1R", {{0, 0, 0}, {15, 0, 0}, {0, 1, 0}}, {{5, 1, 0}}, {523}},
      // 9 + 1 = 10: ten cubes, none stay.
      {2, 19, 71, 2, "R1R", {{0, 0, 0}, {10, 0, 0}, {0, 1, 0}}, {{0, 1, 0}}, {523}},
      // 9 + 9 = 18 cubes; then the carried rod and 9 + 9 rods: 19 rods, of
      // which ten make the flat; the flat stays for the hundreds, beside
      // the host.
      {3, 199, 599, 4, "R1R1R",
       {{0, 0, 0}, {18, 0, 0}, {0, 1, 0}, {0, 19, 0}, {0, 0, 1}},
       {{8, 1, 0}, {0, 9, 1}},
       {523, 1047}},
      // 6 + 5 = 11 cubes; then 1 + 5 + 7 = 13 rods.
      {3, 456, 375, 4, "R1R1R",
       {{0, 0, 0}, {11, 0, 0}, {0, 1, 0}, {0, 13, 0}, {0, 0, 1}},
       {{1, 1, 0}, {0, 3, 1}},
       {523, 1047}},
      // Only the tens carry: 6 + 5 = 11 rods.
      {3, 164, 253, 3, "RR1R", {{0, 0, 0}, {0, 0, 0}, {0, 11, 0}, {0, 0, 1}}, {{0, 1, 1}}, {1047}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.top) + " + " + std::to_string(c.bottom));
    LessonRun run(plan(c.answers));
    ASSERT_EQ(run.work(c.digit_count, c.top, c.bottom, c.level), std::nullopt);
    const Activity& a = *run.activity;
    ASSERT_EQ(run.child->key_screens.size(), c.at_keys.size());
    for (std::size_t i = 0; i < c.at_keys.size(); ++i) {
      EXPECT_EQ(parts_in_tray(run.child->key_screens[i], a), c.at_keys[i]) << "key " << i;
    }
    ASSERT_EQ(run.child->sound_screens.size(), c.at_tones.size());
    for (std::size_t i = 0; i < c.at_tones.size(); ++i) {
      EXPECT_EQ(parts_in_tray(run.child->sound_screens[i], a), c.at_tones[i]) << "tone " << i;
    }
    EXPECT_EQ(tones(run), c.tones);
    // The host at the left of the board for the last column stands whole:
    // nothing in the tray is where it stands.
    const testing::Screen& last = run.child->key_screens.back();
    EXPECT_EQ(pose_at(a, last, 50, 80), "left_a");
  }
}

TEST(Blocks, TheUnitsCloseUpIntoWhatLooksLikeTheRodButForItsGrooves) {
  // The animation's frames: the column's cubes in two rows at first, then
  // the first ten closer and closer, and at last a column of cubes lying
  // frame on frame, which differs from the rod that takes its place only in
  // the grooves.
  LessonRun run(plan(""));
  run.prepare(2, 47, 38, 2);
  Activity& a = *run.activity;
  a.column = 2;
  a.SHOW_COLUMN_BLOCKS();
  std::vector<testing::Screen> frames;
  run.pc->set_tick_vector([&] { frames.emplace_back(run.pc->display().begin(), run.pc->display().end()); });
  a.JOIN_BLOCKS();
  run.pc->set_tick_vector({});
  ASSERT_FALSE(frames.empty());
  // The first frame: 7 cubes over 8.
  EXPECT_EQ(parts_in_tray(frames.front(), a), (Parts{15, 0, 0}));
  // The last frame before the join: the ten frame on frame in the rod's
  // place, the other five where they stood.
  const testing::Screen& closed = frames.back();
  const std::vector<int> rod = testing::image_pixels(a.ten_rod);
  const std::vector<int> stacked = testing::rectangle(closed, kJoinedX, kJoinedY, kCubeSize, kRodLength);
  int differing = 0;
  for (std::size_t i = 0; i < rod.size(); ++i) {
    const int y = static_cast<int>(i) / kCubeSize;
    const int x = static_cast<int>(i) % kCubeSize;
    const bool groove = y % kClosedPitch == 0 && y != 0 && y != kRodLength - 1 && x != 0 && x != kCubeSize - 1;
    if (groove) {
      differing += rod[i] != stacked[i];
    } else {
      EXPECT_EQ(rod[i], stacked[i]) << x << "," << y;
    }
  }
  EXPECT_EQ(differing, 9 * (kCubeSize - 2));
  // Closed up frame on frame, each of the ten still looks a whole cube.
  EXPECT_EQ(parts_in_tray(closed, a).cubes, 15);
  EXPECT_EQ(parts_in_tray(run.screen(), a), (Parts{5, 1, 0}));
}

// ---- The host --------------------------------------------------------------------------------

TEST(Host, PointsWhileItHintsExplainsOrCarriesAndMovesLeftForTheLastColumn) {
  LessonRun run(plan("Ww1Ww1Ww"));
  ASSERT_EQ(run.work(3, 456, 375, 4), std::nullopt);
  const Activity& a = *run.activity;
  const auto& keys = run.child->key_screens;
  ASSERT_EQ(keys.size(), 8u);
  EXPECT_EQ(pose_at(a, keys[0], 215, 80), "right_a");  // asking the ones
  EXPECT_EQ(pose_at(a, keys[1], 215, 80), "right_b");  // the second try under the hint
  EXPECT_EQ(pose_at(a, keys[2], 215, 80), "right_a");  // asking the carry
  EXPECT_EQ(pose_at(a, keys[6], 50, 80), "left_a");    // asking the hundreds
  EXPECT_EQ(pose_at(a, keys[6], 215, 80), "none");
  for (const testing::Message& m : run.child->messages) {
    const std::string text = speech(m);
    if (text == "6 + 5 = 11" || text == "1 + 5 + 7 = 13" || text.find("make 1") != std::string::npos) {
      EXPECT_EQ(pose_at(a, m.screen, 215, 80), "right_b") << text;
    }
    if (text == "1 + 4 + 3 = 8") {
      EXPECT_EQ(pose_at(a, m.screen, 50, 80), "left_b");
    }
  }
  EXPECT_EQ(pose_at(a, run.screen(), 50, 80), "left_a");
}

TEST(Host, StandsLowerAtTheLevelWithoutCarrying) {
  LessonRun run(plan("RR"));
  ASSERT_EQ(run.work(2, 23, 45, 1), std::nullopt);
  EXPECT_EQ(pose_at(*run.activity, run.child->key_screens.at(0), 215, 90), "right_a");
  EXPECT_EQ(pose_at(*run.activity, run.child->key_screens.at(1), 50, 90), "left_a");
}

// ---- Answers ---------------------------------------------------------------------------------

TEST(Answers, OnlyDigitsAnswerAndZeroIsADigit) {
  // 46 + 34 = 80: letters, Space, Esc and Enter are ignored, at the carry too.
  LessonRun run(plan("a \x1b\r0" "x1" "x8"));
  ASSERT_EQ(run.work(2, 46, 34, 2), std::nullopt);
  EXPECT_EQ(run.child->steps_left(), 0u);
  EXPECT_EQ(run.activity->score, 2);
  EXPECT_EQ(run.activity->answer_count, 2);
  EXPECT_TRUE(run.activity->problem_right_first_time);
}

// Keys typed while the host speaks or the blocks move answer nothing: the
// keyboard is cleared as each question is asked.
TEST(Answers, KeysTypedAheadNeverAnswerAQuestionNotYetAsked) {
  LessonRun run(plan("R1Ww1R"));
  run.prepare(3, 456, 375, 4);
  Activity& a = *run.activity;
  int pushed = 0;
  run.pc->set_tick_vector([&] {
    // A 7 at every tick while the activity is not waiting for a key: never
    // a right answer here (1, 3, 8, or the carried 1).
    if (!a.key.empty() && run.pc->push_key(platform::Key{'7', 0x08})) ++pushed;
  });
  a.WORK_ADDITION_PROBLEM();
  run.pc->set_tick_vector({});
  EXPECT_GT(pushed, 20);
  EXPECT_EQ(run.child->steps_left(), 0u);
  EXPECT_EQ(a.answer_count, 4);
  EXPECT_EQ(a.score, 2);
  EXPECT_EQ(run.child->typed, (std::vector<std::string>{"1", "1", "4", "4", "1", "8"}));
}

// ---- Time to read ------------------------------------------------------------------------------

// When each text of the bubble first stood, in seconds of the emulated
// clock; with `key_text`, a Space is pressed `key_at` seconds after that
// text first stood.
class Timeline {
 public:
  explicit Timeline(LessonRun& lesson, std::string key_text = {}, double key_at = 0)
      : run_(lesson), key_text_(std::move(key_text)), key_at_(key_at) {
    run_.pc->set_tick_vector([this] { tick(); });
  }
  ~Timeline() { run_.pc->set_tick_vector({}); }
  Timeline(const Timeline&) = delete;
  Timeline& operator=(const Timeline&) = delete;

  // How long `text` stood the first time; -1 if it never stood.
  double stood(const std::string& text) const {
    for (std::size_t i = 0; i + 1 < shown.size(); ++i) {
      if (shown[i].second == text) return shown[i + 1].first - shown[i].first;
    }
    return -1;
  }
  // When `text` stood first; -1 if never.
  double when(const std::string& text) const {
    for (const auto& [at, said] : shown) {
      if (said == text) return at;
    }
    return -1;
  }
  std::vector<std::pair<double, std::string>> shown;

 private:
  void tick() {
    const double now = static_cast<double>(run_.pc->now_ns()) / 1e9;
    const std::string text = speech(run_.pc->display());
    if (shown.empty() || shown.back().second != text) shown.emplace_back(now, text);
    const double since = when(key_text_);
    if (!pressed_ && !key_text_.empty() && since >= 0 && now >= since + key_at_) {
      run_.pc->push_key(platform::Key{' ', 0x39});
      pressed_ = true;
    }
  }
  LessonRun& run_;
  std::string key_text_;
  double key_at_;
  bool pressed_ = false;
};

TEST(Reading, AnExplanationStaysFourSecondsOrUntilAKeyAfterTheFirstSecond) {
  struct Case {
    double key_at;  // seconds after the explanation stood; < 0: none
    double least, most;
  };
  const Case cases[] = {
      {-1, 3.9, 4.2},   // no key: four seconds
      {0.5, 3.9, 4.2},  // a key in the first second does not end it
      {2.0, 1.9, 2.3},  // a key after it does
  };
  for (const Case& c : cases) {
    LessonRun run(plan("Ww" "R"));
    run.prepare(2, 23, 45, 1);
    Timeline t(run, c.key_at >= 0 ? "3 + 5 = 8" : "", c.key_at);
    run.activity->WORK_ADDITION_PROBLEM();
    const double stood_for = t.stood("3 + 5 = 8");
    EXPECT_GE(stood_for, c.least + 1.0) << c.key_at << ": with the wrong digit put right after it";
    EXPECT_LE(stood_for, c.most + 1.0) << c.key_at;
  }
}

TEST(Reading, APlaceValueSentenceStaysUntilReadAndItsBlocksCanBeHurriedOnlyAfterTheFirstCarry) {
  // 47 + 38: a key 0.3 s into the place-value sentence brings the rod at
  // once, but only once a carry was shown whole in the lesson: the first
  // one is shown whole.
  for (bool carry_shown_before : {false, true}) {
    SCOPED_TRACE(carry_shown_before);
    LessonRun run(plan("R1R"));
    run.prepare(2, 47, 38, 2);
    run.activity->carry_shown = carry_shown_before;
    const std::string sentence = "7 + 8 = 15: 5 ones stay, 10 ones make 1 ten.";
    Timeline t(run, sentence, 0.3);
    run.activity->WORK_ADDITION_PROBLEM();
    const double said = t.when(sentence);
    ASSERT_GE(said, 0);
    double tone = -1;
    for (const auto& e : run.child->speaker_events) {
      if (e.sounding && std::lround(e.frequency_hz) == 523) tone = static_cast<double>(e.time_ns) / 1e9;
    }
    ASSERT_GE(tone, said);
    if (carry_shown_before) {
      EXPECT_LT(tone - said, 0.45) << "the blocks were hurried";
    } else {
      EXPECT_GT(tone - said, 1.2) << "the whole join: half a second, then eight steps";
    }
    EXPECT_TRUE(run.activity->carry_shown);
    // Either way the sentence stood its four seconds: the key came in its
    // first second.
    EXPECT_GE(t.stood(sentence), 3.9);
    EXPECT_LE(t.stood(sentence), 4.2);
  }
}

// ---- Screens ---------------------------------------------------------------------------------

TEST(Screens, HintsExplanationsAndTheCarry) {
  struct Shot {
    int digit_count, top, bottom, level;
    const char* answers;
    std::string text;  // what the bubble says on the screen
    const char* golden;
  };
  const Shot shots[] = {
      // The carried 1 left out of the tens: the hint, with the rod and the
      // cube that stayed.
      {3, 456, 375, 4, "R1" "2R1R", "Did you add the carried 1?", "hint_456_375_carried_one"},
      // The tens explained after a second miss.
      {3, 456, 375, 4, "R1" "WwR1R", "1 + 5 + 7 = 13", "carry_456_375_tens_explained"},
      // A 2 carried: it stands while the host says what is carried.
      {2, 47, 38, 2, "R2R", "Carry the 1.", "carry_47_38_two_carried"},
      // The most cubes a column has, and the carry asked.
      {3, 199, 599, 4, "R1R1R", "What do you carry?", "carry_199_599_eighteen_cubes"},
      // The most rods, joined into the flat while the sentence is said.
      {3, 199, 599, 4, "R1R1R", "1 + 9 + 9 = 19: 9 tens stay, 10 tens make 1 hundred.", "carry_199_599_flat_joined"},
  };
  for (const Shot& s : shots) {
    SCOPED_TRACE(s.golden);
    LessonRun run(plan(s.answers));
    ASSERT_EQ(run.work(s.digit_count, s.top, s.bottom, s.level), std::nullopt);
    // The first screen with the text at a key, else at a tone, else when it
    // was said.
    const testing::Screen* screen = nullptr;
    for (const auto* screens : {&run.child->key_screens, &run.child->sound_screens}) {
      for (const testing::Screen& k : *screens) {
        if (screen == nullptr && speech(k) == s.text) screen = &k;
      }
    }
    if (screen == nullptr) {
      const testing::Message* m = message(run, s.text);
      ASSERT_NE(m, nullptr);
      screen = &m->screen;
    }
    EXPECT_TRUE(matches_golden(*screen, s.golden));
  }
}

}  // namespace
}  // namespace zub::blokkit
