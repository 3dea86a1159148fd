// Measures the launcher:
//   1. wall time of a whole scripted visit (intro, name entry, greeting,
//      menu, Quit, goodbye) on the virtual clock, and how long the same
//      visit lasts for the child;
//   2. with "real" as argument: CPU time spent during that visit on the
//      real clock (it then lasts as long as for the child, about 40 s).
// The picture files are taken from the game directory.
#include <sys/resource.h>

#include <chrono>
#include <cstdio>
#include <exception>
#include <filesystem>
#include <string>

#include "zub/launcher/launcher.h"
#include "zub/testing/temp_dir.h"

namespace {

namespace fs = std::filesystem;
using Wall = std::chrono::steady_clock;

double cpu_seconds() {
  rusage u{};
  getrusage(RUSAGE_SELF, &u);
  return static_cast<double>(u.ru_utime.tv_sec + u.ru_stime.tv_sec) +
         static_cast<double>(u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e6;
}

// One visit in `dir`; the emulated seconds it lasted.
double visit(const fs::path& dir, zub::platform::ClockKind clock) {
  zub::platform::Options options = zub::platform::Options::headless_virtual();
  options.directory = dir;
  options.clock = clock;
  options.key_script = "Ann<Enter>Lee<Enter>x<wait 20><Up><Enter>";
  zub::platform::Pc pc(options, "launcher");
  zub::launcher::Launcher launcher(pc);
  try {
    launcher.START_UP();
  } catch (const zub::platform::ProgramExit& e) {
    if (e.status != zub::launcher::kGoodbyeExitStatus) std::fprintf(stderr, "visit ended with status %d\n", e.status);
  }
  return static_cast<double>(pc.now_ns()) / 1e9;
}

void run(bool also_real_clock) {
  const zub::test_support::TempDir game;
  const fs::path& dir = game.path();
  for (const auto& entry : fs::directory_iterator(ZUB_GAME_DIR))
    if (entry.path().extension() == ".cpr") fs::copy_file(entry.path(), dir / entry.path().filename());

  constexpr int kVisits = 20;
  double emulated = 0;
  const auto wall0 = Wall::now();
  for (int i = 0; i < kVisits; ++i) emulated = visit(dir, zub::platform::ClockKind::virtual_clock);
  const double wall = std::chrono::duration<double>(Wall::now() - wall0).count();
  std::printf("virtual clock: a whole visit (Quit first) takes %.1f ms of wall time; it lasts %.1f s for the child\n",
              wall * 1000 / kVisits, emulated);

  if (also_real_clock) {
    const double cpu0 = cpu_seconds();
    const auto real0 = Wall::now();
    visit(dir, zub::platform::ClockKind::real_clock);
    const double real = std::chrono::duration<double>(Wall::now() - real0).count();
    const double cpu = cpu_seconds() - cpu0;
    std::printf("real clock: the visit took %.1f s and %.3f s of CPU (%.2f %%)\n", real, cpu, 100 * cpu / real);
  }
}

}  // namespace

int main(int argc, char** argv) {
  try {
    run(argc > 1 && std::string(argv[1]) == "real");
  } catch (const std::exception& e) {
    std::fprintf(stderr, "launcher_bench: %s\n", e.what());
    return 1;
  }
  return 0;
}
