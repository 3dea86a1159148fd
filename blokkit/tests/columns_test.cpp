// The column steps of one problem, with and without carrying: what the host
// says and in what order, the small carried 1, the blocks and their tones,
// the host's places and poses, and the counts.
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

const std::set<std::string> kPraise = {"You got it!", "Give me four!", "Very good!", "Way to go!"};

// The bubble's messages in order, praise shown as "*".
std::vector<std::string> shown(const LessonRun& run) {
  std::vector<std::string> list;
  for (const testing::Message& m : run.child->messages) {
    if (m.text.empty()) continue;
    list.push_back(kPraise.count(m.text) != 0 ? "*" : m.text);
  }
  return list;
}

const testing::Message* message(const LessonRun& run, const std::string& text) {
  for (const testing::Message& m : run.child->messages) {
    if (m.text == text) return &m;
  }
  return nullptr;
}

// ---- What the host says --------------------------------------------------------------

struct Example {
  const char* name;
  int digit_count;
  int top, bottom;
  bool carrying;
  const char* answers;
  std::vector<std::string> messages;
  int score;
};

void PrintTo(const Example& e, std::ostream* os) { *os << e.name; }

class Worked : public ::testing::TestWithParam<Example> {};

TEST_P(Worked, AsksEachColumnAndExplainsEachWrongOne) {
  const Example& e = GetParam();
  LessonRun run(plan(e.answers));
  ASSERT_EQ(run.work(e.digit_count, e.top, e.bottom, e.carrying), std::nullopt) << run.errors.str();
  EXPECT_EQ(run.child->steps_left(), 0u);
  EXPECT_EQ(shown(run), e.messages);
  EXPECT_EQ(run.activity->score, e.score);
  EXPECT_EQ(run.activity->answer_count, e.digit_count);
  // Every message stands centred on the bubble's row.
  for (const testing::Message& m : run.child->messages) {
    if (!m.text.empty()) {
      EXPECT_EQ(m.column, 20 - static_cast<int>(m.text.size()) / 2) << m.text;
    }
  }
}

const Example kExamples[] = {
    {"Plain23plus45Wrong", 2, 23, 45, false, "WW",
     {"Add the 1's.", "3 + 5 = 8", "Add the 10's.", "2 + 4 = 6"}, 0},
    {"Plain23plus45Right", 2, 23, 45, false, "RR", {"Add the 1's.", "*", "Add the 10's.", "*"}, 2},
    {"Plain123plus456Mixed", 3, 123, 456, false, "WRW",
     {"Add the 1's.", "3 + 6 = 9", "Now the 10's!", "*", "How many 100's?", "1 + 4 = 5"}, 1},
    {"Carry47plus38Wrong", 2, 47, 38, true, "WW",
     {"Add the 1's.", "7 + 8 = 15", "Carry the 1.", "Add the 10's.", "1 + 4 + 3 = 8"}, 0},
    {"Carry47plus38Right", 2, 47, 38, true, "RR",
     {"Add the 1's.", "*", "Carry the 1.", "Add the 10's.", "*"}, 2},
    {"Carry456plus375Wrong", 3, 456, 375, true, "WWW",
     {"Add the 1's.", "6 + 5 = 11", "Carry the 1.", "Now the 10's!", "1 + 5 + 7 = 13", "Carry the 1.",
      "How many 100's?", "1 + 4 + 3 = 8"},
     0},
    {"Carry164plus253TensOnly", 3, 164, 253, true, "RWR",
     {"Add the 1's.", "*", "Now the 10's!", "6 + 5 = 11", "Carry the 1.", "How many 100's?", "*"}, 2},
    {"Carry145plus328OnesOnly", 3, 145, 328, true, "WWW",
     {"Add the 1's.", "5 + 8 = 13", "Carry the 1.", "Now the 10's!", "1 + 4 + 2 = 7", "How many 100's?",
      "1 + 3 = 4"},
     0},
    {"Carry19plus71MakesTen", 2, 19, 71, true, "WR",
     {"Add the 1's.", "9 + 1 = 10", "Carry the 1.", "Add the 10's.", "*"}, 1},
};

INSTANTIATE_TEST_SUITE_P(Examples, Worked, ::testing::ValuesIn(kExamples),
                         [](const ::testing::TestParamInfo<Example>& p) { return std::string(p.param.name); });

