// Recording the speaker into a WAV file (mono, 16-bit, 44100 Hz).  A child
// program continues the recording of its parent: the file is reopened and
// samples are appended where the parent stopped.
#pragma once

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <vector>

#include "zub/platform/host.h"
#include "zub/platform/speaker_synth.h"

namespace zub::platform {

class WavWriter {
 public:
  static constexpr int kSampleRate = 44100;
  // Opens the file; appends to it when it already holds our recording and
  // `append` is set, else starts it afresh.  Throws std::runtime_error.
  WavWriter(const std::filesystem::path& path, bool append);
  ~WavWriter();
  WavWriter(const WavWriter&) = delete;
  WavWriter& operator=(const WavWriter&) = delete;

  void add(const SpeakerEvent& event);
  // Renders and writes everything up to emulated time until_ns.
  void advance(std::uint64_t until_ns);
  // Writes the header with the final length; the file stays valid after it.
  void finish();

 private:
  struct Closer {
    void operator()(std::FILE* f) const { std::fclose(f); }
  };
  void write_header();

  std::unique_ptr<std::FILE, Closer> file_;
  std::uint64_t samples_ = 0;
  SpeakerSynth synth_;
  std::vector<std::int16_t> buffer_;
};

}  // namespace zub::platform
