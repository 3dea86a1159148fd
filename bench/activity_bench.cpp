// Measures the activities: wall time of a 20-problem lesson on the virtual
// clock (Blokkit and, for comparison, Gapzo), and how long the same lesson
// lasts for the child.  The child asks for three digits with carrying
// (borrowing) and types 1 in every column, so most answers are wrong and
// explained; Blokkit shows its blocks at every carry.
#include <chrono>
#include <cstdio>
#include <exception>
#include <filesystem>
#include <functional>
#include <string>

#include "zub/blokkit/activity.h"
#include "zub/gapz/activity.h"
#include "zub/testing/temp_dir.h"

namespace {

namespace fs = std::filesystem;
using Wall = std::chrono::steady_clock;

constexpr int kProblems = 20;

std::string lesson_keys() {
  std::string keys = "3y";
  for (int i = 0; i < kProblems; ++i) keys += i + 1 < kProblems ? "111<Space>" : "111<Esc>";
  return keys;
}

// One lesson of the activity A in `dir`; the emulated seconds it lasted.
template <class A>
double lesson(const fs::path& dir, const char* program) {
  zub::platform::Options options = zub::platform::Options::headless_virtual();
  options.directory = dir;
  options.key_script = lesson_keys();
  zub::platform::Pc pc(options, program);
  zub::runtime::Services services(pc);
  A activity(services);
  try {
    activity.START_ACTIVITY();
  } catch (const zub::platform::ProgramExit& e) {
    if (e.status != 0) std::fprintf(stderr, "%s: the lesson ended with status %d\n", program, e.status);
  }
  return static_cast<double>(pc.now_ns()) / 1e9;
}

template <class A>
void measure(const fs::path& dir, const char* program, const char* name) {
  constexpr int kRuns = 10;
  double emulated = 0;
  const auto wall0 = Wall::now();
  for (int i = 0; i < kRuns; ++i) emulated = lesson<A>(dir, program);
  const double wall = std::chrono::duration<double>(Wall::now() - wall0).count() / kRuns;
  std::printf("%s: a %d-problem lesson (3 digits, carrying) takes %.3f s of wall time on the virtual clock;"
              " it lasts %.0f s for the child\n",
              name, kProblems, wall, emulated);
}

}  // namespace

int main() {
  try {
    const zub::test_support::TempDir game;
    game.write("out.dat", "Ann\r\nLee\r\n0\r\n");
    measure<zub::blokkit::Activity>(game.path(), "add", "Blokkit");
    measure<zub::gapz::Activity>(game.path(), "gapz", "Gapzo");
  } catch (const std::exception& e) {
    std::fprintf(stderr, "activity_bench: %s\n", e.what());
    return 1;
  }
  return 0;
}
