// Test harness for Pairvo: the kit's scripted child (zub/activity/testing.h)
// at Pairvo's board, steps by which the child picks the cards a turn needs
// (knowing where every card lies), boards made to order, reading the cards
// off the screen, and Pairvo's golden screens.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "zub/activity/testing.h"
#include "zub/pairvo/activity.h"

namespace zub::pairvo::testing {

using activity::testing::key;
using activity::testing::kEsc;
using activity::testing::Message;
using activity::testing::plan;
using activity::testing::Screen;
using activity::testing::Step;

// A virtual PC in a temporary directory with the child at the keyboard and
// Pairvo on it.
class LessonRun : public activity::testing::RunOf<Activity> {
 public:
  explicit LessonRun(std::vector<Step> steps,
                     std::optional<std::string> out_dat = std::string(activity::testing::kAnnLee),
                     std::uint32_t start_seconds = 9 * 3600, bool capture = false);

  // The lesson screen as RUN_LESSON sets it out for a round of the level,
  // for Ann Lee, with the board given instead of a dealt one.
  void prepare(int level, Board board);
  // prepare, then PLAY_ROUND and END_ROUND; the exit status when the
  // program ended (the plan used up), else nullopt.
  std::optional<int> play(int level, Board board);

  Activity& a() { return *activity; }
};

// ---- Boards ------------------------------------------------------------------------

// A random source seeded with `seed` (a Mersenne twister of its own).
Random seeded(unsigned seed);

// A board from labels in reading order; each number and the problem of its
// value (or, on the "same totals" level, the two problems of a value) pair.
Board board_of(int level, const std::vector<std::string>& labels);
// The value of a label, computed from its text ("3+4" 7, "9-2" 7, "8" 8).
int value_of(std::string_view label);

// ---- The child's steps ----------------------------------------------------------------

// A turn that finds a pair: a face-down card whose match is face down, its
// match, and the answer (Y finds it, N misses it).
std::vector<Step> find_pair(char answer = 'Y');
// A turn of two cards that the host asks about and that do not match.
std::vector<Step> wrong_pair(char answer);
// A turn of two cards of one kind (no question).
std::vector<Step> same_kind_pair();
// Turns that find every pair left, `turns` of them at most.
std::vector<Step> clear_board(int turns = 16);
// Steps joined.
std::vector<Step> operator+(std::vector<Step> a, const std::vector<Step>& b);

// ---- Reading the screen ---------------------------------------------------------------

// The text on a card's middle row, read to the pixel: brown on black (a
// face-up card, or a face-down card's letter), or black on brown (found).
std::string card_text(std::span<const std::uint8_t> memory, const Activity::Place& place, bool found);

// Compares a screen with the golden PNG pairvo/tests/golden/<name>.png.
// With ZUB_UPDATE_GOLDEN=1 in the environment the golden is written instead.
::testing::AssertionResult matches_golden(const Screen& screen, const std::string& name);

}  // namespace zub::pairvo::testing