// The host's place at the left of the board starts at x 50, in the tray.
constexpr int kLeftOfHost = 49;

// The block at its place in the tray, and nothing else in the tray from its
// left edge to x `right`.
bool tray_shows(const testing::Screen& screen, std::span<const std::int16_t> block, int x,
                int right = kTrayRight) {
  const int w = block[0] / 2;
  const int h = block[1];
  for (int y = kTrayTop; y <= kTrayBottom; ++y) {
    for (int dx = kTrayLeft; dx <= right; ++dx) {
      const bool inside = dx >= x && dx < x + w && y >= kBlockY && y < kBlockY + h;
      if (!inside && pixel(screen, dx, y) != 0) return false;
    }
  }
  return testing::rectangle(screen, x, kBlockY, w, h) == testing::image_pixels(block);
}

// Nothing in the tray left of the host's place.
bool tray_empty_beside_the_host(const testing::Screen& screen) {
  const int w = kLeftOfHost - kTrayLeft + 1;
  const int h = kTrayBottom - kTrayTop + 1;
  return testing::rectangle(screen, kTrayLeft, kTrayTop, w, h) == std::vector<int>(static_cast<std::size_t>(w * h), 0);
}

// ---- The board --------------------------------------------------------------------------

// Does the small digit d stand at (x, 72)?
bool small_digit_at(const testing::Screen& screen, const Activity& a, int d, int x) {
  return testing::rectangle(screen, x, 72, 14, 14) == testing::image_pixels(a.small_digit[d]);
}

