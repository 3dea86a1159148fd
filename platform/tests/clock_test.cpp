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
  explicit Events(std::vector<std::uint64_t> times) : times_(std::move(times)) {}
  std::uint64_t next_event_ns() const override { return next_ < times_.size() ? times_[next_] : kNever; }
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
  Events events({tick1 / 2, tick1, tick1 + 1});
  clock.set_tick_vector([&] { events.log += "t"; });
  clock.advance_to(tick1 + tick1 / 2, events);
  EXPECT_EQ(events.log, "e0e1te2");
  EXPECT_EQ(events.passed, tick1 + tick1 / 2);
  EXPECT_EQ(clock.ticks(), 1u);
}

TEST(Clock, TicksWhileAStartedProgramRanReachTheCountButNotTheHook) {
  Clock clock(ClockKind::virtual_clock, 0);
  Events none({});
  int hooked = 0;
  clock.set_tick_vector([&] { ++hooked; });
  clock.advance_to(1'000'000'000, none);
  const int before = hooked;
  const std::uint32_t tod = clock.read_time_of_day([] {});
  clock.after_child(11'000'000'000);
  EXPECT_EQ(hooked, before);
  EXPECT_EQ(clock.now_ns(), 11'000'000'000u);
  EXPECT_NEAR(clock.read_time_of_day([] {}) - tod, 10 * kTickHz, 1.0);
}

}  // namespace
}  // namespace zub::platform
