// Test harness for Tottle: the kit's scripted child and runs
// (zub/activity/testing.h) with the number-bond activity answering the
// digit Tottle asks for, one question put on the board, and Tottle's golden
// screens.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "zub/activity/testing.h"
#include "zub/tottle/activity.h"

namespace zub::tottle::testing {

using activity::testing::banner_shown;
using activity::testing::kEsc;
using activity::testing::Message;
using activity::testing::pixel;
using activity::testing::plan;
using activity::testing::read_bubble;
using activity::testing::read_text_row;
using activity::testing::Screen;
using activity::testing::Step;

// A question of the kind and numbers, shown as level `level` shows it.
Question question(Kind kind, int a, int b, int level);

// A virtual PC in a temporary directory with the child at the keyboard and
// Tottle on it; a right answer (R in the plan) is the digit Tottle asks for,
// a wrong one (W) the next digit.
class LessonRun : public activity::testing::RunOf<Activity> {
 public:
  explicit LessonRun(std::vector<Step> steps,
                     std::optional<std::string> out_dat = std::string(activity::testing::kAnnLee),
                     std::optional<std::string> progress = std::nullopt, bool capture = false);

  // The lesson screen as a round starts it (level `level`: its line, the
  // SCORE box, the host), then `q` worked as the round's only question.
  // The exit status when the program ended, else nullopt.
  std::optional<int> work(const Question& q, int level);

  // The bubble's texts in order, praise shown as "*".
  std::vector<std::string> said() const;

  // The fact asked at each answer the child typed (R or W in the plan),
  // with the step of a make-ten sum: "8+5=_/2".
  std::vector<std::string> asked;
};

// Compares a screen with the golden PNG tottle/tests/golden/<name>.png.
// With ZUB_UPDATE_GOLDEN=1 in the environment the golden is written instead.
::testing::AssertionResult matches_golden(const Screen& screen, const std::string& name);

}  // namespace zub::tottle::testing
