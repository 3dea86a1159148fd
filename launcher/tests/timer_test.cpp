// The tick hook, WAIT_TICKS and the speaker tones.
#include <cmath>

#include "harness.h"

namespace zub::launcher::testing {
namespace {

constexpr double kTickNs = 1e9 / platform::kTickHz;

// The divisor of a sounding speaker event.
int divisor_of(const platform::SpeakerEvent& e) {
  return static_cast<int>(std::lround(platform::kPitClockHz / e.frequency_hz));
}

TEST(TickHook, ChainsToThePreviousHandlerAndRestoresItOnce) {
  LauncherRun run;
  int earlier_ticks = 0;
  run.pc->set_tick_vector([&] { ++earlier_ticks; });
  Launcher& l = *run.launcher;

  l.TIMER_ON();
  l.TIMER_ON();  // the second call must not save the hook as "previous"
  EXPECT_TRUE(l.hook_installed());
  l.WAIT_TICKS(5);
  EXPECT_EQ(earlier_ticks, 5) << "every tick reaches the handler that was there before";

  l.TIMER_OFF();
  EXPECT_FALSE(l.hook_installed());
  // The vector now holds the earlier handler itself.
  run.pc->get_tick_vector()();
  EXPECT_EQ(earlier_ticks, 6);

  // A second TIMER_OFF changes nothing, even when someone else hooked since.
  int later_ticks = 0;
  run.pc->set_tick_vector([&] { ++later_ticks; });
  l.TIMER_OFF();
  run.pc->get_tick_vector()();
  EXPECT_EQ(later_ticks, 1);
  EXPECT_EQ(earlier_ticks, 6);
}

TEST(WaitTicks, ReturnsAtOnceWithoutTheHookOrForZero) {
  LauncherRun run;
  Launcher& l = *run.launcher;
  const std::uint64_t start = run.pc->now_ns();
  l.WAIT_TICKS(20);  // before TIMER_ON
  EXPECT_EQ(run.pc->now_ns(), start);
  l.TIMER_ON();
  l.WAIT_TICKS(0);
  l.WAIT_TICKS(-3);
  EXPECT_EQ(run.pc->now_ns(), start);
  l.TIMER_OFF();
  l.WAIT_TICKS(20);  // after TIMER_OFF
  EXPECT_EQ(run.pc->now_ns(), start);
}

TEST(WaitTicks, EndsAtTheCountthTickBoundary) {
  LauncherRun run;
  Launcher& l = *run.launcher;
  l.TIMER_ON();
  for (const std::int16_t n : std::array<std::int16_t, 4>{1, 2, 9, 68}) {
    // Start part-way into a tick period.
    run.pc->busy_loop(3000);
    const std::uint64_t start = run.pc->now_ns();
    l.WAIT_TICKS(n);
    const double waited = static_cast<double>(run.pc->now_ns() - start);
    EXPECT_GT(waited, (n - 1) * kTickNs) << n;
    EXPECT_LE(waited, n * kTickNs + 1) << n;
    // It ends on a tick boundary.
    const double phase = std::fmod(static_cast<double>(run.pc->now_ns()), kTickNs);
    EXPECT_TRUE(phase < 1.0 || kTickNs - phase < 1.0) << n;
  }
}

TEST(PlayNote, ProgramsTheDivisorsOfTheNoteTable) {
  struct Case {
    std::int16_t note, octave;
    int divisor;
  };
  const Case cases[] = {{A, 4, 2711}, {E, 5, 1809}, {C, 1, 36488}, {C_SHARP, 1, 34435}, {D, 1, 32502},
                        {D_SHARP, 1, 30680}};
  for (const Case& c : cases) {
    LauncherRun run;
    EXPECT_EQ(Launcher::note_divisor(c.note, c.octave), c.divisor);
    const std::uint64_t start = run.pc->now_ns();
    run.launcher->PLAY_NOTE(c.note, c.octave, 10);
    const auto& events = run.host->speaker_events;
    ASSERT_EQ(events.size(), 2u);
    EXPECT_TRUE(events[0].sounding);
    EXPECT_EQ(divisor_of(events[0]), c.divisor);
    EXPECT_FALSE(events[1].sounding);
    // Ten NOTE_DELAY units of 501 loop turns each.
    EXPECT_EQ(events[1].time_ns - events[0].time_ns, 10 * 501 * platform::kBusyTurnNs);
    EXPECT_EQ(events[0].time_ns, start);
    EXPECT_EQ(run.pc->in_port(0x61) & 3, 0) << "speaker off after the note";
  }
}

TEST(NoteTable, EqualTemperedFromA440) {
  EXPECT_FLOAT_EQ(NOTE_TABLE[0], 16.35f);
  EXPECT_FLOAT_EQ(NOTE_TABLE[3], 19.45f);
  EXPECT_FLOAT_EQ(NOTE_TABLE[4 * 12 + 9], 440.0f);
  EXPECT_FLOAT_EQ(NOTE_TABLE[4 * 12 + 0], 261.63f);
  EXPECT_FLOAT_EQ(NOTE_TABLE[95], 3951.07f);
  for (std::size_t n = 0; n < NOTE_TABLE.size(); ++n) {
    const double exact = 440.0 * std::pow(2.0, (static_cast<double>(n) - 57.0) / 12.0);
    EXPECT_NEAR(NOTE_TABLE[n], exact, 0.0051) << n;
  }
  // The two lowest notes need more than 16 bits: the longest count instead.
  EXPECT_EQ(Launcher::note_divisor(C, 0), 0);
  EXPECT_EQ(Launcher::note_divisor(D, 0), 65023);
}

TEST(Tones, PortsAndDelays) {
  LauncherRun run;
  Launcher& l = *run.launcher;
  l.TONE_ON(2711);
  EXPECT_EQ(run.pc->in_port(0x61) & 3, 3);
  l.TONE_OFF();
  EXPECT_EQ(run.pc->in_port(0x61) & 3, 0);

  std::uint64_t start = run.pc->now_ns();
  l.NOTE_DELAY(0);
  l.NOTE_DELAY(-5);
  EXPECT_EQ(run.pc->now_ns(), start);
  l.NOTE_DELAY(3);
  EXPECT_EQ(run.pc->now_ns() - start, 3 * 501 * platform::kBusyTurnNs);

  // A sweep: one tone per divisor, (length + 1) * 51 turns each, then silence.
  run.host->speaker_events.clear();
  start = run.pc->now_ns();
  l.TONE_SWEEP(1000, 1300, 100, 4);
  auto& events = run.host->speaker_events;
  ASSERT_EQ(events.size(), 5u);
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(divisor_of(events[static_cast<std::size_t>(i)]), 1000 + 100 * i);
    EXPECT_EQ(events[static_cast<std::size_t>(i)].time_ns, start + static_cast<std::uint64_t>(i) * 5 * 51 * platform::kBusyTurnNs);
  }
  EXPECT_FALSE(events[4].sounding);

  // Downwards with a negative step.
  events.clear();
  l.TONE_SWEEP(1300, 1000, -150, 0);
  ASSERT_EQ(events.size(), 4u);
  EXPECT_EQ(divisor_of(events[0]), 1300);
  EXPECT_EQ(divisor_of(events[1]), 1150);
  EXPECT_EQ(divisor_of(events[2]), 1000);

  // Step 0 with from < to plays nothing and silences the speaker.
  events.clear();
  l.TONE_ON(3000);
  events.clear();
  l.TONE_SWEEP(1000, 2000, 0, 3);
  ASSERT_EQ(events.size(), 1u);
  EXPECT_FALSE(events[0].sounding);
  // Step 0 with from >= to would never end: it plays from once.
  events.clear();
  l.TONE_SWEEP(2000, 1000, 0, 3);
  ASSERT_EQ(events.size(), 2u);
  EXPECT_EQ(divisor_of(events[0]), 2000);
  EXPECT_FALSE(events[1].sounding);
}

}  // namespace
}  // namespace zub::launcher::testing
