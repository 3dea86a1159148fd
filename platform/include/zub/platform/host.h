// A back end of the virtual PC: the host's screen, keyboard and sound.
// The headless back end shows nothing; the window back end is SDL2.
#pragma once

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "zub/platform/options.h"

#include "zub/platform/screen.h"

namespace zub::platform {

class Pc;

// A change of the speaker's output, at an emulated time.
struct SpeakerEvent {
  std::uint64_t time_ns;  // emulated time since the session began
  bool sounding;          // a square wave is on
  double frequency_hz;    // its frequency while sounding
};

class Host {
 public:
  virtual ~Host() = default;
  // True when the host has a keyboard of its own (a window); a headless
  // host gets keys only from the key script.
  virtual bool interactive() const { return false; }
  // The program waits: show the screen if the back end wants to (a window
  // redraws at most at the display's refresh rate).
  virtual void present(const ScreenView& screen) = 0;
  // Hand pending host input to the Pc (push_key, request_break).  Never
  // blocks.
  virtual void poll_input(Pc& pc) = 0;
  // Real clock only: sleep until the deadline or until host input arrives.
  virtual void sleep_until(std::chrono::steady_clock::time_point deadline) = 0;
  // The real clock that sleep_until's deadlines are on.
  virtual std::chrono::steady_clock::time_point now() const { return std::chrono::steady_clock::now(); }
  // The speaker changed.  Events come in time order.
  virtual void speaker(const SpeakerEvent& event) { (void)event; }
  // What runs now, for the window's title ("Zub — Gapzo"); empty: the
  // title is "Zub" alone.
  virtual void set_title(std::string_view activity) { (void)activity; }

  // `handover` is the back end's own part of the session that a started
  // program continues (session.h), opaque to the rest of the machine: the
  // window keeps its placement and full-screen state there.
  //
  // A child program is about to start: put into `handover` what the child's
  // back end needs, and step aside (hide the window).
  virtual void before_child(std::string& handover) { (void)handover; }
  // The child program has ended; `handover` is what its back end left.
  virtual void after_child(const std::string& handover) { (void)handover; }
  // The program ends: leave in `handover` what the parent's back end takes
  // back (where the window was).
  virtual void shutdown(std::string& handover) { (void)handover; }
};

// How the window starts: its icon (a PNG file; none where it cannot be
// read), full screen or its size, and the sound.  A program started by
// another takes the window's placement, full-screen and mute state from
// the handover instead.
struct WindowSettings {
  std::filesystem::path icon;
  bool fullscreen = false;
  std::optional<WindowSize> size;
  bool mute = false;
  int volume = 100;  // per cent
};

// The back ends.  make_window_host returns null when no window can be
// opened (no display answers).  `handover` is what the parent's back end
// handed over, empty for the first program.
std::unique_ptr<Host> make_headless_host();
std::unique_ptr<Host> make_window_host(const WindowSettings& settings, const std::string& handover);

}  // namespace zub::platform