TEST(Board, AnswerDigitsStandUnderTheirColumnsAndWrongOnesArePutRight) {
  // 47 + 38 = 85: the child types 1 and 1.
  LessonRun run(plan("11"));
  ASSERT_EQ(run.work(2, 47, 38, true), std::nullopt);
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

TEST(Board, CarriedOneStandsAboveTheNextColumnFromTheCarryOn) {
  LessonRun run(plan("RRR"));
  ASSERT_EQ(run.work(3, 456, 375, true), std::nullopt);
  const Activity& a = *run.activity;
  const auto& keys = run.child->key_screens;
  ASSERT_EQ(keys.size(), 3u);
  // At the ones question nothing is carried yet.
  EXPECT_FALSE(small_digit_at(keys[0], a, 1, 148));
  EXPECT_FALSE(small_digit_at(keys[0], a, 1, 123));
  // At the tens question a 1 stands above the tens, at the hundreds question
  // above the hundreds too.
  EXPECT_TRUE(small_digit_at(keys[1], a, 1, 148));
  EXPECT_FALSE(small_digit_at(keys[1], a, 1, 123));
  EXPECT_TRUE(small_digit_at(keys[2], a, 1, 148));
  EXPECT_TRUE(small_digit_at(keys[2], a, 1, 123));
  // The "Carry the 1." is said before the 1 is written.
  const testing::Message* carry = message(run, "Carry the 1.");
  ASSERT_NE(carry, nullptr);
  EXPECT_FALSE(small_digit_at(carry->screen, a, 1, 148));
}

TEST(Board, PlainProblemsCarryNothing) {
  LessonRun run(plan("WWW"));
  ASSERT_EQ(run.work(3, 509, 490, false), std::nullopt);
  const Activity& a = *run.activity;
  for (int x : {123, 148}) EXPECT_FALSE(small_digit_at(run.screen(), a, 1, x));
  // No block was shown and no tone played.
  EXPECT_TRUE(tray_empty_beside_the_host(run.screen()));
  EXPECT_TRUE(run.child->speaker_events.empty());
}

// ---- The blocks ------------------------------------------------------------------------------

// The notes that sounded, by frequency, rounded.
std::vector<int> tones(const LessonRun& run) {
  std::vector<int> hz;
  for (const auto& e : run.child->speaker_events) {
    if (e.sounding) hz.push_back(static_cast<int>(std::lround(e.frequency_hz)));
  }
  return hz;
}

TEST(Blocks, TenUnitsJoinIntoARodWithATone) {
  LessonRun run(plan("RR"));
  ASSERT_EQ(run.work(2, 47, 38, true), std::nullopt);
  const Activity& a = *run.activity;
  // One tone, C an octave above middle C, with the rod just in place.
  EXPECT_EQ(tones(run), (std::vector<int>{523}));
  ASSERT_EQ(run.child->sound_screens.size(), 1u);
  const testing::Screen& joined = run.child->sound_screens[0];
  EXPECT_TRUE(tray_shows(joined, a.ten_rod, kRodX));
  EXPECT_FALSE(small_digit_at(joined, a, 1, 143)) << "the 1 comes after the blocks";
  // The rod stands clear of the host at the left, through the tens column.
  EXPECT_TRUE(tray_shows(run.child->key_screens.at(1), a.ten_rod, kRodX, kLeftOfHost));
  EXPECT_TRUE(small_digit_at(run.child->key_screens.at(1), a, 1, 143));
}

TEST(Blocks, TenRodsJoinIntoAFlatThatMakesWayForTheHost) {
  LessonRun run(plan("RRR"));
  ASSERT_EQ(run.work(3, 456, 375, true), std::nullopt);
  const Activity& a = *run.activity;
  EXPECT_EQ(tones(run), (std::vector<int>{523, 1047}));
  ASSERT_EQ(run.child->sound_screens.size(), 2u);
  EXPECT_TRUE(tray_shows(run.child->sound_screens[0], a.ten_rod, kRodX));
  EXPECT_TRUE(tray_shows(run.child->sound_screens[1], a.hundred_flat, kFlatX));
  EXPECT_TRUE(matches_golden(run.child->sound_screens[1], "blocks_flat_joined"));
  // The tens are asked with the rod in the tray; the flat is put away before
  // the host comes to the left for the hundreds.
  EXPECT_TRUE(tray_shows(run.child->key_screens.at(1), a.ten_rod, kRodX));
  EXPECT_TRUE(tray_empty_beside_the_host(run.child->key_screens.at(2)));
}

TEST(Blocks, TheUnitsCloseUpIntoWhatLooksLikeTheRodButForItsGrooves) {
  // The animation's frames: two rows of five units at first, then closer
  // and closer, and at last a column of units lying frame on frame, which
  // differs from the rod that takes its place only in the grooves.
  LessonRun run(plan(""));
  run.prepare(2, 47, 38, true);
  Activity& a = *run.activity;
  std::vector<testing::Screen> frames;
  run.pc->set_tick_vector([&] { frames.emplace_back(run.pc->display().begin(), run.pc->display().end()); });
  a.column = 2;
  a.JOIN_BLOCKS();
  run.pc->set_tick_vector({});
  ASSERT_FALSE(frames.empty());
  // The first frame: ten units in two rows of five.
  int units = 0;
  for (int i = 0; i < 10; ++i) {
    units += testing::rectangle(frames.front(), 40 + 10 * (i % 5), 98 + 10 * (i / 5), 8, 8) ==
             testing::image_pixels(a.unit_cube);
  }
  EXPECT_EQ(units, 10);
  // The last frame before the join: the units frame on frame, in the rod's
  // place.
  const testing::Screen& closed = frames.back();
  const std::vector<int> rod = testing::image_pixels(a.ten_rod);
  const std::vector<int> stacked = testing::rectangle(closed, kRodX, kBlockY, 8, 71);
  int differing = 0;
  for (std::size_t i = 0; i < rod.size(); ++i) {
    const int y = static_cast<int>(i) / 8;
    const int x = static_cast<int>(i) % 8;
    const bool groove = y % 7 == 0 && y != 0 && y != 70 && x != 0 && x != 7;
    if (groove) {
      differing += rod[i] != stacked[i];
    } else {
      EXPECT_EQ(rod[i], stacked[i]) << x << "," << y;
    }
  }
  EXPECT_EQ(differing, 9 * 6);
  EXPECT_TRUE(tray_shows(run.screen(), a.ten_rod, kRodX));
}

// ---- The host --------------------------------------------------------------------------------

// The pose shown at (x, y) on `screen`: compared with each pose image.
std::string pose_at(const Activity& a, const testing::Screen& screen, int x, int y) {
  const std::pair<const char*, const activity::PoseImage*> poses[] = {
      {"left_a", &a.pose_left_a}, {"left_b", &a.pose_left_b}, {"right_a", &a.pose_right_a}, {"right_b", &a.pose_right_b}};
  const std::vector<int> here = testing::rectangle(screen, x, y, 46, 51);
  for (const auto& [name, image] : poses) {
    if (here == testing::image_pixels(*image)) return name;
  }
  return std::all_of(here.begin(), here.end(), [](int c) { return c == 0; }) ? "none" : "other";
}

TEST(Host, PointsWhileItExplainsOrCarriesAndMovesLeftForTheLastColumn) {
  LessonRun run(plan("WWW"));
  ASSERT_EQ(run.work(3, 456, 375, true), std::nullopt);
  const Activity& a = *run.activity;
  const auto& keys = run.child->key_screens;
  ASSERT_EQ(keys.size(), 3u);
  EXPECT_EQ(pose_at(a, keys[0], 215, 80), "right_a");
  EXPECT_EQ(pose_at(a, keys[1], 215, 80), "right_a");
  EXPECT_EQ(pose_at(a, keys[2], 50, 80), "left_a");
  EXPECT_EQ(pose_at(a, keys[2], 215, 80), "none");
  for (const testing::Message& m : run.child->messages) {
    if (m.text == "6 + 5 = 11" || m.text == "1 + 5 + 7 = 13" || m.text == "Carry the 1.") {
      EXPECT_EQ(pose_at(a, m.screen, 215, 80), "right_b") << m.text;
    }
    if (m.text == "1 + 4 + 3 = 8") {
      EXPECT_EQ(pose_at(a, m.screen, 50, 80), "left_b");
    }
  }
  EXPECT_EQ(pose_at(a, run.screen(), 50, 80), "left_a");
}

TEST(Host, StandsLowerInLessonsWithoutCarrying) {
  LessonRun run(plan("RR"));
  ASSERT_EQ(run.work(2, 23, 45, false), std::nullopt);
  EXPECT_EQ(pose_at(*run.activity, run.child->key_screens.at(0), 215, 90), "right_a");
  EXPECT_EQ(pose_at(*run.activity, run.child->key_screens.at(1), 50, 90), "left_a");
}

// ---- Answers ---------------------------------------------------------------------------------

TEST(Answers, AKeyTypedDuringTheCarryDoesNotAnswerTheTens) {
  // 47 + 38 = 85: a 9 typed 1.65 s after the right ones answer, while the
  // units join into a rod, is not the tens answer; the 8 typed once the
  // tens are asked for is.
  LessonRun run(plan("R>>>>>9R"));
  ASSERT_EQ(run.work(2, 47, 38, true), std::nullopt);
  ASSERT_EQ(run.child->typed.size(), 3u);
  ASSERT_EQ(run.child->typed[1], "9");
  EXPECT_EQ(testing::read_bubble(run.child->key_screens[1]).text, "Carry the 1.");
  EXPECT_EQ(testing::read_bubble(run.child->key_screens[2]).text, "Add the 10's.");
  EXPECT_EQ(run.child->steps_left(), 0u);
  EXPECT_EQ(run.activity->score, 2);
  EXPECT_EQ(shown(run), (std::vector<std::string>{"Add the 1's.", "*", "Carry the 1.", "Add the 10's.", "*"}));
}

TEST(Answers, OnlyDigitsAnswerAndZeroIsADigit) {
  // 46 + 34 = 80: letters, Space, Esc and Enter are ignored.
  LessonRun run(plan("a \x1b\r0" "x8"));
  ASSERT_EQ(run.work(2, 46, 34, true), std::nullopt);
  EXPECT_EQ(run.child->steps_left(), 0u);
  EXPECT_EQ(run.activity->score, 2);
  EXPECT_EQ(run.activity->answer_count, 2);
}

// ---- Screens ---------------------------------------------------------------------------------

TEST(Screens, CarriedColumnExplained) {
  // 456 + 375, wrong tens: the host points at "1 + 5 + 7 = 13" with the
  // carried 1 above the tens and the rod of the ones beside the board.
  LessonRun run(plan("RWR"));
  ASSERT_EQ(run.work(3, 456, 375, true), std::nullopt);
  const testing::Message* explained = message(run, "1 + 5 + 7 = 13");
  ASSERT_NE(explained, nullptr);
  EXPECT_TRUE(tray_shows(explained->screen, run.activity->ten_rod, kRodX));
  EXPECT_TRUE(matches_golden(explained->screen, "carry_456_375_tens_explained"));
}

}  // namespace
}  // namespace zub::blokkit
