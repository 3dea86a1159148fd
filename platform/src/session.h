// The session: what a started program continues from the program that
// started it, and gives back to it when it ends.
//
// The parent writes it into an anonymous memory file (memfd) that the child
// inherits; ZUB_SESSION names the descriptor.  The child reads it at its
// start and writes it back into the same file at its end, where the parent,
// which has waited, reads it again.  Nothing is ever put in the file
// system, so nothing is left behind however a program ends, and the
// temporary folder plays no part.
//
// The text form: the line "zub-session 1", then one entry after another as
// "<name> <byte count> <bytes>\n", so that any value (a path, the key
// script with its line breaks) goes as it is.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "zub/platform/keys.h"
#include "zub/platform/options.h"

namespace zub::platform {

struct Session {
  // The settings the started program runs with (the first program of a
  // visit takes them from the ZUB_* variables).
  struct Settings {
    VideoBackEnd video = VideoBackEnd::headless;
    ClockKind clock = ClockKind::virtual_clock;
    bool echo_console = true;
    std::optional<std::string> key_script;
    std::string key_script_name;
    std::optional<std::filesystem::path> capture_dir;  // absent once captures stopped
    std::optional<std::filesystem::path> audio_out;    // absent once the recording stopped
    PrinterDestination printer;  // a raw file with its whole path
    printer::Paper paper = printer::Paper::a4;
    std::filesystem::path share_dir;  // the read-only folder, whole path (empty: none)
    // The sound switched off travels in the window's part (`window`): F8
    // changes it while the program runs.
    int volume = 100;

    static Settings of(const Options& options);
    void apply_to(Options& options) const;
  };
  // Emulated time: its origin on the real clock, where it stands, and the
  // time-of-day count at its start.
  struct Time {
    std::int64_t origin_ns = 0;
    std::uint64_t now_ns = 0;
    std::uint64_t tod_base = 0;
  };

  Settings settings;
  Time time;
  std::size_t script_position = 0;
  std::vector<Key> typed_ahead;      // keys in the BIOS buffer
  std::uint64_t captures_taken = 0;  // numbers the next capture
  int recording_fd = -1;             // the WAV file, inherited (while recording)
  std::uint64_t recording_samples = 0;
  // The back end's own part, opaque here: the window's placement and full
  // screen state.
  std::string window;
  // The process that started the program (0: not known).
  int parent_pid = 0;
  // How the program ended, for the program that waits for it: the person
  // closed the window, so the whole visit ends.
  bool closed = false;

  // Stores the session in the memory file `fd`, replacing what it held.
  // False, with errno set, when it could not be written.
  bool write(int fd) const;
  // Reads the session from `fd`.  Throws std::runtime_error naming the fault
  // when the file does not hold one.
  static Session read(int fd);
};

// Makes the anonymous memory file for a session (close-on-exec; the start
// of a program hands it on explicitly).  -1, with errno set, on failure.
int make_session_file();

}  // namespace zub::platform
