// Measures what the virtual PC costs while the program waits, and how well
// it keeps time:
//   1. CPU time per second of real-time waiting, for the three kinds of
//      wait the programs do (ticks, key polls, busy loops);
//   2. the tick rate over 5 s of real time, against 1193182 / 65536 Hz;
//   3. the wall time of 1,000,000 ticks on the virtual clock.
#include <sys/resource.h>

#include <chrono>
#include <cstdio>
#include <string>

#include "zub/platform/pc.h"

namespace {

using zub::platform::Options;
using zub::platform::Pc;
using Wall = std::chrono::steady_clock;

double cpu_seconds() {
  rusage u{};
  getrusage(RUSAGE_SELF, &u);
  return static_cast<double>(u.ru_utime.tv_sec + u.ru_stime.tv_sec) +
         static_cast<double>(u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e6;
}

Options real_clock() {
  Options o = Options::headless_virtual();
  o.clock = zub::platform::ClockKind::real_clock;
  return o;
}

template <typename Wait>
void measure_wait(const char* what, Options options, Wait wait) {
  Pc pc(options, "bench");
  const double cpu0 = cpu_seconds();
  const auto wall0 = Wall::now();
  wait(pc);
  const double wall = std::chrono::duration<double>(Wall::now() - wall0).count();
  const double cpu = cpu_seconds() - cpu0;
  std::printf("%-34s %6.2f s waited, %8.4f s CPU: %6.3f%% of one core\n", what, wall, cpu, 100.0 * cpu / wall);
}

}  // namespace

int main() {
  std::printf("CPU while waiting (real clock, headless):\n");
  measure_wait("tick waits (hook flag polled)", real_clock(), [](Pc& pc) {
    volatile bool flag = false;
    pc.set_tick_vector([&flag] { flag = true; });
    for (int n = 0; n < 55; ++n) {  // about 3 s
      flag = false;
      while (!flag) pc.idle();
    }
  });
  {
    Options o = real_clock();
    o.key_script = "<wait 55>x";
    measure_wait("key polls (nothing typed for 3 s)", o, [](Pc& pc) {
      while (!pc.key_ready()) {
      }
    });
  }
  measure_wait("busy loops (NOTE_DELAY units)", real_clock(), [](Pc& pc) {
    for (int unit = 0; unit < 1200; ++unit) pc.busy_loop(501);  // about 3 s
  });
  measure_wait("clock polls (3 s pause)", real_clock(), [](Pc& pc) {
    const double end = pc.seconds_since_midnight() + 3.0;
    while (pc.seconds_since_midnight() < end) {
    }
  });

  {
    Pc pc(real_clock(), "bench");
    long ticks = 0;
    pc.set_tick_vector([&ticks] { ++ticks; });
    const auto start = Wall::now();
    while (Wall::now() - start < std::chrono::seconds(5)) pc.idle();
    const double seconds = std::chrono::duration<double>(Wall::now() - start).count();
    const double rate = static_cast<double>(ticks) / seconds;
    std::printf("\nTick rate over %.2f s of real time: %ld ticks, %.4f Hz (expected %.4f Hz, off by %.3f%%)\n",
                seconds, ticks, rate, zub::platform::kTickHz,
                100.0 * (rate - zub::platform::kTickHz) / zub::platform::kTickHz);
  }

  {
    Pc pc(Options::headless_virtual(), "bench");
    long ticks = 0;
    pc.set_tick_vector([&ticks] { ++ticks; });
    const auto start = Wall::now();
    while (ticks < 1'000'000) pc.idle();
    const double seconds = std::chrono::duration<double>(Wall::now() - start).count();
    std::printf("\n1,000,000 virtual ticks (%.1f hours of PC time): %.3f s of wall time\n",
                1e6 / zub::platform::kTickHz / 3600.0, seconds);
  }
  return 0;
}
