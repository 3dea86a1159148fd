// The PC speaker as sound samples: a square wave from the speaker's on/off
// and frequency changes, rendered band-limited so that high notes do not
// alias, with short fades at note starts and ends so that they do not click.
// The window back end plays its output; the recorder writes it to the WAV
// file of ZUB_AUDIO_OUT, whatever the back end.
#pragma once

#include <array>
#include <cstdint>
#include <deque>
#include <vector>

#include "zub/platform/host.h"

namespace zub::platform {

class SpeakerSynth {
 public:
  explicit SpeakerSynth(int sample_rate);

  // A speaker change.  Events come in time order; one for a time that was
  // already rendered takes effect at the next sample rendered.
  void add(const SpeakerEvent& e);

  // Renders the samples for emulated time [rendered_ns(), until_ns) and
  // appends them to out (mono, signed 16-bit).  Sample n of the whole output
  // stands for emulated time n / sample_rate; the picture of the signal is
  // late by kLatencySamples samples (a third of a millisecond at 48 kHz),
  // the look-ahead the band-limited edges need.
  void render(std::uint64_t until_ns, std::vector<std::int16_t>& out);

  // Moves on to emulated time until_ns without producing its samples, when
  // they would all be silence (no note, no fade, nothing due before then);
  // false, and nothing done, otherwise.  A back end that was not listening
  // for a while catches up with it at once.
  bool skip_silence(std::uint64_t until_ns);

  // Emulated time up to which samples have been rendered.
  std::uint64_t rendered_ns() const;
  int sample_rate() const { return sample_rate_; }

  // Peak amplitude of the square wave in 16-bit sample units.
  static constexpr double kAmplitude = 0.2 * 32767.0;
  // Length of the fade at a note's start and end.
  static constexpr double kFadeSeconds = 0.002;
  // Half the width of a band-limited edge, in samples.
  static constexpr int kHalfWidth = 16;
  static constexpr int kLatencySamples = kHalfWidth;
  // Tones above this fraction of the sample rate are not rendered (they are
  // beyond hearing at the usual rates and could only alias).
  static constexpr double kHighestToneFraction = 0.4;

 private:
  static constexpr int kPhases = 64;  // table steps per sample
  static constexpr int kRing = 2 * kHalfWidth;

  // One generation step: the signal at sample index n_ (events due by
  // then applied first), edges spread over the neighbouring samples.
  void step();
  void apply_due_events();
  void add_edge(double before_n, double height);
  double& slot(std::int64_t index);
  std::uint64_t sample_of(std::uint64_t time_ns) const;

  int sample_rate_;
  double fade_per_sample_;
  // Band-limited step response at x = -kHalfWidth + i / kPhases samples.
  std::vector<double> step_;
  std::deque<SpeakerEvent> pending_;

  // Oscillator state.
  bool on_ = false;          // the speaker is asked to sound
  double increment_ = 0.0;   // cycles per sample
  double phase_ = 0.0;       // 0 <= phase < 1; high half first
  double fade_ = 0.0;        // 0 (silent) .. 1 (full), linear
  bool high_ = true;         // the square wave's current half

  std::int64_t n_ = 0;                 // next sample index to generate
  std::array<double, kRing> ring_{};   // samples n_-kHalfWidth .. n_+kHalfWidth-1
};

}  // namespace zub::platform
