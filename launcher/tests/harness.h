// Test harness for the launcher: a virtual PC in a fresh directory holding
// the picture files, a key script for the child, and a back end that keeps
// what the speaker played and the screens the program waited on.
#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "zub/blokkit/activity.h"
#include "zub/gapz/activity.h"
#include "zub/launcher/launcher.h"
#include "zub/pairvo/activity.h"
#include "zub/platform/host.h"
#include "zub/platform/pc.h"
#include "zub/testing/golden_screen.h"
#include "zub/testing/temp_dir.h"
#include "zub/tottle/activity.h"

namespace zub::launcher::testing {

// A fresh directory with the picture files, removed afterwards.
class GameDir : public test_support::TempDir {
 public:
  GameDir();
};

// The stand-in activity program of the tests.  It keeps a record of the
// out.dat it was handed (appended to activity.log in the game folder);
// then, as the test arranged it with files there:
// - activity_crash: it fails with an error of its own, without writing in.dat;
// - activity_in.dat: it writes that as "IN.DAT" before it ends, as an
//   activity does when the child quits it (the test's bytes may be results,
//   garbage or numbers too large);
// - neither: it ends without writing in.dat, as after Ctrl-Break.
int stand_in_activity(platform::Pc& pc);

// One screen as the program left it when it polled for input.
struct Shot {
  std::uint8_t mode;
  std::vector<std::uint8_t> memory;
  std::string scene;  // the scene that was running
};

class RecordingHost : public platform::Host {
 public:
  void present(const platform::ScreenView&) override {}
  platform::HostInput poll_input() override;
  void sleep_until(std::chrono::steady_clock::time_point) override {}
  void speaker(const platform::SpeakerEvent& event) override { speaker_events.push_back(event); }

  bool record_screens = false;
  // The person closes the window at the first poll at which this says so.
  std::function<bool()> close_when;
  const platform::Pc* pc = nullptr;    // whose screens are recorded
  std::function<std::string()> scene;  // names the running scene
  std::vector<Shot> shots;  // each new screen seen at a poll
  std::vector<platform::SpeakerEvent> speaker_events;
};

// A launcher on a headless virtual PC in a GameDir, with a key script.
class LauncherRun {
 public:
  // Printouts go to zub-printer.prn as printer bytes unless another
  // destination is given.
  explicit LauncherRun(const std::string& keys = "", bool record_screens = false, bool echo_console = false,
                       std::optional<platform::PrinterDestination> printer = std::nullopt);

  // The programs the launcher can start: the stand-in activity under a
  // program name ("gapz" for "gapz.exe"), or a real activity.
  void add_activity(const std::string& name);
  void add_program(const platform::Program& program);

  // The whole program from START_UP; the exit status.
  int visit();
  // Start-up up to the scenes, then the intro, then the font as the
  // greeting loads it: what the later scenes rely on.
  void prepare_scenes();

  GameDir dir;
  // The table of programs the Pc carries: empty places match no name.
  std::array<platform::Program, 4> programs{};
  // What the machine reported (Pc::report, Pc::fatal, a program that could
  // not start), one line each after "launcher: ".
  std::ostringstream messages;
  RecordingHost* host = nullptr;  // owned by the Pc
  std::unique_ptr<platform::Pc> pc;
  std::unique_ptr<Launcher> launcher;
  std::string printer_bytes() const;
  // The text screens (mode 3) seen at polls, joined.
  std::string text_seen() const;
  // The last graphics screen (mode 4) seen at a poll.
  std::vector<std::uint8_t> last_graphics_shot() const;
};

// The 80x25 text screen as lines (mode 3), trailing blanks dropped.
std::vector<std::string> text_lines(std::span<const std::uint8_t> memory);
std::string text_screen(std::span<const std::uint8_t> memory);
// Row `row` (0-24) of 8x8 console characters over graphics (mode 4) as the
// BIOS draws them (colour 3 on 0); '?' for cells that hold no character.
std::string graphics_text_row(std::span<const std::uint8_t> memory, int row);

// The shots taken while the named scene ran.
std::vector<const Shot*> shots_of(const LauncherRun& run, const std::string& scene);

using Bytes = std::vector<std::uint8_t>;

// A text on a scene: drawn with the picture font at (x, y).
struct Text {
  std::string text;
  std::int16_t x, y;
};
// The certificate (or any picture with texts) as it should look, drawn by a
// picture library of its own: the picture file from `dir`, then each text at
// its place, exclusive-ored or drawn.
Bytes expected_screen(const std::filesystem::path& dir, const std::string& picture, const std::vector<Text>& texts,
                      bool exclusive_or);

// Compares a mode 4 screen with the golden PNG launcher/tests/golden/<name>.png.
// With ZUB_UPDATE_GOLDEN=1 in the environment the golden is written instead.
// On a difference the screen is written beside the test as <name>.actual.png.
::testing::AssertionResult matches_golden(std::span<const std::uint8_t> screen, const std::string& name);

}  // namespace zub::launcher::testing
