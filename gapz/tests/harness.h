// Test harness for the activity: a virtual PC with a scripted child at the
// keyboard, a record of what the speech bubble said, screens at the moments
// keys were pressed, and golden screens stored as PNG files.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "zub/gapz/activity.h"
#include "zub/testing/golden_screen.h"
#include "zub/testing/temp_dir.h"
#include "zub/gapz/services.h"
#include "zub/platform/host.h"
#include "zub/platform/pc.h"

namespace zub::gapz::testing {

using Screen = std::vector<std::uint8_t>;  // 16384 bytes of display memory

using zub::test_support::TempDir;

// One step of the child's plan: a key as it stands, the answer digit of the
// column asked now, right or wrong (the right digit plus one), or a wait of
// a few ticks before the next key.
struct Step {
  enum class Kind { key, right, wrong, wait } kind;
  std::string key;  // Kind::key: one character
};
Step key(std::string k);
inline constexpr char kEsc = '\x1b';
// A plan written as text: each character is a key, except 'R' (right
// answer), 'W' (wrong answer) and '.' (a wait of 10 ticks); "\x1b" is Esc.
std::vector<Step> plan(std::string_view text);

// What the bubble showed: its visible text and the column of its first
// visible character, with the screen at that moment.
struct Message {
  std::string text;
  int column = 0;
  Screen screen;
};

// The bubble's message line (text row 8) as it reads on `memory`: the
// characters of the inverted strip, blanks where the bubble is plain brown.
// Empty when no text stands there.
Message read_bubble(std::span<const std::uint8_t> memory);
// Text row `row` read as plain text (brown glyphs on black), blanks for
// empty cells and '?' for anything else, trailing blanks dropped.
std::string read_text_row(std::span<const std::uint8_t> memory, int row);
// The banner is on the screen (its first letter stands).
bool banner_shown(std::span<const std::uint8_t> memory);

// The child at the keyboard: types the planned keys one at a time when the
// activity waits for a key (inside WAIT_KEY, or at the banner), and keeps a
// record of the bubble's messages and of the screen at each key.
class ChildHost : public platform::Host {
 public:
  explicit ChildHost(std::vector<Step> steps) : steps_(std::move(steps)) {}
  void attach(const Activity* activity) { activity_ = activity; }

  void present(const platform::ScreenView& screen) override;
  void poll_input(platform::Pc& pc) override;
  void sleep_until(std::chrono::steady_clock::time_point) override {}
  // The child is there while the plan lasts; then a wait for a key ends the
  // program (exit status 3).
  bool interactive() const override { return next_ < steps_.size(); }
  void speaker(const platform::SpeakerEvent& event) override { speaker_events.push_back(event); }

  std::vector<Message> messages;      // each new bubble text, in order
  std::vector<Screen> key_screens;    // the screen as each planned key was typed
  std::vector<std::string> typed;     // the keys typed
  std::vector<std::array<int, 4>> key_numbers;  // the problem's numbers at each key
  std::vector<platform::SpeakerEvent> speaker_events;
  std::size_t steps_left() const { return steps_.size() - next_; }

 private:
  void note(std::span<const std::uint8_t> memory);

  std::vector<Step> steps_;
  std::size_t next_ = 0;
  int column_in_problem_ = 0;
  bool just_typed_ = false;
  std::optional<std::uint64_t> wait_until_ns_;
  const Activity* activity_ = nullptr;
};

// A problem put in place as the generator leaves it.
struct Problem {
  int minuend;
  int subtrahend;
};
void set_problem(Activity& activity, int digit_count, Problem problem);

// A virtual PC in a temporary directory with the child at the keyboard.
class LessonRun {
 public:
  // With `capture_dir`, the machine's screen pictures go there (one at
  // every key wait on a changed screen and one at exit).
  explicit LessonRun(std::vector<Step> steps, std::optional<std::string> out_dat = "Ann\r\nLee\r\n1\r\n",
               std::uint32_t start_seconds = 9 * 3600,
               std::optional<std::filesystem::path> capture_dir = std::nullopt);

  // The whole program: START_ACTIVITY until it ends.  The exit status.
  int run_program();
  // Screen, list and lesson screen as the lesson sets them up, then the
  // problem in place and one WORK_PLAIN_PROBLEM or WORK_BORROWING_PROBLEM.
  // The exit status when the program ended, else nullopt.
  // `prepare` runs just before the problem is worked.
  std::optional<int> work(int digit_count, Problem problem, bool borrowing,
                          const std::function<void(Activity&)>& prepare = {});

  TempDir dir;
  ChildHost* child = nullptr;  // owned by the Pc
  std::unique_ptr<platform::Pc> pc;
  std::ostringstream errors;
  std::unique_ptr<Services> services;
  std::unique_ptr<Activity> activity;

  Screen screen() const;
  std::vector<std::string> message_texts() const;
};

// Compares a screen with the golden PNG gapz/tests/golden/<name>.png.  With
// ZUB_UPDATE_GOLDEN=1 in the environment the golden is written instead.  On
// a difference the actual screen is written beside the test binary as
// <name>.actual.png and the result says where.
::testing::AssertionResult matches_golden(const Screen& screen, const std::string& name);

// Pixel colour 0..3.
int pixel(std::span<const std::uint8_t> memory, int x, int y);

}  // namespace zub::gapz::testing
