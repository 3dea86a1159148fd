// The DOS console: its output mirrored to the host's standard output as a
// transcript, buffered line input (DOS 0Ah) read word by word as scanf
// reads it, and the scan code an extended key leaves for the next read.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "zub/platform/keys.h"

namespace zub::platform {

class Console {
 public:
  explicit Console(bool echo) : echo_(echo) {}

  // ---- Transcript --------------------------------------------------------
  void echo(std::string_view text);
  // The program moved the cursor: the copy starts a new line, so that it
  // reads as a transcript.
  void new_line();

  // ---- Line input ---------------------------------------------------------
  // The next blank-separated word of the line typed last; nullopt when the
  // line holds no more (the caller then reads a new line).
  std::optional<std::string> next_word();
  void start_line();
  // One key typed into the line: what to echo, and whether Enter ended it.
  struct Typed {
    std::string echo;
    bool line_ended = false;
  };
  Typed type(Key key);

  // ---- Extended keys through DOS 08h ------------------------------------------
  std::optional<std::uint8_t> take_pending_scan();
  void set_pending_scan(std::uint8_t scan) { pending_scan_ = scan; }

 private:
  bool echo_;
  bool echo_at_line_start_ = true;
  std::string line_;
  std::size_t line_pos_ = 0;
  std::optional<std::uint8_t> pending_scan_;
};

}  // namespace zub::platform
