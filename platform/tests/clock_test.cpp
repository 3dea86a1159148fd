// Emulated time: ticks and timed events in time order, and the time a
// started program spent.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "clock.h"

namespace zub::platform {
namespace {

// Events at given times, noted with the ticks between them.
class Events final : public TimedEvents {
 public:
  // The times are handed out in the order given and are not sorted here, so a test lists them
  // ascending.
  explicit Events(std::vector<std::uint64_t> times) : times_(std::move(times)) {}
  // Once the list is used up, or when it was empty from the start as in `none`, no event is ever
  // due.
  std::uint64_t next_event_ns() const override { return next_ < times_.size() ? times_[next_] : kNever; }
  // Notes the event's index and steps past it in one go; without the step the same event would
  // stay due.
  void run_next_event() override { log += "e" + std::to_string(next_++); }
  void time_passed(std::uint64_t now_ns) override { passed = now_ns; }

  std::string log;
  std::uint64_t passed = 0;

 private:
  std::vector<std::uint64_t> times_;
  std::size_t next_ = 0;
};

TEST(Clock, TicksAndEventsComeInTimeOrderAnEventBeforeATickOfTheSameTime) {
  Clock clock(ClockKind::virtual_clock, 0);
  const std::uint64_t tick1 = clock.next_tick_ns();
  // One event halfway to the first tick, one at the very time of the tick and one a nanosecond
  // after it.
  Events events({tick1 / 2, tick1, tick1 + 1});
  clock.set_tick_vector([&] { events.log += "t"; });
  // One and a half tick periods: the first tick falls inside, the second does not, so a single "t"
  // is expected.
  clock.advance_to(tick1 + tick1 / 2, events);
  EXPECT_EQ(events.log, "e0e1te2");
  EXPECT_EQ(events.passed, tick1 + tick1 / 2);
  EXPECT_EQ(clock.ticks(), 1u);
}

TEST(Clock, AStartedProgramHasATickVectorOfItsOwnAndTheTicksReachTheCount) {
  Clock clock(ClockKind::virtual_clock, 0);
  Events none({});
  int parent_hook = 0;
  int child_hook = 0;
  clock.set_tick_vector([&] { ++parent_hook; });
  clock.advance_to(1'000'000'000, none);
  const int before = parent_hook;
  const std::uint32_t tod = clock.read_time_of_day([] {});

  // The returned value has to be kept and moved into end_program, which brings the first program's
  // hook and time back.
  Clock::Program started_it = clock.start_program();
  EXPECT_EQ(clock.program_ms(), 0u) << "the started program's time starts now";
  // Must be callable before the started program sets a hook, and must not be the first program's,
  // or parent_hook would differ from `before` below.
  clock.tick_vector()();  // an empty one
  clock.set_tick_vector([&] { ++child_hook; });
  // From 1 s to 11 s, so the started program runs for ten seconds.
  clock.advance_to(11'000'000'000, none);
  clock.end_program(std::move(started_it));

  EXPECT_EQ(parent_hook, before) << "the ticks of the started program went to its own hook";
  // One tick of tolerance, as the ten seconds need not begin or end on a tick.
  EXPECT_NEAR(child_hook, 10 * kTickHz, 1.0);
  EXPECT_NEAR(clock.read_time_of_day([] {}) - tod, 10 * kTickHz, 1.0) << "and reached the count";
  // 1 s before the start plus the 10 s of the started program.
  EXPECT_EQ(clock.program_ms(), 11'000u) << "the first program's time goes on";
  clock.advance_to(12'000'000'000, none);
  EXPECT_NEAR(parent_hook - before, kTickHz, 1.0) << "its hook is back";
}

}  // namespace
}  // namespace zub::platform
