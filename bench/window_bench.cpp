// Measures the processor time the launcher uses in its window while the
// child only watches: during the intro, and at the menu while the highlight
// blinks.  The launcher runs for real (window back end, real clock) on a
// virtual X server (Xvfb) started for the measurement.
//
//   window_bench [menu seconds]
//
// The scenes' times are taken first from the same visit on the virtual
// clock; the real run is timed from its "Loading..." on standard output.
// The sound goes where SDL sends it by default (set SDL_AUDIODRIVER to
// choose); the figures count every thread of the launcher.
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "zub/launcher/launcher.h"
#include "zub/platform/host.h"

extern char** environ;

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
  void poll_input(zub::platform::Pc& pc) override {
    if (launcher == nullptr) return;
    const auto& log = launcher->scene_log();
    while (seen < log.size()) starts[log[seen++]] = static_cast<double>(pc.now_ns()) / 1e9;
    // The visit is far enough: end it as Ctrl-Break does.
    if (starts.contains("MENU")) pc.request_break();
  }
  void sleep_until(std::chrono::steady_clock::time_point) override {}

  const zub::launcher::Launcher* launcher = nullptr;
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
  try {
    launcher.START_UP();
  } catch (const zub::platform::ProgramExit&) {
  }
  clock->poll_input(pc);
  return clock->starts;
}

// ---- Processes ----------------------------------------------------------------

std::optional<std::string> find_in_path(const std::string& name) {
  const char* path = std::getenv("PATH");
  std::istringstream dirs(path != nullptr ? path : "/usr/bin:/bin");
  std::string dir;
  while (std::getline(dirs, dir, ':')) {
    const fs::path p = fs::path(dir) / name;
    if (::access(p.c_str(), X_OK) == 0) return p.string();
  }
  return std::nullopt;
}

// A started program whose standard output comes through a pipe; ended with
// SIGTERM and reaped when it goes out of scope.
class Process {
 public:
  Process(std::vector<std::string> argv, const std::map<std::string, std::string>& changes, const fs::path& cwd) {
    std::map<std::string, std::string> env;
    for (char** e = environ; *e != nullptr; ++e) {
      const std::string entry(*e);
      const auto eq = entry.find('=');
      if (eq != std::string::npos) env[entry.substr(0, eq)] = entry.substr(eq + 1);
    }
    for (const auto& [k, v] : changes) env[k] = v;
    std::vector<std::string> env_strings;
    for (const auto& [k, v] : env) env_strings.push_back(k + "=" + v);
    std::vector<char*> envp;
    for (auto& s : env_strings) envp.push_back(s.data());
    envp.push_back(nullptr);
    std::vector<char*> args;
    for (auto& a : argv) args.push_back(a.data());
    args.push_back(nullptr);
    int fds[2];
    if (::pipe2(fds, O_CLOEXEC) != 0) return;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addchdir_np(&actions, cwd.c_str());
    posix_spawn_file_actions_adddup2(&actions, fds[1], 1);
    if (posix_spawn(&pid_, args[0], &actions, nullptr, args.data(), envp.data()) != 0) pid_ = -1;
    posix_spawn_file_actions_destroy(&actions);
    ::close(fds[1]);
    out_ = fds[0];
  }
  ~Process() {
    if (out_ >= 0) ::close(out_);
    if (pid_ <= 0) return;
    ::kill(pid_, SIGTERM);
    int status = 0;
    for (int i = 0; i < 100 && ::waitpid(pid_, &status, WNOHANG) == 0; ++i) std::this_thread::sleep_for(50ms);
    if (::waitpid(pid_, &status, WNOHANG) == 0) {
      ::kill(pid_, SIGKILL);
      ::waitpid(pid_, &status, 0);
    }
  }
  Process(const Process&) = delete;
  Process& operator=(const Process&) = delete;

  pid_t pid() const { return pid_; }
  // Waits until the standard output holds `text` (false after `limit`).
  bool wait_for_output(const std::string& text, std::chrono::milliseconds limit) {
    const auto give_up = Wall::now() + limit;
    while (seen_.find(text) == std::string::npos) {
      const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(give_up - Wall::now()).count();
      pollfd p{out_, POLLIN, 0};
      if (left <= 0 || ::poll(&p, 1, static_cast<int>(left)) <= 0) return false;
      char buffer[256];
      const ssize_t n = ::read(out_, buffer, sizeof buffer);
      if (n <= 0) return false;
      seen_.append(buffer, static_cast<std::size_t>(n));
    }
    return true;
  }
  // The display number Xvfb wrote on its standard output.
  std::string first_line(std::chrono::milliseconds limit) {
    if (!wait_for_output("\n", limit)) return {};
    return seen_.substr(0, seen_.find('\n'));
  }

 private:
  pid_t pid_ = -1;
  int out_ = -1;
  std::string seen_;
};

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
  const auto xvfb = find_in_path("Xvfb");
  if (!xvfb) {
    std::fprintf(stderr, "window_bench: Xvfb is not installed\n");
    return 1;
  }
  std::string pattern = (fs::temp_directory_path() / "zub-window-bench-XXXXXX").string();
  if (::mkdtemp(pattern.data()) == nullptr) {
    std::perror("window_bench: mkdtemp");
    return 1;
  }
  const fs::path dir = pattern;
  for (const auto& entry : fs::directory_iterator(ZUB_GAME_DIR))
    if (entry.path().extension() == ".cpr" || entry.path().filename() == "launcher")
      fs::copy_file(entry.path(), dir / entry.path().filename());
  std::ofstream(dir / "keys.txt") << kKeys;

  const auto starts = scene_starts(dir);
  if (!starts.contains("INTRO") || !starts.contains("NAME_ENTRY") || !starts.contains("MENU")) {
    std::fprintf(stderr, "window_bench: the visit did not reach the menu\n");
    fs::remove_all(dir);
    return 1;
  }
  const double intro_start = starts.at("INTRO");
  const double intro_end = starts.at("NAME_ENTRY");
  const double menu_start = starts.at("MENU");
  std::printf("scenes on the virtual clock: intro %.1f-%.1f s, menu from %.1f s\n", intro_start, intro_end, menu_start);
  std::fflush(stdout);

  int result = 0;
  {
    Process server({*xvfb, "-displayfd", "1", "-screen", "0", "1280x1024x24", "-nolisten", "tcp"}, {}, dir);
    const std::string display = server.first_line(10s);
    if (display.empty()) {
      std::fprintf(stderr, "window_bench: Xvfb did not start\n");
      result = 1;
    } else {
      Process launcher({(dir / "launcher").string()},
                       {{"DISPLAY", ":" + display},
                        {"ZUB_VIDEO", "window"},
                        {"ZUB_CLOCK", "real"},
                        {"ZUB_KEYS", (dir / "keys.txt").string()}},
                       dir);
      if (!launcher.wait_for_output("Loading...", 20s)) {
        std::fprintf(stderr, "window_bench: the launcher did not start\n");
        result = 1;
      } else {
        // Emulated time 0 is within a few milliseconds of "Loading...".
        const auto zero = Wall::now();
        const auto at = [&](double s) { return zero + std::chrono::duration_cast<Wall::duration>(std::chrono::duration<double>(s)); };
        report("intro", launcher.pid(), at(intro_start + 0.5), at(intro_end - 0.5), 2);
        report("menu, blinking", launcher.pid(), at(menu_start + 2.0), at(menu_start + 2.0 + menu_seconds), 1);
      }
    }
  }
  fs::remove_all(dir);
  return result;
}
