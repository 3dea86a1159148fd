// Test harness for Blokkit: the kit's scripted child and runs
// (zub/activity/testing.h) with the addition activity, problems put in
// place, and Blokkit's golden screens.
#pragma once

#include <functional>
#include <optional>
#include <span>
#include <string_view>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "zub/activity/testing.h"
#include "zub/blokkit/activity.h"

namespace zub::blokkit::testing {

using activity::testing::banner_shown;
using activity::testing::kEsc;
using activity::testing::Message;
using activity::testing::pixel;
using activity::testing::read_bubble;
using activity::testing::read_text_row;
using activity::testing::Screen;
using activity::testing::Step;

// The child's plan as text: each character is a key, except 'R' and 'W'
// (a right or wrong answer to the column asked, which moves the child on to
// the next column), 'r' and 'w' (the same for the column the child moved on
// from: a second try after a 'W') and '.' (a wait of 10 ticks); "\x1b" is
// Esc.  A digit typed as a key moves the child on to nothing: a carried 1,
// or a first try whose second try is an 'R'.
std::vector<Step> plan(std::string_view text);

// What the bubble says: its two lines as one text, blank between them.
std::string speech(const Message& m);
std::string speech(std::span<const std::uint8_t> memory);

// A virtual PC in a temporary directory with the child at the keyboard and
// Blokkit on it.
class LessonRun : public activity::testing::RunOf<Activity> {
 public:
  explicit LessonRun(std::vector<Step> steps,
                     std::optional<std::string> out_dat = std::string(activity::testing::kAnnLee),
                     std::uint32_t start_seconds = 9 * 3600, bool capture = false);

  // The lesson screen as RUN_LESSON leaves it before its first problem
  // (images loaded, title, score box, the level), with the problem top +
  // bottom in place.
  void prepare(int digit_count, int top, int bottom, int level);
  // prepare, then one WORK_ADDITION_PROBLEM.  The exit status when the
  // program ended, else nullopt.
  std::optional<int> work(int digit_count, int top, int bottom, int level);
};

// Compares a screen with the golden PNG blokkit/tests/golden/<name>.png.
// With ZUB_UPDATE_GOLDEN=1 in the environment the golden is written instead.
::testing::AssertionResult matches_golden(const Screen& screen, const std::string& name);

// The colours of the w x h rectangle at (x, y), row by row.
std::vector<int> rectangle(std::span<const std::uint8_t> memory, int x, int y, int w, int h);
// The same rectangle of an image array as it would be put.
std::vector<int> image_pixels(std::span<const std::int16_t> image);

}  // namespace zub::blokkit::testing
