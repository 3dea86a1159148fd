// Measures the activities: wall time of a 20-problem lesson on the virtual
// clock (Blokkit and, for comparison, Gapzo and Tottle), and how long the
// same lesson lasts for the child.  The child asks for three digits with
// carrying (borrowing) and types 1 in every column, so most answers are
// wrong and explained; Blokkit shows its blocks at every carry.  In Tottle
// the child plays two rounds of ten sums of the make-ten level and types 1
// at every step: most are explained, come back, and move their dots.
#include <chrono>
#include <cstdio>
#include <exception>
#include <filesystem>
#include <functional>
#include <string>

#include "zub/blokkit/activity.h"
#include "zub/gapz/activity.h"
#include "zub/tottle/activity.h"
#include "zub/testing/temp_dir.h"

namespace {

namespace fs = std::filesystem;
using Wall = std::chrono::steady_clock;

constexpr int kProblems = 20;

std::string column_lesson_keys() {
  std::string keys = "3y";
  for (int i = 0; i < kProblems; ++i) keys += i + 1 < kProblems ? "111<Space>" : "111<Esc>";
  return keys;
}

// Two rounds of level 6; the 1s a round does not take, its banner lets pass.
std::string tottle_lesson_keys() {
  const std::string answers(120, '1');
  return "6<Space>" + answers + "<Space>" + answers + "<Esc>";
}

// One lesson of the activity A in `dir`; the emulated seconds it lasted.
template <class A>
double lesson(const fs::path& dir, const char* program, const std::string& keys) {
  zub::platform::Options options = zub::platform::Options::headless_virtual();
  options.directory = dir;
  options.key_script = keys;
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
void measure(const fs::path& dir, const char* program, const char* name, const std::string& keys,
             const char* kind) {
  constexpr int kRuns = 10;
  double emulated = 0;
  const auto wall0 = Wall::now();
  for (int i = 0; i < kRuns; ++i) {
    fs::remove(dir / "progress.txt");  // every run at the same level
    emulated = lesson<A>(dir, program, keys);
  }
  const double wall = std::chrono::duration<double>(Wall::now() - wall0).count() / kRuns;
  std::printf("%s: a %d-problem lesson (%s) takes %.3f s of wall time on the virtual clock;"
              " it lasts %.0f s for the child\n",
              name, kProblems, kind, wall, emulated);
}

}  // namespace

int main() {
  try {
    const zub::test_support::TempDir game;
    game.write("out.dat", "Ann\r\nLee\r\n0\r\n");
    measure<zub::blokkit::Activity>(game.path(), "add", "Blokkit", column_lesson_keys(), "3 digits, carrying");
    measure<zub::gapz::Activity>(game.path(), "gapz", "Gapzo", column_lesson_keys(), "3 digits, borrowing");
    measure<zub::tottle::Activity>(game.path(), "bonus", "Tottle", tottle_lesson_keys(), "make ten, two rounds");
  } catch (const std::exception& e) {
    std::fprintf(stderr, "activity_bench: %s\n", e.what());
    return 1;
  }
  return 0;
}
