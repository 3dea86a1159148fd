// The speaker as the programs drive it (PIT channel 2 and port 61h, busy
// loops, background tunes), recorded through ZUB_AUDIO_OUT's WAV file.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <vector>

#include "temp_dir.h"
#include "zub/platform/pc.h"

namespace zub::platform {
namespace {

struct Wav {
  int rate = 0;
  std::vector<std::int16_t> samples;
};

Wav read_wav(const std::string& bytes) {
  Wav w;
  if (bytes.size() < 44 || bytes.compare(0, 4, "RIFF") != 0 || bytes.compare(8, 4, "WAVE") != 0) return w;
  auto u32 = [&](std::size_t at) {
    return static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[at]) |
                                      (static_cast<unsigned char>(bytes[at + 1]) << 8) |
                                      (static_cast<unsigned char>(bytes[at + 2]) << 16)) |
           (static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[at + 3])) << 24);
  };
  w.rate = static_cast<int>(u32(24));
  const std::uint32_t data = u32(40);
  EXPECT_EQ(data + 44, bytes.size()) << "the header tells the true length";
  for (std::size_t i = 44; i + 1 < bytes.size(); i += 2)
    w.samples.push_back(static_cast<std::int16_t>(static_cast<unsigned char>(bytes[i]) |
                                                  (static_cast<unsigned char>(bytes[i + 1]) << 8)));
  return w;
}

// The stretches where the recording is not silent: (first, last) samples.
std::vector<std::pair<std::size_t, std::size_t>> sounding_spans(const Wav& w) {
  std::vector<std::pair<std::size_t, std::size_t>> spans;
  const std::size_t gap = static_cast<std::size_t>(w.rate / 200);  // 5 ms of quiet ends a span
  std::size_t quiet = gap;
  for (std::size_t i = 0; i < w.samples.size(); ++i) {
    if (std::abs(w.samples[i]) > 500) {
      if (quiet >= gap) spans.push_back({i, i});
      spans.back().second = i;
      quiet = 0;
    } else {
      ++quiet;
    }
  }
  return spans;
}

double frequency(const Wav& w, std::size_t first, std::size_t last) {
  int crossings = 0;
  std::size_t a = 0, b = 0;
  for (std::size_t i = first + 1; i <= last; ++i)
    if (w.samples[i - 1] < 0 && w.samples[i] >= 0) {
      if (crossings == 0) a = i;
      b = i;
      ++crossings;
    }
  return crossings < 2 ? 0.0 : (crossings - 1) * static_cast<double>(w.rate) / static_cast<double>(b - a);
}

void tone_on(Pc& pc, std::uint16_t divisor) {
  pc.out_port(0x43, 0xB6);
  pc.out_port(0x42, static_cast<std::uint8_t>(divisor & 0xFF));
  pc.out_port(0x42, static_cast<std::uint8_t>(divisor >> 8));
  pc.out_port(0x61, static_cast<std::uint8_t>(pc.in_port(0x61) | 3));
}

void tone_off(Pc& pc) { pc.out_port(0x61, static_cast<std::uint8_t>(pc.in_port(0x61) & 0xFC)); }

TEST(Recording, APlayedNoteHasItsFrequencyAndItsBusyLoopLength) {
  TempDir dir;
  Options o = Options::headless_virtual();
  o.audio_out = dir.path() / "speaker.wav";
  {
    Pc pc(o, "test");
    pc.busy_loop(501 * 20);
    tone_on(pc, 2711);         // A of octave 4
    pc.busy_loop(501 * 40);    // NOTE_DELAY(40): 100 ms
    tone_off(pc);
    pc.busy_loop(501 * 20);
    tone_on(pc, 1809);         // E of octave 5
    pc.busy_loop(501 * 50);
    tone_off(pc);
    pc.busy_loop(501 * 20);
    EXPECT_THROW(pc.exit(0), ProgramExit);
  }
  const Wav w = read_wav(dir.read("speaker.wav"));
  ASSERT_GT(w.rate, 0);
  const auto spans = sounding_spans(w);
  ASSERT_EQ(spans.size(), 2u);
  const double ms0 = 1000.0 * static_cast<double>(spans[0].second - spans[0].first) / w.rate;
  const double ms1 = 1000.0 * static_cast<double>(spans[1].second - spans[1].first) / w.rate;
  EXPECT_NEAR(ms0, 100.0, 3.0);
  EXPECT_NEAR(ms1, 125.0, 3.0);
  EXPECT_NEAR(frequency(w, spans[0].first, spans[0].second), 1193180.0 / 2711, 2.0);
  EXPECT_NEAR(frequency(w, spans[1].first, spans[1].second), 1193180.0 / 1809, 2.0);
  EXPECT_NEAR(1000.0 * static_cast<double>(spans[0].first) / w.rate, 50.0, 3.0) << "starts after 20 units";
}

TEST(Recording, ABackgroundTunePlaysWhileTheProgramGoesOn) {
  TempDir dir;
  Options o = Options::headless_virtual();
  o.audio_out = dir.path() / "tune.wav";
  {
    Pc pc(o, "test");
    const std::uint64_t start = pc.now_ns();
    pc.play_background({{58'000'000, 5119}, {8'000'000, 0}, {58'000'000, 3835}, {8'000'000, 0}});
    EXPECT_EQ(pc.now_ns(), start) << "the call returns at once";
    for (int i = 0; i < 10; ++i) pc.idle();  // about half a second passes
    EXPECT_THROW(pc.exit(0), ProgramExit);
  }
  const Wav w = read_wav(dir.read("tune.wav"));
  const auto spans = sounding_spans(w);
  ASSERT_EQ(spans.size(), 2u);
  EXPECT_NEAR(frequency(w, spans[0].first, spans[0].second), 1193180.0 / 5119, 2.0);
  EXPECT_NEAR(frequency(w, spans[1].first, spans[1].second), 1193180.0 / 3835, 2.0);
  EXPECT_NEAR(1000.0 * static_cast<double>(spans[1].first - spans[0].first) / w.rate, 66.0, 2.0);
}

}  // namespace
}  // namespace zub::platform
