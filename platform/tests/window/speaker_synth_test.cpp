// The speaker synthesiser: notes as the tone routines play them, rendered
// into a buffer and measured.
#include "zub/platform/speaker_synth.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <numbers>
#include <vector>

namespace zub::platform {
namespace {

constexpr int kRate = 48000;
constexpr double kPit = 1193180.0;
constexpr std::uint64_t kMs = 1'000'000;

double hz(int divisor) { return kPit / divisor; }

SpeakerEvent on(std::uint64_t t, int divisor) { return {t, true, hz(divisor)}; }
SpeakerEvent off(std::uint64_t t) { return {t, false, 0.0}; }

std::vector<std::int16_t> render_all(std::vector<SpeakerEvent> events, std::uint64_t until) {
  SpeakerSynth synth(kRate);
  for (const auto& e : events) synth.add(e);
  std::vector<std::int16_t> out;
  synth.render(until, out);
  return out;
}

std::size_t index_at(std::uint64_t t_ns) {
  return static_cast<std::size_t>(t_ns * kRate / 1'000'000'000ULL);
}

// Frequency from the rising zero crossings in [from, to), interpolated.
double measured_frequency(const std::vector<std::int16_t>& s, std::size_t from, std::size_t to) {
  double first = -1.0;
  double last = -1.0;
  int crossings = 0;
  for (std::size_t i = from + 1; i < to; ++i) {
    if (s[i - 1] < 0 && s[i] >= 0) {
      const double t = static_cast<double>(i - 1) +
                       static_cast<double>(-s[i - 1]) / static_cast<double>(s[i] - s[i - 1]);
      if (first < 0.0) first = t;
      last = t;
      ++crossings;
    }
  }
  if (crossings < 2) return 0.0;
  return (crossings - 1) * kRate / (last - first);
}

// Magnitude at frequency f over s[from, to) with a Hann window (Goertzel).
double magnitude(const std::vector<std::int16_t>& s, std::size_t from, std::size_t to, double f) {
  const double w = 2.0 * std::numbers::pi * f / kRate;
  const double coeff = 2.0 * std::cos(w);
  double s1 = 0.0;
  double s2 = 0.0;
  const double n = static_cast<double>(to - from);
  for (std::size_t i = from; i < to; ++i) {
    const double hann = 0.5 - 0.5 * std::cos(2.0 * std::numbers::pi * static_cast<double>(i - from) / n);
    const double s0 = hann * s[i] + coeff * s1 - s2;
    s2 = s1;
    s1 = s0;
  }
  return std::sqrt(s1 * s1 + s2 * s2 - coeff * s1 * s2) / n;
}

int peak(const std::vector<std::int16_t>& s, std::size_t from, std::size_t to) {
  int p = 0;
  for (std::size_t i = from; i < to && i < s.size(); ++i) p = std::max(p, std::abs(int{s[i]}));
  return p;
}

int largest_jump(const std::vector<std::int16_t>& s, std::size_t from, std::size_t to) {
  int j = 0;
  for (std::size_t i = std::max<std::size_t>(from, 1); i < to; ++i) {
    j = std::max(j, std::abs(int{s[i]} - int{s[i - 1]}));
  }
  return j;
}

// PLAY_NOTE (9, 4, 100): divisor 2711, 100 NOTE_DELAY units of 501 turns of
// 4990 ns (about 250 ms), then silence.
TEST(SpeakerSynth, PlayNoteSoundsA440ForItsLengthBetweenSilences) {
  const std::uint64_t start = 100 * kMs;
  const std::uint64_t length = 100ULL * 501 * 4990;
  const auto s = render_all({on(start, 2711), off(start + length)}, 600 * kMs);
  ASSERT_EQ(s.size(), index_at(600 * kMs));

  // Sounding span: first and last sample above half the peak amplitude.
  const int amp = peak(s, 0, s.size());
  std::size_t first = s.size();
  std::size_t last = 0;
  for (std::size_t i = 0; i < s.size(); ++i) {
    if (std::abs(int{s[i]}) > amp / 2) {
      first = std::min(first, i);
      last = i;
    }
  }
  const double latency_ms = 1000.0 * SpeakerSynth::kLatencySamples / kRate;
  EXPECT_NEAR(static_cast<double>(first) * 1000.0 / kRate, 100.0 + latency_ms, 1.5);
  EXPECT_NEAR(static_cast<double>(last - first) * 1000.0 / kRate, static_cast<double>(length) / 1e6, 2.5);

  const double f = measured_frequency(s, index_at(start + 20 * kMs), index_at(start + length - 20 * kMs));
  EXPECT_NEAR(f, kPit / 2711, 0.2);  // 440.13 Hz

  // Silence before the note and once its fade has ended.
  EXPECT_EQ(peak(s, 0, index_at(start)), 0);
  EXPECT_EQ(peak(s, index_at(start + length + 4 * kMs), s.size()), 0);

  // A comfortable level: well below full scale, clearly audible.
  EXPECT_GT(amp, 4000);
  EXPECT_LT(amp, 12000);
}

TEST(SpeakerSynth, NoteStartAndEndDoNotClick) {
  const std::uint64_t start = 50 * kMs;
  const std::uint64_t end = 150 * kMs;
  for (int divisor : {2711, 1809, 36488, 302}) {
    SCOPED_TRACE(divisor);
    const auto s = render_all({on(start, divisor), off(end)}, 200 * kMs);
    const int amp = peak(s, 0, s.size());
    const std::size_t lat = SpeakerSynth::kLatencySamples;
    // The first and last 0.25 ms of the sound move by small steps only.
    const std::size_t quarter_ms = kRate / 4000;
    const std::size_t on_at = index_at(start) + lat;
    const std::size_t fade_end = index_at(end) + lat + static_cast<std::size_t>(SpeakerSynth::kFadeSeconds * kRate);
    EXPECT_LT(largest_jump(s, on_at - lat, on_at + quarter_ms), amp / 20);
    EXPECT_LT(largest_jump(s, fade_end - quarter_ms, fade_end + lat), amp / 20);
  }
}

TEST(SpeakerSynth, HighNotesHaveNoAliasedTones) {
  // B of octave 7 (3951 Hz), the highest note of the table, and a sweep step.
  for (int divisor : {302, 150}) {
    SCOPED_TRACE(divisor);
    const double f = hz(divisor);
    const auto s = render_all({on(0, divisor)}, 600 * kMs);
    const std::size_t from = index_at(50 * kMs);
    const std::size_t to = index_at(550 * kMs);
    const double fundamental = magnitude(s, from, to, f);
    ASSERT_GT(fundamental, 1000.0);
    int checked = 0;
    for (int m = 3; m < 60; m += 2) {
      const double h = m * f;
      if (h < kRate / 2.0) continue;  // a true harmonic, passed on
      double alias = std::fmod(h, kRate);
      if (alias > kRate / 2.0) alias = kRate - alias;
      if (alias > 16000.0) continue;  // folds above the audible band
      // Far enough from every true harmonic to be told apart.
      bool near_harmonic = false;
      for (int k = 1; k * f < kRate / 2.0; k += 2) near_harmonic |= std::abs(k * f - alias) < 40.0;
      if (near_harmonic) continue;
      ++checked;
      // An aliased harmonic of a naive square would be 1/m of the
      // fundamental (-22 dB to -35 dB here); band-limited it must vanish.
      EXPECT_LT(magnitude(s, from, to, alias), fundamental * 1e-3) << "alias of harmonic " << m << " at " << alias;
    }
    EXPECT_GT(checked, 3);
  }
}

TEST(SpeakerSynth, NotesBackToBackJoinWithoutAGap) {
  // PLAY_NOTE after PLAY_NOTE: TONE_OFF and the next TONE_ON at the same time.
  const auto s = render_all({on(0, 2711), off(100 * kMs), on(100 * kMs, 1809), off(200 * kMs)}, 250 * kMs);
  const int amp = peak(s, 0, s.size());
  // Every 3 ms window across the join still holds a full-height wave.
  for (std::uint64_t t = 90; t < 110; ++t) {
    EXPECT_GT(peak(s, index_at(t * kMs), index_at((t + 3) * kMs)), amp * 9 / 10) << t << " ms";
  }
  EXPECT_NEAR(measured_frequency(s, index_at(110 * kMs), index_at(190 * kMs)), hz(1809), 0.3);
}

TEST(SpeakerSynth, RenderingInPiecesGivesTheSameSamples) {
  const std::vector<SpeakerEvent> events{on(3 * kMs, 2711), on(40 * kMs, 1000), off(77 * kMs), on(90 * kMs, 36488),
                                         off(150 * kMs)};
  const auto whole = render_all(events, 200 * kMs);
  SpeakerSynth synth(kRate);
  std::vector<std::int16_t> pieces;
  std::size_t next = 0;
  for (std::uint64_t t = 0; t <= 200 * kMs; t += 1'234'567) {
    // Events arrive as the emulated clock passes them, as a back end sees them.
    while (next < events.size() && events[next].time_ns <= t) synth.add(events[next++]);
    synth.render(t, pieces);
    EXPECT_GE(synth.rendered_ns(), t > 0 ? t - 1'000'000'000ULL / kRate : 0);
  }
  synth.render(200 * kMs, pieces);
  EXPECT_EQ(pieces, whole);
}

TEST(SpeakerSynth, SkippingSilenceLandsOnTheSameSamples) {
  const std::uint64_t start = 60ULL * 1000 * kMs;  // a minute into the session
  const auto whole = render_all({on(start + 5 * kMs, 2711), off(start + 50 * kMs)}, start + 100 * kMs);
  SpeakerSynth synth(kRate);
  ASSERT_TRUE(synth.skip_silence(start));
  EXPECT_EQ(synth.rendered_ns(), start);
  synth.add(on(start + 5 * kMs, 2711));
  EXPECT_FALSE(synth.skip_silence(start + 10 * kMs)) << "a note is due";
  std::vector<std::int16_t> tail;
  synth.render(start + 20 * kMs, tail);
  EXPECT_FALSE(synth.skip_silence(start + 30 * kMs)) << "the note sounds";
  synth.add(off(start + 50 * kMs));
  synth.render(start + 100 * kMs, tail);
  ASSERT_EQ(tail.size(), whole.size() - index_at(start));
  EXPECT_TRUE(std::equal(tail.begin(), tail.end(), whole.begin() + static_cast<std::ptrdiff_t>(index_at(start))));
  EXPECT_TRUE(synth.skip_silence(start + 200 * kMs)) << "the note and its fade are over";
}

TEST(SpeakerSynth, TonesBeyondHearingAndLateEventsStaySafe) {
  // Divisor 1 is 1.19 MHz: nothing audible, and no edges to render.
  auto s = render_all({on(0, 1), off(50 * kMs)}, 100 * kMs);
  EXPECT_EQ(peak(s, 0, s.size()), 0);
  // An event for a time already rendered takes effect at once.
  SpeakerSynth synth(kRate);
  std::vector<std::int16_t> out;
  synth.render(20 * kMs, out);
  synth.add(on(5 * kMs, 2711));
  synth.render(60 * kMs, out);
  EXPECT_EQ(peak(out, 0, index_at(20 * kMs)), 0);
  EXPECT_GT(peak(out, index_at(30 * kMs), out.size()), 4000);
}

}  // namespace
}  // namespace zub::platform
