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
#include <vector>

#include "zub/platform/keys.h"
#include "zub/platform/options.h"
#include "zub/platform/screen.h"

namespace zub::platform {

// A change of the speaker's output, at an emulated time.
struct SpeakerEvent {
  std::uint64_t time_ns;  // emulated time since the session began
  bool sounding;          // a square wave is on
  double frequency_hz;    // its frequency while sounding
};

// What the host's user did since the last poll.
struct HostInput {
  std::vector<Key> keys;     // keys typed, in order (a full BIOS buffer loses the rest)
  bool ctrl_break = false;   // Ctrl-Break (Pause): the running program ends
  bool closed = false;       // the window was closed: the whole visit ends
  bool empty() const { return keys.empty() && !ctrl_break && !closed; }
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
  // What the host's user did since the last poll.  Never blocks.
  virtual HostInput poll_input() = 0;
  // Real clock only: sleep until the deadline or until host input arrives.
  virtual void sleep_until(std::chrono::steady_clock::time_point deadline) = 0;
  // The real clock that sleep_until's deadlines are on.
  virtual std::chrono::steady_clock::time_point now() const { return std::chrono::steady_clock::now(); }
  // The speaker changed.  Events come in time order.
  virtual void speaker(const SpeakerEvent& event) { (void)event; }
  // What runs now, for the window's title ("Zub — Gapzo"); empty: the
  // title is "Zub" alone.
  virtual void set_title(std::string_view activity) { (void)activity; }
  // A program started by another has ended, its files written: a host that
  // keeps the game folder elsewhere (the browser's storage) saves it now.
  virtual void program_ended() {}
  // The visit ends: the last note may finish, then the window goes.
  virtual void shutdown() {}
};

// How the window starts: its icon (a PNG file; none where it cannot be
// read), full screen or its size, and the sound.
struct WindowSettings {
  std::filesystem::path icon;
  bool fullscreen = false;
  std::optional<WindowSize> size;
  bool mute = false;
  int volume = 100;  // per cent
};

// The back ends.  make_window_host returns null when no window can be
// opened (no display answers).
std::unique_ptr<Host> make_headless_host();
std::unique_ptr<Host> make_window_host(const WindowSettings& settings);
// The web page as the window (web builds only; there make_window_host
// gives it): full screen and the sound's switch and volume are the page's.
std::unique_ptr<Host> make_web_host();

// A message in a dialog of the desktop's, for a failure found before any
// window is up (a bad settings file, a game folder that cannot be
// written), since nobody reads the standard error of a program started
// from a menu.  It waits until the dialog is closed.  False when no dialog
// could be shown: no display answers, or the build has no window back end.
bool show_message_dialog(std::string_view title, std::string_view message);

}  // namespace zub::platform
