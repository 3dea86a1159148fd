// What the virtual PC records for whoever looks later: a picture of the
// screen each time the program waits for a key on a changed screen and one
// at its end (ZUB_CAPTURE), and the speaker as a WAV file (ZUB_AUDIO_OUT).
//
// A capture is written into a new file of a fresh name, which then takes
// the capture's name: a link or file already there is replaced, never
// written through.  A capture or recording that fails says so once on
// standard error and stops; the rest of the run goes on without it.
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "wav_writer.h"
#include "zub/platform/host.h"
#include "zub/platform/screen.h"

namespace zub::platform {

class Recorder {
 public:
  // Captures into capture_dir when given (the folder is made).
  Recorder(std::string program_name, std::optional<std::filesystem::path> capture_dir);
  Recorder(const Recorder&) = delete;
  Recorder& operator=(const Recorder&) = delete;

  // ---- Captures --------------------------------------------------------
  bool capturing() const { return capture_dir_.has_value(); }
  // The program looks for a key: a capture when the screen changed since
  // the last one.
  void screen_polled(const ScreenView& screen);
  // The program ends: a capture of its last screen.
  void last_screen(const ScreenView& screen);

  // ---- Sound recording ---------------------------------------------------
  // Starts a new recording in the file `path` (replacing it).  Throws
  // std::runtime_error when the file cannot be made.
  void start_recording(const std::filesystem::path& path);
  void speaker(const SpeakerEvent& event);
  void time_passed(std::uint64_t now_ns);
  // Writes what is held back (at the end).
  void flush_recording();

  // ---- Programs ------------------------------------------------------------
  // Another program runs now (one started, or the one that started it
  // again): its name names the captures and messages, and its screen is
  // captured at its next wait.
  void program_changed(std::string program_name);

 private:
  void capture(const ScreenView& screen);
  void stop_captures(const std::string& why);
  void stop_recording();

  std::string program_name_;
  std::optional<std::filesystem::path> capture_dir_;
  std::uint64_t captures_taken_ = 0;
  std::optional<std::uint64_t> last_capture_;  // hash of the screen last captured
  std::optional<std::filesystem::path> wav_path_;
  std::unique_ptr<WavWriter> wav_;
};

// Writes `bytes` as the file dir/name: into a new file of a fresh name made
// there (never through a link), which then takes the place of `name`.
// Returns an error message, or an empty string.
std::string write_new_file(const std::filesystem::path& dir, const std::string& name,
                           std::span<const std::uint8_t> bytes);

}  // namespace zub::platform
