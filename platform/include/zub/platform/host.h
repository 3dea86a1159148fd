// A back end of the virtual PC: the host's screen, keyboard and sound.
// The headless back end shows nothing; the window back end is SDL2.
#pragma once

#include <chrono>
#include <cstdint>
#include <map>
#include <memory>
#include <string>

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
  // The speaker changed.  Events come in time order.
  virtual void speaker(const SpeakerEvent& event) { (void)event; }
  // A child program is about to start: add what it needs to its
  // environment (window geometry) and step aside (hide the window).
  virtual void before_child(std::map<std::string, std::string>& environment) {
    (void)environment;
  }
  // The child program has ended.
  virtual void after_child() {}
  // The program ends.
  virtual void shutdown() {}
};

// The back ends.  make_window_host returns null when no window can be
// opened (no display); the caller then falls back to headless.
std::unique_ptr<Host> make_headless_host();
std::unique_ptr<Host> make_window_host(const std::string& title);

}  // namespace zub::platform
