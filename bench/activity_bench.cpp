// Measures the activities: wall time of a 20-problem lesson on the virtual
// clock (Blokkit and, for comparison, Gapzo and Tottle), and how long the
// same lesson lasts for the child.  In Gapzo the child asks for three digits
// with borrowing and types 1 in every column, so most answers are wrong and
// explained.  In Blokkit the child plays level 2 (two digits, carrying
// from the ones), types a wrong digit twice in each column (9 in the ones,
// whose digit is never 9 when they carry, and 1 in the tens, which are at
// least 3) and carries 1, so every column is hinted and explained and every
// problem shows its blocks; the child lets each explanation stand its time.
// In Tottle the child plays two rounds of ten sums of the make-ten level and
// types 1 at every step, letting each explanation stand: most steps are
// hinted and explained, most sums come back, and every one moves its dots.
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

std::string gapzo_keys() {
  std::string keys = "3y";
  for (int i = 0; i < kProblems; ++i) keys += i + 1 < kProblems ? "111<Space>" : "111<Esc>";
  return keys;
}

std::string blokkit_keys() {
  const std::string wait = "<wait 100>";
  std::string keys = "2<Space>";
  for (int i = 0; i < kProblems; ++i) {
    keys += "9" + wait + "9" + wait + "1" + wait + "1" + wait + "1" + wait;
    // At the end, Esc at the banner and at the offer of the missed problems.
    keys += i + 1 < kProblems ? "<Space>" : "<Esc><Esc>";
  }
  return keys;
}

// Two rounds of level 6, a 1 at a time, each after the explanation before
// it has stood its time; the 1s a round does not take, its banner lets pass.
std::string tottle_keys() {
  std::string answers;
  for (int i = 0; i < 120; ++i) answers += "1<wait 80>";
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
void measure(const fs::path& dir, const char* program, const char* name, const char* lesson_kind,
             const std::string& keys) {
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
              name, kProblems, lesson_kind, wall, emulated);
}

}  // namespace

int main() {
  try {
    const zub::test_support::TempDir game;
    game.write("out.dat", "Ann\r\nLee\r\n0\r\n");
    measure<zub::blokkit::Activity>(game.path(), "add", "Blokkit", "2 digits, carrying, every digit missed twice",
                                    blokkit_keys());
    measure<zub::gapz::Activity>(game.path(), "gapz", "Gapzo", "3 digits, borrowing", gapzo_keys());
    measure<zub::tottle::Activity>(game.path(), "bonus", "Tottle", "make ten, two rounds", tottle_keys());
  } catch (const std::exception& e) {
    std::fprintf(stderr, "activity_bench: %s\n", e.what());
    return 1;
  }
  return 0;
}
