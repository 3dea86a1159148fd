// Measures the processor time the launcher uses in its window while the
// child only watches: during the intro, and at the menu while the highlight
// blinks.  The launcher runs for real (window back end, real clock) on a
// virtual X server (Xvfb), the same one the window tests start.
//
//   window_bench [menu seconds]
//
// The scenes' times are taken first from the same visit on the virtual
// clock; the real run is timed from its "Loading..." on standard output.
// The sound goes where SDL sends it by default (set SDL_AUDIODRIVER to
// choose); the figures count every thread of the launcher.
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "zub/launcher/launcher.h"
#include "zub/platform/host.h"
#include "zub/testing/process.h"
#include "zub/testing/temp_dir.h"
#include "zub/testing/x_display.h"

namespace {

namespace fs = std::filesystem;
using Wall = std::chrono::steady_clock;
using namespace std::chrono_literals;

// The visit: a name, then the greeting's key; the menu then waits.
constexpr const char* kKeys = "Ann<Enter>Lee<Enter>x";

// ---- The scenes' times on the virtual clock ---------------------------------

// Notes the emulated time at which each scene starts.
class SceneClock final : public zub::platform::Host {
 public:
  void present(const zub::platform::ScreenView&) override {}
  zub::platform::HostInput poll_input() override {
    if (launcher == nullptr || pc == nullptr) return {};
    const auto& log = launcher->scene_log();
    while (seen < log.size()) starts[log[seen++]] = static_cast<double>(pc->now_ns()) / 1e9;
    // The visit is far enough: end it as Ctrl-Break does.
    zub::platform::HostInput input;
    input.ctrl_break = starts.contains("MENU");
    return input;
  }
  void sleep_until(std::chrono::steady_clock::time_point) override {}

  const zub::launcher::Launcher* launcher = nullptr;
  const zub::platform::Pc* pc = nullptr;
  std::size_t seen = 0;
  std::map<std::string, double> starts;
};

std::map<std::string, double> scene_starts(const fs::path& dir) {
  zub::platform::Options options = zub::platform::Options::headless_virtual();
  options.directory = dir;
  options.key_script = kKeys;
  auto host = std::make_unique<SceneClock>();
  SceneClock* clock = host.get();
  zub::platform::Pc pc(options, "launcher", std::move(host));
  zub::launcher::Launcher launcher(pc);
  clock->launcher = &launcher;
  clock->pc = &pc;
  try {
    launcher.START_UP();
  } catch (const zub::platform::ProgramExit&) {
  }
  (void)clock->poll_input();
  return clock->starts;
}

// ---- Processes ----------------------------------------------------------------

using zub::test_support::Process;
using zub::test_support::TempDir;
using zub::test_support::XDisplay;

// Waits until the file holds `text`; false when it does not after `limit`.
bool wait_for_text(const fs::path& file, const std::string& text, std::chrono::milliseconds limit) {
  const auto give_up = Wall::now() + limit;
  for (;;) {
    std::ifstream in(file);
    const std::string seen((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (seen.find(text) != std::string::npos) return true;
    if (Wall::now() >= give_up) return false;
    std::this_thread::sleep_for(10ms);
  }
}

// Processor time of a process and all its threads so far, in seconds.
double cpu_seconds(pid_t pid) {
  std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
  std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // Fields after the command name, which is in parentheses: utime is the
  // 12th and stime the 13th of them.
  std::istringstream fields(text.substr(text.rfind(')') + 2));
  std::string field;
  double ticks = 0;
  for (int i = 1; i <= 13 && fields >> field; ++i)
    if (i >= 12) ticks += std::stod(field);
  return ticks / static_cast<double>(::sysconf(_SC_CLK_TCK));
}

void report(const char* what, pid_t pid, Wall::time_point from, Wall::time_point to, double goal) {
  std::this_thread::sleep_until(from);
  const double cpu0 = cpu_seconds(pid);
  std::this_thread::sleep_until(to);
  const double cpu = cpu_seconds(pid) - cpu0;
  const double wall = std::chrono::duration<double>(to - from).count();
  std::printf("%-22s %5.1f s: %6.3f s CPU, %5.2f %% of one core (goal below %.0f %%)\n", what, wall, cpu,
              100.0 * cpu / wall, goal);
  std::fflush(stdout);
}

}  // namespace

int main(int argc, char** argv) {
  const double menu_seconds = argc > 1 ? std::stod(argv[1]) : 20.0;
  const XDisplay& x = XDisplay::get();
  if (!x.available()) {
    std::fprintf(stderr, "window_bench: %s\n",
                 x.problem().empty() ? "Xvfb is not installed" : x.problem().c_str());
    return 1;
  }
  const TempDir game;
  const fs::path& dir = game.path();
  for (const auto& entry : fs::directory_iterator(ZUB_GAME_DIR))
    if (entry.path().extension() == ".cpr") fs::copy_file(entry.path(), dir / entry.path().filename());
  game.write("keys.txt", kKeys);

  const auto starts = scene_starts(dir);
  if (!starts.contains("INTRO") || !starts.contains("NAME_ENTRY") || !starts.contains("MENU")) {
    std::fprintf(stderr, "window_bench: the visit did not reach the menu\n");
    return 1;
  }
  const double intro_start = starts.at("INTRO");
  const double intro_end = starts.at("NAME_ENTRY");
  const double menu_start = starts.at("MENU");
  std::printf("scenes on the virtual clock: intro %.1f-%.1f s, menu from %.1f s\n", intro_start, intro_end, menu_start);
  std::fflush(stdout);

  Process launcher({(fs::path(ZUB_GAME_DIR) / "zub").string(), "--data-dir", dir.string()},
                   {{"DISPLAY", x.display()},
                    {"ZUB_VIDEO", "window"},
                    {"ZUB_CLOCK", "real"},
                    {"ZUB_KEYS", (dir / "keys.txt").string()}},
                   dir, dir / "launcher.out");
  if (!wait_for_text(dir / "launcher.out", "Loading...", 20s)) {
    std::fprintf(stderr, "window_bench: the launcher did not start\n");
    return 1;
  }
  // Emulated time 0 is within a few milliseconds of "Loading...".
  const auto zero = Wall::now();
  const auto at = [&](double s) {
    return zero + std::chrono::duration_cast<Wall::duration>(std::chrono::duration<double>(s));
  };
  report("intro", launcher.pid(), at(intro_start + 0.5), at(intro_end - 0.5), 2);
  report("menu, blinking", launcher.pid(), at(menu_start + 2.0), at(menu_start + 2.0 + menu_seconds), 1);
  return 0;
}
