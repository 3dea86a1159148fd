// Test support for the activities on the kit: a virtual PC with a scripted
// child at the keyboard, a record of what the speech bubble said, and
// screens at the moments keys were pressed.
#pragma once

#include <array>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include <gtest/gtest.h>

#include "zub/activity/kit.h"
#include "zub/runtime/services.h"
#include "zub/platform/host.h"
#include "zub/platform/pc.h"
#include "zub/testing/temp_dir.h"

namespace zub::activity::testing {

using Screen = std::vector<std::uint8_t>;  // 16384 bytes of display memory

using zub::test_support::TempDir;

// One step of the child's plan: a key as it stands, the answer digit of the
// column asked now, right or wrong (the right digit plus one), the same for
// the column asked before (a second try at it), a wait of a few ticks
// before the next key, a key typed ahead: `ticks` timer ticks after the key
// before it, whether the program asks for a key or is still busy (a pause,
// a praise, an explanation), or a key the child chooses by looking at the
// activity when it asks for one (an empty choice types nothing and goes on
// to the next step).
struct Step {
  enum class Kind { key, right, wrong, right_again, wrong_again, wait, ahead, chosen } kind;
  std::string key;  // Kind::key and Kind::ahead: one character
  int ticks = 0;    // Kind::ahead
  std::function<std::string(const Kit&)> choose = {};  // Kind::chosen
};
Step key(std::string k);
Step chosen(std::function<std::string(const Kit&)> choose);
inline constexpr char kEsc = '\x1b';
// A plan written as text: each character is a key, except 'R' (right
// answer), 'W' (wrong answer), '.' (a wait of 10 ticks) and '>': the next
// key is typed ahead, 6 ticks (a third of a second) after the key before it
// for each '>' in front of it ("R>5": a 5 a third of a second after the right
// answer); "\x1b" is Esc.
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
// Empty when no text stands there.  The same of another text row, for a
// bubble with more than one line.
Message read_bubble(std::span<const std::uint8_t> memory, int row = 8);
// Text row `row` read as plain text (brown glyphs on black), blanks for
// empty cells and '?' for anything else, trailing blanks dropped.
std::string read_text_row(std::span<const std::uint8_t> memory, int row);
// The banner is on the screen (its first letter stands).
bool banner_shown(std::span<const std::uint8_t> memory);

// Pixel colour 0..3.
int pixel(std::span<const std::uint8_t> memory, int x, int y);

// The lesson's screen as every activity opens it, before its own steps:
// the four-colour graphics mode, 40 columns, cleared in black, and the
// praise texts read from the activity's DATA.
void open_lesson_screen(runtime::Services& rt, Kit& kit);

// An in.dat as an activity wrote it: the two results, as their two number
// lines (what the launcher reads with "%i %i"), and its third line: the
// lesson, the seconds it took and "finished" or "unfinished" (nothing when
// there is no such line).
struct InDat {
  std::string results;
  std::optional<std::string> lesson;
  std::optional<int> seconds;
  std::optional<std::string> finished;
};
InDat read_in_dat(std::string_view text);
// The third line says that the lesson was played to its end on the virtual
// clock: some seconds, less than ten minutes, "finished".
::testing::AssertionResult played_to_the_end(const InDat& in);

// The child at the keyboard: types the planned keys one at a time when the
// activity waits for a key (inside WAIT_KEY, or at the banner), and keeps a
// record of the bubble's messages and of the screen at each key.  A right
// answer is the digit of the answer (numbers entry 1) in the column asked,
// counted from the ones; the columns start again after each banner.  An
// activity that asks its answers otherwise says where the right one is
// (answers_from).
class ChildHost : public platform::Host {
 public:
  explicit ChildHost(std::vector<Step> steps) : steps_(std::move(steps)) {}
  void attach(const Kit* activity) { activity_ = activity; }
  // The right answer of the question asked now, instead of the column's.
  void answers_from(std::function<int()> right) { right_answer_ = std::move(right); }

  void present(const platform::ScreenView& screen) override;
  platform::HostInput poll_input() override;
  void sleep_until(std::chrono::steady_clock::time_point) override {}
  // The child is there while the plan lasts, and while the activity is busy
  // (a look for a key in a pause finds none); once the plan is used up, a
  // wait for an answer or at the banner ends the program (exit status 3).
  bool interactive() const override;
  void speaker(const platform::SpeakerEvent& event) override;
  // The PC whose screen the child looks at.
  void watch(const platform::Pc* pc) { pc_ = pc; }

  std::vector<Message> messages;      // each new bubble text, in order
  std::vector<Screen> key_screens;    // the screen as each planned key was typed (also ahead)
  std::vector<std::string> typed;     // the keys typed
  std::vector<std::array<int, 4>> key_numbers;  // the problem's numbers at each key
  std::vector<platform::SpeakerEvent> speaker_events;
  std::vector<Screen> sound_screens;  // the screen as each note began to sound
  std::size_t steps_left() const { return steps_.size() - next_; }

 private:
  void note(std::span<const std::uint8_t> memory);
  // Types the next step of the plan into the PC's keyboard buffer.
  // The next planned key, noted as typed.
  // Types the next step's key (or `chosen`, for a chosen step).
  platform::Key type_next(const platform::Pc& pc, bool at_banner, std::string chosen = {});

  std::vector<Step> steps_;
  std::size_t next_ = 0;
  int column_in_problem_ = 0;
  bool just_typed_ = false;
  std::optional<std::uint64_t> wait_until_ns_;
  std::uint64_t last_typed_ns_ = 0;
  const Kit* activity_ = nullptr;
  const platform::Pc* pc_ = nullptr;
  std::function<int()> right_answer_;
};

// The out.dat that the launcher writes for Ann Lee.
inline constexpr std::string_view kAnnLee = "Ann\r\nLee\r\n1\r\n";

// A virtual PC in a temporary directory with the child at the keyboard, the
// run-time services on it, and an activity of type A on them.
class Run {
 public:
  // With `capture`, the machine writes its screen pictures into captures/
  // in dir: one at every key wait on a changed screen, and one at exit.
  Run(std::string program_name, std::vector<Step> steps, std::optional<std::string> out_dat,
      std::uint32_t start_seconds, bool capture = false);

  TempDir dir;
  ChildHost* child = nullptr;  // owned by the Pc
  std::unique_ptr<platform::Pc> pc;
  std::ostringstream errors;
  std::unique_ptr<Services> services;

  Screen screen() const;
  std::vector<std::string> message_texts() const;
  // The picture taken as the program ended, before the machine went back to
  // text mode, as RGB bytes; empty without `capture` or a picture.
  std::vector<std::uint8_t> exit_picture() const;

 protected:
  // START_ACTIVITY until the program ends; the exit status.
  static int run_to_the_end(Kit& activity);
};

template <class A>
class RunOf : public Run {
 public:
  RunOf(std::string program_name, std::vector<Step> steps, std::optional<std::string> out_dat,
        std::uint32_t start_seconds, bool capture = false)
      : Run(std::move(program_name), std::move(steps), std::move(out_dat), start_seconds, capture),
        activity(std::make_unique<A>(*services)) {
    child->attach(activity.get());
  }

  // The whole program: START_ACTIVITY until it ends.  The exit status.
  int run_program() { return run_to_the_end(*activity); }

  std::unique_ptr<A> activity;
};

}  // namespace zub::activity::testing
