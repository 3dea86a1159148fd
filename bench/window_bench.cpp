// Measures a visit in its window on a virtual X server (Xvfb, the same one
// the window tests start), played for real (window back end, real clock):
//  - the processor time while the child only watches: during the intro,
//    and at the menu while the highlight blinks (every thread of every
//    process of the visit);
//  - the time from Enter on the menu's first entry to the activity's first
//    frame on the screen, over several rounds (Enter, the activity's first
//    frame, Ctrl-Break, a key for "No results this time.", the menu again);
//    the launcher's own wait of 12 ticks (0.66 s) after Enter is part of it;
//  - the visit's memory while the activity runs: the resident memory of all
//    its processes together, the largest seen.
//
//   window_bench [--zub PATH] [menu seconds] [rounds]
//
// --zub plays another zub (an older build, for a comparison; its launcher
// and activities where it keeps them).  The scenes' times are taken first
// from the same visit on the virtual clock; the real run is timed from its
// "Loading..." on standard output.  The sound goes where SDL sends it by
// default (set SDL_AUDIODRIVER to choose).
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <algorithm>
#include <dirent.h>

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

// The process and the processes it started, and theirs.
std::vector<pid_t> process_tree(pid_t root) {
  std::vector<pid_t> tree{root};
  for (std::size_t i = 0; i < tree.size(); ++i) {
    std::ifstream children("/proc/" + std::to_string(tree[i]) + "/task/" + std::to_string(tree[i]) + "/children");
    for (pid_t child = 0; children >> child;) tree.push_back(child);
  }
  return tree;
}

// Processor time of a process, all its threads and the processes it
// started so far, in seconds (the ones still running).
double cpu_seconds(pid_t root) {
  double ticks = 0;
  for (const pid_t pid : process_tree(root)) {
    std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (text.empty()) continue;
    // Fields after the command name, which is in parentheses: utime is the
    // 12th and stime the 13th of them.
    std::istringstream fields(text.substr(text.rfind(')') + 2));
    std::string field;
    for (int i = 1; i <= 13 && fields >> field; ++i)
      if (i >= 12) ticks += std::stod(field);
  }
  return ticks / static_cast<double>(::sysconf(_SC_CLK_TCK));
}

// The resident memory of the process tree, in MB.
double resident_mb(pid_t root) {
  double kb = 0;
  for (const pid_t pid : process_tree(root)) {
    std::ifstream in("/proc/" + std::to_string(pid) + "/status");
    for (std::string line; std::getline(in, line);)
      if (line.starts_with("VmRSS:")) kb += std::stod(line.substr(6));
  }
  return kb / 1024.0;
}

void report(const char* what, pid_t pid, Wall::time_point from, Wall::time_point to, double goal) {
  std::this_thread::sleep_until(from);
  const double cpu0 = cpu_seconds(pid);
  std::this_thread::sleep_until(to);
  const double cpu = cpu_seconds(pid) - cpu0;
  const double wall = std::chrono::duration<double>(to - from).count();
  std::printf("%-22s %5.1f s: %6.3f s CPU, %5.2f %% of one core (goal below %.1f %%)\n", what, wall, cpu,
              100.0 * cpu / wall, goal);
  std::fflush(stdout);
}

// The screen of the X server, read directly: is anything but black shown
// in the middle of it, where the window is?
class ScreenWatch {
 public:
  explicit ScreenWatch(const std::string& display) : display_(XOpenDisplay(display.c_str())) {}
  ~ScreenWatch() {
    if (display_ != nullptr) XCloseDisplay(display_);
  }
  ScreenWatch(const ScreenWatch&) = delete;
  ScreenWatch& operator=(const ScreenWatch&) = delete;
  bool open() const { return display_ != nullptr; }

  // How many of the pixels (every second one across and down) are not
  // black.  The window looked at is the visit's window that is shown now (a
  // visit of several processes had one for each program).
  int lit() {
    const Window window = shown_zub_window();
    if (window == 0) return 0;
    XWindowAttributes attributes{};
    if (XGetWindowAttributes(display_, window, &attributes) == 0) return 0;
    XImage* image = XGetImage(display_, window, 0, 0, static_cast<unsigned>(attributes.width),
                              static_cast<unsigned>(attributes.height), AllPlanes, ZPixmap);
    if (image == nullptr) return 0;
    int lit = 0;
    for (int y = 0; y < image->height; y += 2)
      for (int x = 0; x < image->width; x += 2) lit += (XGetPixel(image, x, y) & 0xFFFFFF) != 0 ? 1 : 0;
    XDestroyImage(image);
    return lit;
  }

