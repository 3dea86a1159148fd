#include "zub/platform/speaker_synth.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <stdexcept>

namespace zub::platform {

namespace {

// Where the band-limited edge cuts off, as a fraction of the sample rate.
// Together with the window below, harmonics that would fold back into the
// audible range are suppressed by more than 70 dB.
constexpr double kCutoff = 0.45;

// Blackman window over [-half, half].
double window(double x, double half) {
  const double a = std::numbers::pi * x / half;
  return 0.42 + 0.5 * std::cos(a) + 0.08 * std::cos(2.0 * a);
}

// Windowed-sinc low-pass impulse response at x samples from its centre.
double impulse(double x, double half) {
  const double w = 2.0 * kCutoff;
  const double arg = std::numbers::pi * w * x;
  const double sinc = (x == 0.0) ? 1.0 : std::sin(arg) / arg;
  return w * sinc * window(x, half);
}

// Smooth shape of the fades: no corner where a fade begins or ends.
double fade_gain(double fade) { return fade * fade * (3.0 - 2.0 * fade); }

}  // namespace

SpeakerSynth::SpeakerSynth(int sample_rate)
    : sample_rate_(sample_rate),
      fade_per_sample_(1.0 / (kFadeSeconds * static_cast<double>(sample_rate))) {
  if (sample_rate < 8000) {
    throw std::invalid_argument("speaker sample rate below 8000 Hz");
  }
  // The step response of the low-pass filter: the running integral of its
  // impulse response, normalised to rise from 0 to 1.  Adding height times
  // (step response - ideal step) around an edge of the naive square wave
  // makes that edge band-limited.
  const int entries = 2 * kHalfWidth * kPhases + 1;
  constexpr int kSub = 16;  // integration steps per table step
  step_.assign(static_cast<std::size_t>(entries), 0.0);
  const double h = 1.0 / (kPhases * kSub);
  double sum = 0.0;
  for (int i = 1; i < entries; ++i) {
    const double x0 = -kHalfWidth + static_cast<double>(i - 1) / kPhases;
    for (int s = 0; s < kSub; ++s) {
      sum += impulse(x0 + (s + 0.5) * h, kHalfWidth) * h;
    }
    step_[static_cast<std::size_t>(i)] = sum;
  }
  for (double& v : step_) v /= sum;
}

void SpeakerSynth::add(const SpeakerEvent& e) { pending_.push_back(e); }

std::uint64_t SpeakerSynth::sample_of(std::uint64_t time_ns) const {
  return time_ns * static_cast<std::uint64_t>(sample_rate_) / 1'000'000'000ULL;
}

std::uint64_t SpeakerSynth::rendered_ns() const {
  return static_cast<std::uint64_t>(n_) * 1'000'000'000ULL /
         static_cast<std::uint64_t>(sample_rate_);
}

double& SpeakerSynth::slot(std::int64_t index) {
  const std::int64_t r = ((index % kRing) + kRing) % kRing;
  return ring_[static_cast<std::size_t>(r)];
}

void SpeakerSynth::add_edge(double before_n, double height) {
  // The edge lies before_n samples (0 <= before_n < 1) before sample n_.
  for (int k = -kHalfWidth; k < kHalfWidth; ++k) {
    const double pos = (static_cast<double>(k) + before_n + kHalfWidth) * kPhases;
    const auto i = static_cast<std::size_t>(pos);
    const double frac = pos - static_cast<double>(i);
    // The step response is smooth, so it interpolates well; the ideal
    // step's jump is taken exactly.
    const double band_limited = step_[i] + frac * (step_[i + 1] - step_[i]);
    const double ideal = k >= 0 ? 1.0 : 0.0;
    slot(n_ + k) += height * (band_limited - ideal);
  }
}

void SpeakerSynth::apply_due_events() {
  while (!pending_.empty() &&
         static_cast<std::int64_t>(sample_of(pending_.front().time_ns)) <= n_) {
    const SpeakerEvent e = pending_.front();
    pending_.pop_front();
    const bool was_on = on_;
    const double increment = e.frequency_hz / static_cast<double>(sample_rate_);
    // A tone beyond hearing is left out: it fades like a note's end.
    on_ = e.sounding && increment > 0.0 && increment < kHighestToneFraction;
    if (on_) {
      increment_ = increment;
      // The timer's output starts high when the gate opens.  A note that
      // follows while the previous one still fades keeps its phase, so the
      // two join without a step.
      if (!was_on && fade_ == 0.0) {
        phase_ = 0.0;
        high_ = true;
      }
    }
  }
}

void SpeakerSynth::step() {
  const bool running = fade_ > 0.0;
  const double gain = fade_gain(fade_);
  // The interval (n-1, n]: move the oscillator and place its edges.
  if (running) {
    phase_ += increment_;
    for (;;) {
      if (high_ && phase_ >= 0.5) {
        add_edge((phase_ - 0.5) / increment_, -2.0 * gain);
        high_ = false;
      } else if (!high_ && phase_ >= 1.0) {
        add_edge((phase_ - 1.0) / increment_, 2.0 * gain);
        high_ = true;
        phase_ -= 1.0;
      } else {
        break;
      }
    }
  }
  apply_due_events();
  fade_ = on_ ? std::min(1.0, fade_ + fade_per_sample_)
                  : std::max(0.0, fade_ - fade_per_sample_);
  slot(n_) += fade_gain(fade_) * (high_ ? 1.0 : -1.0);
}

bool SpeakerSynth::skip_silence(std::uint64_t until_ns) {
  const std::uint64_t rate = static_cast<std::uint64_t>(sample_rate_);
  const auto target = static_cast<std::int64_t>((until_ns * rate + 999'999'999ULL) / 1'000'000'000ULL);
  if (target <= n_) return true;
  if (on_ || fade_ > 0.0) return false;
  if (!pending_.empty() && static_cast<std::int64_t>(sample_of(pending_.front().time_ns)) < target) return false;
  for (const double v : ring_) {
    if (v != 0.0) return false;
  }
  n_ = target;
  return true;
}

void SpeakerSynth::render(std::uint64_t until_ns, std::vector<std::int16_t>& out) {
  const std::uint64_t rate = static_cast<std::uint64_t>(sample_rate_);
  const auto target =
      static_cast<std::int64_t>((until_ns * rate + 999'999'999ULL) / 1'000'000'000ULL);
  if (target > n_) out.reserve(out.size() + static_cast<std::size_t>(target - n_));
  while (n_ < target) {
    step();
    // Sample n_ - kHalfWidth has received all its edges.
    double& ready = slot(n_ - kHalfWidth);
    const double v = std::clamp(std::round(ready * kAmplitude), -32768.0, 32767.0);
    ready = 0.0;
    out.push_back(static_cast<std::int16_t>(v));
    ++n_;
  }
}

}  // namespace zub::platform
