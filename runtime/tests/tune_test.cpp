// Tune strings: the notes' frequencies and timing, background play, and
// what reaches the speaker.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "fixture.h"
#include "zub/testing/wav_reader.h"
#include "zub/runtime/tune.h"

namespace zub::runtime {
namespace {

using test_support::exit_status_of;
using test_support::Machine;

// The clock and the segment durations both count nanoseconds, so this turns milliseconds into
// their unit.
constexpr std::uint64_t kMs = 1'000'000;

// The timer divisor for a tone: the PC timer's 1193180 Hz input clock divided by the frequency,
// rounded to nearest. For 440 Hz that is 2711.77, so 2712. The tests compare divisors exactly, so
// the rounding here has to agree with that of tune_segments.
std::uint16_t divisor(double hz) { return static_cast<std::uint16_t>(std::lround(1193180.0 / hz)); }

// Note 37 is the reference, and each step multiplies the frequency by the twelfth root of 2. Note
// 35 is two steps down, 261.63 / 2^(2/12) = 233.08, and note 49 is twelve steps up, which doubles
// it. Note 1 lies 36 steps, or three octaves, below, hence the division by 8.
TEST(Tune, NoteNumbersAreEqualTemperedSemitonesFromMiddleC) {
  EXPECT_NEAR(note_frequency(37), 261.63, 0.01);
  EXPECT_NEAR(note_frequency(35), 233.08, 0.01);
  EXPECT_NEAR(note_frequency(40), 311.13, 0.01);
  EXPECT_NEAR(note_frequency(45), 415.30, 0.01);
  EXPECT_NEAR(note_frequency(49), 2 * 261.63, 0.02);
  EXPECT_NEAR(note_frequency(1), 261.63 / 8, 0.01);
}

TEST(Tune, TheBannerChimeIsThreeShortNotes) {
  TuneState state;
  const auto segments = tune_segments(state, "mb L30 n35n40n45");
  // An assertion that ends the test, because the loop below indexes segments 0 to 5.
  ASSERT_EQ(segments.size(), 6u);
  const double notes[] = {233.08, 311.13, 415.30};
  std::uint64_t total = 0;
  // Sounding segments stand at even indices and their gaps at odd ones; divisor 0 marks silence.
  for (int i = 0; i < 3; ++i) {
    const auto& sound = segments[2 * static_cast<std::size_t>(i)];
    const auto& rest = segments[2 * static_cast<std::size_t>(i) + 1];
    EXPECT_EQ(sound.divisor, divisor(notes[i]));
    EXPECT_NEAR(static_cast<double>(sound.duration_ns), 58.333 * kMs, 0.01 * kMs) << "7/8 of 1/15 s";
    EXPECT_EQ(rest.divisor, 0);
    EXPECT_NEAR(static_cast<double>(rest.duration_ns), 8.333 * kMs, 0.01 * kMs) << "the last 1/8 silent";
    total += sound.duration_ns + rest.duration_ns;
  }
  EXPECT_NEAR(static_cast<double>(total), 200.0 * kMs, 0.01 * kMs);
  // The mode and the length are read back from the state, where parsing leaves them for the next
  // string.
  EXPECT_TRUE(state.background);
  EXPECT_EQ(state.length, 30);
}

TEST(Tune, LengthTempoArticulationOctaveAndRests) {
  struct Case {
    const char* commands;
    std::vector<platform::ToneSegment> segments;
  };
  const std::uint16_t c4 = divisor(261.6256);
  const std::uint16_t a4 = divisor(440.0);
  // Durations are compared to the nanosecond, and each note becomes a sounding part followed by a
  // silent one. A legato note and a rest give one segment only, with no empty gap after it. A dot
  // lengthens the whole note before the split: 750 ms becomes 656.25 ms of sound and 93.75 ms of
  // silence.
  const Case cases[] = {
      {"n37", {{437'500'000, c4}, {62'500'000, 0}}},                    // a quarter at 120: 0.5 s
      {"L8 n46", {{218'750'000, a4}, {31'250'000, 0}}},                  // an eighth
      {"T60 L4 n46", {{875'000'000, a4}, {125'000'000, 0}}},            // tempo 60
      {"ML n46", {{500'000'000, a4}}},                                   // legato: no gap
      {"MS n46", {{375'000'000, a4}, {125'000'000, 0}}},                // staccato: 3/4
      {"n0 P8", {{500'000'000, 0}, {250'000'000, 0}}},                  // rests
      {"O3 C", {{437'500'000, c4}, {62'500'000, 0}}},                   // octave 3 starts at middle C
      {"O1 > A8", {{218'750'000, divisor(220.0)}, {31'250'000, 0}}},   // A below middle C
      {"n46.", {{656'250'000, a4}, {93'750'000, 0}}},                   // dotted: half as long again
      {"o4 c#", {{437'500'000, divisor(554.365)}, {62'500'000, 0}}},
  };
  for (const Case& c : cases) {
    // A new state for each case, so that a tempo or mode set by one row can't change the next.
    TuneState state;
    const auto got = tune_segments(state, c.commands);
    SCOPED_TRACE(c.commands);
    ASSERT_EQ(got.size(), c.segments.size());
    for (std::size_t i = 0; i < got.size(); ++i) {
      EXPECT_EQ(got[i].duration_ns, c.segments[i].duration_ns) << i;
      EXPECT_EQ(got[i].divisor, c.segments[i].divisor) << i;
    }
  }
}

TEST(Tune, SettingsCarryOverToTheNextString) {
  TuneState state;
  // Only the effect on the state matters here, so the segments are dropped. At T150 a quarter
  // takes 0.4 s and a whole note 1.6 s.
  tune_segments(state, "mb L30 T150");
  const auto next = tune_segments(state, "n37");
  ASSERT_EQ(next.size(), 2u);
  // The two parts must add up to the whole note cut down to full nanoseconds, so rounding may not
  // lose or add one between them.
  EXPECT_EQ(next[0].duration_ns + next[1].duration_ns, 53'333'333u);  // 1/30 of 1.6 s
}

TEST(Tune, BackgroundPlayReturnsAtOnceAndForegroundPlayWaits) {
  Machine m;
  const std::uint64_t start = m.pc.now_ns();
  m.s.play("mb L30 n35n40n45");
  EXPECT_EQ(m.pc.now_ns(), start) << "the program goes on at once";
  // The wait is what remains of the 200 ms chime plus a quarter note of 500 ms, so about 700 ms
  // after the start.
  m.s.play("mf L4 n37");
  // The foreground note queues behind the chime and the call waits for it.
  EXPECT_GE(m.pc.now_ns(), start + 700 * kMs);
  EXPECT_LT(m.pc.now_ns(), start + 800 * kMs);
}

// ---- What the speaker plays, through the recording --------------------

using zub::test_support::frequency;
using zub::test_support::read_wav;
using zub::test_support::sounding_spans;
using zub::test_support::Wav;

TEST(Tune, TheSpeakerPlaysTheChimeWhileTheProgramWaitsForAKey) {
  test_support::TempDir out;
  {
    Machine m([&](platform::Options& o) { o.audio_out = out.path() / "chime.wav"; });
    m.s.play("mb L30 n35n40n45");
    // The program polls the clock for half a second meanwhile.
    const double end = m.s.timer() + 0.5;
    // The empty loop ends only because timer() moves on from call to call. Half a second is longer
    // than the 200 ms chime, so all three notes fall within the recording.
    while (m.s.timer() < end) {
    }
    EXPECT_EQ(exit_status_of([&] { m.s.end(); }), 0);
  }
  // The machine went out of scope at the brace above, so the recording is read only after its
  // teardown.
  const Wav w = read_wav(out.read("chime.wav"));
  ASSERT_GT(w.rate, 0);
  const auto spans = sounding_spans(w, 4);
  // Three separate spans also prove that the gaps are silent; without them the notes would run
  // together.
  ASSERT_EQ(spans.size(), 3u);
  const double notes[] = {233.08, 311.13, 415.30};
  for (std::size_t i = 0; i < 3; ++i) {
    EXPECT_NEAR(frequency(w, spans[i].first, spans[i].second), notes[i], 1.5) << i;
    // Spans are pairs of sample positions, so dividing by the sample rate gives seconds.
    const double ms = 1000.0 * static_cast<double>(spans[i].second - spans[i].first) / w.rate;
    EXPECT_NEAR(ms, 58.3, 3.0) << i;
  }
  // From the start of the first note to that of the third are two slots of 66.667 ms, which checks
  // the length of the gaps too.
  EXPECT_NEAR(1000.0 * static_cast<double>(spans[2].first - spans[0].first) / w.rate, 133.3, 2.0);
}

// Positions count from 1 and point at the command letter, not at its number: in "L30 x1" the x is
// the fifth character. The message shows the command in upper case but quotes the string as it was
// given.
TEST(Tune, AMalformedStringStopsTheProgram) {
  struct Case {
    const char* commands;
    const char* message;
  };
  const Case cases[] = {
      {"mb L0 n35", "gapz: Illegal function call in PLAY (L 0 out of 1..64 at position 4 of \"mb L0 n35\")\n"},
      {"n85", "gapz: Illegal function call in PLAY (N 85 out of 0..84 at position 1 of \"n85\")\n"},
      {"L30 x1", "gapz: Illegal function call in PLAY (unknown command 'X' at position 5 of \"L30 x1\")\n"},
      {"mq", "gapz: Illegal function call in PLAY (unknown mode MQ at position 1 of \"mq\")\n"},
      {"n", "gapz: Illegal function call in PLAY (N without a number at position 1 of \"n\")\n"},
  };
  for (const Case& c : cases) {
    // Each case needs its own machine, since the error text is compared whole and the play call
    // ends the program.
    Machine m;
    EXPECT_EQ(exit_status_of([&] { m.s.play(c.commands); }), 5) << c.commands;
    EXPECT_EQ(m.errors.str(), c.message);
  }
}

}  // namespace
}  // namespace zub::runtime
