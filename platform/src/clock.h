// Emulated time: the system timer's ticks with the user tick vector (1Ch),
// the BIOS time-of-day count, and the events that fall due as time passes.
//
// With the virtual clock, time moves only when the program waits and then
// jumps straight to the next event; with the real clock, emulated time
// follows the host's clock from the origin the visit started at.  A program
// started by another runs on the same clock with a tick vector of its own.
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>

#include "zub/platform/options.h"
#include "zub/platform/pc.h"

namespace zub::platform {

inline constexpr std::uint64_t kNever = ~std::uint64_t{0};

// What happens at set times besides the ticks (the speaker's background
// tune), and what follows time as it passes (the sound recording).
class TimedEvents {
 public:
  // Emulated time of the next event; kNever when there is none.
  virtual std::uint64_t next_event_ns() const = 0;
  // Runs the event due at next_event_ns().
  virtual void run_next_event() = 0;
  // Emulated time has reached now_ns.
  virtual void time_passed(std::uint64_t now_ns) = 0;

 protected:
  ~TimedEvents() = default;
};

class Clock {
 public:
  using Steady = std::chrono::steady_clock;

  // A clock that starts now, at the time of day `start_seconds` (virtual)
  // or at the host's time of day (real).
  Clock(ClockKind kind, std::uint32_t start_seconds);

  // What belongs to the program that runs: its tick vector and the time it
  // started at.
  struct Program {
    TickHandler tick_vector;
    std::uint64_t start_ns = 0;
  };
  // A program starts: it gets an empty tick vector of its own and its
  // start time; what the program that started it had is returned, to be
  // given back by end_program when it ends.
  Program start_program();
  void end_program(Program started_it);

  bool real() const { return real_; }
  std::uint64_t now_ns() const { return now_ns_; }
  std::uint64_t ticks() const { return ticks_; }
  std::uint64_t next_tick_ns() const;
  // Real time since the origin, and the real moment of an emulated time.
  std::uint64_t real_ns() const;
  Steady::time_point real_time_at(std::uint64_t emulated_ns) const;
  // Milliseconds since this program started.
  std::uint64_t program_ms() const { return (now_ns_ - program_start_ns_) / 1'000'000; }

  // Lets emulated time pass up to target_ns: every tick on the way calls the
  // tick vector and every event of `events` falls due, in time order.
  void advance_to(std::uint64_t target_ns, TimedEvents& events);

  const TickHandler& tick_vector() const { return tick_vector_; }
  void set_tick_vector(TickHandler handler) { tick_vector_ = std::move(handler); }

  // The time-of-day count as a polling program reads it: the third read in
  // a row of one value lets a tick pass first (idle() lets time pass).
  std::uint32_t read_time_of_day(const std::function<void()>& idle);

 private:
  std::uint32_t time_of_day() const;

  bool real_;
  Steady::time_point origin_;
  std::uint64_t now_ns_ = 0;
  std::uint64_t ticks_ = 0;     // ticks since the session began
  std::uint64_t tod_base_ = 0;  // time-of-day count when the session began
  std::uint64_t program_start_ns_ = 0;
  std::optional<std::uint32_t> last_tod_;
  int same_tod_reads_ = 0;  // reads in a row that gave last_tod_
  TickHandler tick_vector_ = [] {};
};

}  // namespace zub::platform
