#include "clock.h"

#include <algorithm>
#include <ctime>
#include <utility>

namespace zub::platform {
namespace {

constexpr double kTickNs = 1e9 / kTickHz;

std::uint64_t tick_time_ns(std::uint64_t tick) {
  return static_cast<std::uint64_t>(static_cast<double>(tick) * kTickNs);
}

// The number of ticks that have happened by emulated time now_ns.
std::uint64_t ticks_at(std::uint64_t now_ns) {
  auto k = static_cast<std::uint64_t>(static_cast<double>(now_ns) / kTickNs);
  while (k > 0 && tick_time_ns(k) > now_ns) --k;
  while (tick_time_ns(k + 1) <= now_ns) ++k;
  return k;
}

}  // namespace

Clock::Clock(ClockKind kind, std::uint32_t start_seconds)
    : real_(kind == ClockKind::real_clock), origin_(Steady::now()) {
  if (real_) {
    const std::time_t t = std::time(nullptr);
    std::tm local{};
    localtime_r(&t, &local);
    const double seconds = local.tm_hour * 3600.0 + local.tm_min * 60.0 + local.tm_sec;
    tod_base_ = static_cast<std::uint64_t>(seconds * kTickHz);
  } else {
    tod_base_ = static_cast<std::uint64_t>(start_seconds * kTickHz);
  }
  program_start_ns_ = now_ns_;
}

Clock::Program Clock::start_program() {
  if (real_) now_ns_ = std::max(now_ns_, real_ns());
  ticks_ = std::max(ticks_, ticks_at(now_ns_));
  Program started_it{std::exchange(tick_vector_, [] {}), program_start_ns_};
  program_start_ns_ = now_ns_;
  // The reads of the time of day are counted for each program anew.
  last_tod_.reset();
  same_tod_reads_ = 0;
  return started_it;
}

void Clock::end_program(Program started_it) {
  if (real_) now_ns_ = std::max(now_ns_, real_ns());
  ticks_ = std::max(ticks_, ticks_at(now_ns_));
  tick_vector_ = std::move(started_it.tick_vector);
  program_start_ns_ = started_it.start_ns;
  last_tod_.reset();
  same_tod_reads_ = 0;
}

std::uint64_t Clock::next_tick_ns() const { return tick_time_ns(ticks_ + 1); }

std::uint64_t Clock::real_ns() const {
  return static_cast<std::uint64_t>(
      std::chrono::duration_cast<std::chrono::nanoseconds>(Steady::now() - origin_).count());
}

Clock::Steady::time_point Clock::real_time_at(std::uint64_t emulated_ns) const {
  return origin_ + std::chrono::nanoseconds(emulated_ns);
}

void Clock::advance_to(std::uint64_t target_ns, TimedEvents& events) {
  for (;;) {
    const std::uint64_t next_tick = next_tick_ns();
    const std::uint64_t next_event = events.next_event_ns();
    const std::uint64_t next = std::min(next_tick, next_event);
    if (next > target_ns) break;
    now_ns_ = std::max(now_ns_, next);
    if (next_event <= next_tick) {
      events.run_next_event();
    } else {
      ++ticks_;
      // A copy: the handler may put another one on the vector.
      const TickHandler handler = tick_vector_;
      if (handler) handler();
    }
  }
  now_ns_ = std::max(now_ns_, target_ns);
  events.time_passed(now_ns_);
}

std::uint32_t Clock::time_of_day() const {
  return static_cast<std::uint32_t>((tod_base_ + ticks_) % kTicksPerDay);
}

std::uint32_t Clock::read_time_of_day(const std::function<void()>& idle) {
  std::uint32_t tod = time_of_day();
  // A program that polls the clock in a loop reads the same value again and
  // again; the third read in a row of one value waits for the next tick.
  // (Two are free, so that a wait which starts by reading the clock is not
  // made a tick longer by the read that ended the wait before it.)
  if (last_tod_ && *last_tod_ == tod && ++same_tod_reads_ >= 2) {
    const std::uint64_t before = ticks_;
    while (ticks_ == before) idle();
    tod = time_of_day();
  }
  if (!last_tod_ || *last_tod_ != tod) same_tod_reads_ = 0;
  last_tod_ = tod;
  return tod;
}

}  // namespace zub::platform
