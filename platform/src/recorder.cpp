/*
 * Records a run as numbered PNG screen captures and a WAV file of the speaker. A polled screen is
 * hashed, and only one that differs from the last hash is rendered, encoded and written through
 * write_new_file. Speaker events and the passing of time go to the WAV writer. Whether
 * capture_dir_ and wav_ are set is the on/off state of the two halves: the first failure is said
 * and clears the one concerned, which turns later calls into no-ops.
 */
#include "recorder.h"

#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstdio>
#include <stdexcept>

#include "messages.h"
#include "zub/png/png.h"

namespace zub::platform {
namespace {

namespace fs = std::filesystem;

std::uint64_t fnv1a(std::span<const std::uint8_t> bytes, std::uint64_t h = 1469598103934665603ULL) {
  for (const std::uint8_t b : bytes) {
    h ^= b;
    h *= 1099511628211ULL;
  }
  return h;
}

std::uint64_t screen_hash(const ScreenView& v) {
  const std::array<std::uint8_t, 5> extra{v.mode, v.palette, v.background, v.cursor_row, v.cursor_column};
  return fnv1a(extra, fnv1a(v.memory));
}

}  // namespace

// The rename stays within one directory, so the target name shows either its former content or the
// complete new file, never a part of it.
std::string write_new_file(const fs::path& dir, const std::string& name, std::span<const std::uint8_t> bytes) {
  const fs::path target = dir / name;
  // mkostemp creates the file with O_EXCL: nothing of that name, link or
  // file, is opened.
  std::string temp = (dir / ("." + name + "-XXXXXX")).string();
  UniqueFd fd(::mkostemp(temp.data(), O_CLOEXEC));
  if (!fd) return "cannot create " + target.string() + ": " + error_text(errno);
  int error = 0;
  if (!write_all(fd.get(), bytes)) error = errno;
  // Closing can also report a failed write, so it is checked before the rename; an earlier error
  // is kept, being the first cause.
  if (!fd.close() && error == 0) error = errno;
  if (error == 0 && ::rename(temp.c_str(), target.c_str()) != 0) error = errno;
  if (error == 0) return {};
  ::unlink(temp.c_str());
  return "cannot write " + target.string() + ": " + error_text(error);
}

Recorder::Recorder(std::string program_name, std::optional<fs::path> capture_dir)
    : program_name_(std::move(program_name)), capture_dir_(std::move(capture_dir)) {
  if (capture_dir_) {
    std::error_code ec;
    // A failure is not reported here: the folder is then missing at the first capture, whose write
    // error stops the captures.
    fs::create_directories(*capture_dir_, ec);
  }
}

// ---- Captures ------------------------------------------------------------

void Recorder::screen_polled(const ScreenView& screen) {
  if (!capturing()) return;
  const std::uint64_t h = screen_hash(screen);
  // An empty last_capture_ equals no hash, so the first screen polled is always captured.
  if (last_capture_ == h) return;
  last_capture_ = h;
  capture(screen);
}

void Recorder::last_screen(const ScreenView& screen) {
  // No hash is compared here, so the final screen gets its own picture even if the last poll
  // captured the same one.
  if (capturing()) capture(screen);
}

void Recorder::capture(const ScreenView& screen) {
  const RgbImage shown = render_screen(screen);
  const png::Image image{shown.width, shown.height, {}, shown.pixels};
  std::vector<std::uint8_t> bytes;
  if (const std::string error = png::encode(image, bytes); !error.empty()) return stop_captures(error);
  char number[32];
  // The count goes up before it is used, so the first file starts with "0001-". Four digits are a
  // minimum: capture 10000 starts with "10000-".
  std::snprintf(number, sizeof number, "%04llu-", static_cast<unsigned long long>(++captures_taken_));
  if (const std::string error = write_new_file(*capture_dir_, number + program_name_ + ".png", bytes); !error.empty())
    stop_captures(error);
}

void Recorder::stop_captures(const std::string& why) {
  say(program_name_, why + "; no more screen captures are taken");
  capture_dir_.reset();
}

// ---- Sound recording --------------------------------------------------------

void Recorder::start_recording(const fs::path& path) {
  UniqueFd fd(::open(path.c_str(), O_RDWR | O_CREAT | O_TRUNC | O_CLOEXEC, 0644));
  if (!fd) throw std::runtime_error("cannot create the sound recording " + path.string() + ": " + error_text(errno));
  wav_path_ = path;
  wav_ = std::make_unique<WavWriter>(std::move(fd), path.string(), 0);
  if (!wav_->error().empty()) stop_recording();
}

void Recorder::speaker(const SpeakerEvent& event) {
  if (wav_ && !wav_->add(event)) stop_recording();
}

void Recorder::time_passed(std::uint64_t now_ns) {
  if (wav_ && !wav_->advance(now_ns)) stop_recording();
}

void Recorder::flush_recording() {
  if (wav_ && !wav_->flush()) stop_recording();
}

void Recorder::stop_recording() {
  // The message belongs to the writer, so it must be said before the writer is destroyed.
  say(program_name_, wav_->error());
  wav_.reset();
  wav_path_.reset();
}

// ---- Programs ------------------------------------------------------------------

void Recorder::program_changed(std::string program_name) {
  program_name_ = std::move(program_name);
  // Forgetting the hash makes the next poll capture even an unchanged screen; captures_taken_ runs
  // on, so numbers are not used twice across programs.
  last_capture_.reset();
}

}  // namespace zub::platform
