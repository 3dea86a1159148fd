// Test harness for Gapzo: the kit's scripted child and runs
// (zub/activity/testing.h) with the subtraction activity, problems put in
// place as the generator leaves them, and Gapzo's golden screens.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "zub/activity/testing.h"
#include "zub/gapz/activity.h"
#include "zub/testing/golden_screen.h"

namespace zub::gapz::testing {

using activity::testing::banner_shown;
using activity::testing::ChildHost;
using activity::testing::kEsc;
using activity::testing::key;
using activity::testing::Message;
using activity::testing::pixel;
using activity::testing::plan;
using activity::testing::read_bubble;
using activity::testing::read_text_row;
using activity::testing::Screen;
using activity::testing::Step;
using activity::testing::TempDir;

// A problem put in place as the generator leaves it.
struct Problem {
  int minuend;
  int subtrahend;
};
void set_problem(Activity& activity, int digit_count, Problem problem);

// A virtual PC in a temporary directory with the child at the keyboard and
// Gapzo on it.
class LessonRun : public activity::testing::RunOf<Activity> {
 public:
  explicit LessonRun(std::vector<Step> steps,
                     std::optional<std::string> out_dat = std::string(activity::testing::kAnnLee),
                     std::uint32_t start_seconds = 9 * 3600, bool capture = false);

  // Screen, list and lesson screen as the lesson sets them up, then the
  // problem in place and one WORK_PLAIN_PROBLEM or WORK_BORROWING_PROBLEM.
  // The exit status when the program ended, else nullopt.
  // `prepare` runs just before the problem is worked.
  std::optional<int> work(int digit_count, Problem problem, bool borrowing,
                          const std::function<void(Activity&)>& prepare = {});
};

// Compares a screen with the golden PNG gapz/tests/golden/<name>.png.  With
// ZUB_UPDATE_GOLDEN=1 in the environment the golden is written instead.  On
// a difference the actual screen is written beside the test binary as
// <name>.actual.png and the result says where.
::testing::AssertionResult matches_golden(const Screen& screen, const std::string& name);

}  // namespace zub::gapz::testing
