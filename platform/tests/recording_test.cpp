// The speaker as the programs drive it (PIT channel 2 and port 61h, busy
// loops, background tunes), recorded through ZUB_AUDIO_OUT's WAV file.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <vector>

#include "zub/testing/temp_dir.h"
#include "zub/testing/wav_reader.h"
#include "zub/platform/pc.h"

namespace zub::platform {
namespace {

using namespace zub::test_support;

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