 private:
  // The viewable top-level window of class "zub", or 0.
  Window shown_zub_window() {
    Window root_return = 0;
    Window parent = 0;
    Window* children = nullptr;
    unsigned count = 0;
    if (XQueryTree(display_, DefaultRootWindow(display_), &root_return, &parent, &children, &count) == 0) return 0;
    Window found = 0;
    for (unsigned i = 0; i < count && found == 0; ++i) {
      XWindowAttributes attributes{};
      if (XGetWindowAttributes(display_, children[i], &attributes) == 0 || attributes.map_state != IsViewable) continue;
      XClassHint hint{};
      if (XGetClassHint(display_, children[i], &hint) != 0) {
        if (hint.res_class != nullptr && std::string(hint.res_class) == "zub") found = children[i];
        if (hint.res_name != nullptr) XFree(hint.res_name);
        if (hint.res_class != nullptr) XFree(hint.res_class);
      }
    }
    if (children != nullptr) XFree(children);
    return found;
  }

  Display* display_;
};

double median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v.empty() ? 0 : v.size() % 2 == 1 ? v[v.size() / 2] : (v[v.size() / 2 - 1] + v[v.size() / 2]) / 2;
}

// Enter on the menu's first entry until the activity's first frame: the
// menu goes (the screen goes black for the program start, perhaps too
// briefly to be seen), then the activity's title screen shows, lit far less
// than the menu.  Then Ctrl-Break, and a key for the line that says there
// are no results, and the menu comes back.  The times in ms, and the memory
// seen.
struct Rounds {
  std::vector<double> to_first_frame_ms;
  std::vector<double> menu_gone_to_first_frame_ms;
  double most_mb = 0;
};

// A screen black but for the text cursor, at most.
constexpr int kBlank = 400;

Rounds play_rounds(const XDisplay& x, const fs::path& dir, pid_t visit, int rounds) {
  Rounds r;
  ScreenWatch screen(x.display());
  if (!screen.open()) return r;
  const std::string window = x.wait_for_windows(1, dir, "^zub$");
  for (int i = 0; i < rounds; ++i) {
    const int menu = screen.lit();
    const auto enter = Wall::now();
    x.press(x.wait_for_windows(1, dir, "^zub$"), {"Return"}, dir);
    std::optional<Wall::time_point> menu_gone;
    for (;;) {
      const int lit = screen.lit();
      const auto now = Wall::now();
      if (now - enter > 20s) return r;
      if (lit >= menu / 2) continue;
      if (!menu_gone) menu_gone = now;
      if (lit >= kBlank) {
        r.to_first_frame_ms.push_back(std::chrono::duration<double, std::milli>(now - enter).count());
        r.menu_gone_to_first_frame_ms.push_back(std::chrono::duration<double, std::milli>(now - *menu_gone).count());
        break;
      }
    }
    std::this_thread::sleep_for(1500ms);
    r.most_mb = std::max(r.most_mb, resident_mb(visit));
    x.press(x.wait_for_windows(1, dir, "^zub$"), {"ctrl+Pause"}, dir);
    std::this_thread::sleep_for(1500ms);
    x.press(x.wait_for_windows(1, dir, "^zub$"), {"space"}, dir);
    std::this_thread::sleep_for(4s);  // the menu's scene set-up and a blink or two
  }
  (void)window;
  return r;
}

}  // namespace

int main(int argc, char** argv) {
  fs::path zub = fs::path(ZUB_GAME_DIR) / "zub";
  std::vector<std::string> args(argv + 1, argv + argc);
  if (args.size() >= 2 && args[0] == "--zub") {
    zub = args[1];
    args.erase(args.begin(), args.begin() + 2);
  }
  const double menu_seconds = !args.empty() ? std::stod(args[0]) : 20.0;
  const int rounds = args.size() > 1 ? std::stoi(args[1]) : 5;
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

  Process launcher({zub.string(), "--data-dir", dir.string()},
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
  report("menu, blinking", launcher.pid(), at(menu_start + 2.0), at(menu_start + 2.0 + menu_seconds), 0.5);
  const Rounds r = play_rounds(x, dir, launcher.pid(), rounds);
  if (r.to_first_frame_ms.empty()) {
    std::fprintf(stderr, "window_bench: the activity's first frame was not seen\n");
    return 1;
  }
  std::printf("Enter to the activity's first frame: median %.0f ms (of %zu; min %.0f, max %.0f), of which %.0f ms "
              "after the menu went\n",
              median(r.to_first_frame_ms), r.to_first_frame_ms.size(),
              *std::min_element(r.to_first_frame_ms.begin(), r.to_first_frame_ms.end()),
              *std::max_element(r.to_first_frame_ms.begin(), r.to_first_frame_ms.end()),
              median(r.menu_gone_to_first_frame_ms));
  std::printf("the visit's memory during the activity: %.1f MB resident (all its processes)\n", r.most_mb);
  launcher.signal(SIGTERM);
  (void)launcher.wait(10s);
  return 0;
}
