// The speaker recorded into a WAV file (mono, 16-bit, 44100 Hz).
//
// Samples are written in blocks, and after each block the header is
// written again with the length written so far: the file is a whole,
// valid recording at every moment, also after a crash.  A started program
// continues the recording of its parent in the same open file.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "posix_file.h"
#include "zub/platform/host.h"
#include "zub/platform/speaker_synth.h"

namespace zub::platform {

class WavWriter {
 public:
  static constexpr int kSampleRate = 44100;
  static constexpr std::uint64_t kHeaderBytes = 44;
  // The most sample bytes the 32-bit lengths of a WAV header can describe.
  static constexpr std::uint64_t kMaxDataBytes = (0xFFFFFFFFull - 36) & ~1ull;

  // Records into `file`, which holds `samples` samples already (0: a new
  // file, whose header is written now).  `name` names it in messages;
  // max_data_bytes is the limit on the samples (lower in tests).
  WavWriter(UniqueFd file, std::string name, std::uint64_t samples,
            std::uint64_t max_data_bytes = kMaxDataBytes);
  WavWriter(const WavWriter&) = delete;
  WavWriter& operator=(const WavWriter&) = delete;

  // A speaker change, and emulated time passing: samples are rendered and
  // written.  False once the recording has stopped (see error()).
  bool add(const SpeakerEvent& event);
  bool advance(std::uint64_t until_ns);
  // Writes what is held back and the header.
  bool flush();
  // The recording went on elsewhere (a started program) and now holds
  // `samples`: continues from there.
  void continue_at(std::uint64_t samples);

  // Why the recording stopped, as one line; empty while it goes on.
  const std::string& error() const { return error_; }
  int fd() const { return file_.get(); }
  std::uint64_t samples() const { return samples_; }

 private:
  bool write_header();
  bool stop(std::string why);

  UniqueFd file_;
  std::string name_;
  std::uint64_t max_data_bytes_;
  std::uint64_t samples_ = 0;  // samples in the file, and in its header
  SpeakerSynth synth_;
  std::vector<std::int16_t> rendered_;
  std::vector<std::uint8_t> pending_;  // rendered samples not yet written
  std::string error_;
};

}  // namespace zub::platform
