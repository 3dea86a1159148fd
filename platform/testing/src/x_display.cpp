#include "zub/testing/x_display.h"

#include <poll.h>
#include <signal.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <thread>

namespace zub::test_support {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

std::optional<Image> read_ppm(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::string magic;
  int w = 0;
  int h = 0;
  int maxval = 0;
  if (!(in >> magic >> w >> h >> maxval) || magic != "P6" || maxval != 255 || w <= 0 || h <= 0) return std::nullopt;
  in.get();
  std::vector<unsigned char> bytes(static_cast<std::size_t>(w) * static_cast<std::size_t>(h) * 3);
  if (!in.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()))) return std::nullopt;
  Image img{w, h, {}};
  img.pixels.resize(static_cast<std::size_t>(w) * static_cast<std::size_t>(h));
  for (std::size_t i = 0; i < img.pixels.size(); ++i)
    img.pixels[i] = (std::uint32_t{bytes[3 * i]} << 16) | (std::uint32_t{bytes[3 * i + 1]} << 8) | bytes[3 * i + 2];
  return img;
}

XDisplay& XDisplay::get() {
  static XDisplay display;
  return display;
}

XDisplay::XDisplay() {
  const auto xvfb = find_in_path("Xvfb");
  if (!xvfb) return;
  xdotool_ = find_in_path("xdotool").value_or("");
  import_ = find_in_path("import").value_or("");
  if (xdotool_.empty() || import_.empty()) {
    problem_ = xdotool_.empty() ? "xdotool is missing (Debian package xdotool)"
                                : "import is missing (Debian package imagemagick)";
    return;
  }
  // A display number of its own, away from the low numbers of desktops and
  // of other servers: a number whose lock or socket is in /tmp is passed
  // over, and a server that does not start or that a client cannot reach
  // (another server's socket of the same name can stand in the way) is
  // stopped and the next number tried.
  const int base = 100 + static_cast<int>(::getpid() % 400) * 2;
  for (int attempt = 0; attempt < 24 && display_.empty(); ++attempt) {
    const std::string number = std::to_string(base + attempt * 37 % 800);
    std::error_code ec;
    if (fs::exists("/tmp/.X" + number + "-lock", ec) || fs::exists("/tmp/.X11-unix/X" + number, ec)) continue;
    if (start_server(*xvfb, number) && answers(":" + number)) {
      display_ = ":" + number;
    } else {
      stop_server();
    }
  }
  if (display_.empty()) problem_ = "Xvfb did not start (see " + (dir_.path() / "xvfb.log").string() + ")";
}

XDisplay::~XDisplay() { stop_server(); }

bool XDisplay::start_server(const std::string& xvfb, const std::string& number) {
  int fds[2];
  if (::pipe(fds) != 0) return false;
  // Xvfb writes the display's number to the pipe once it takes clients (the
  // write end is inherited: it is not closed on exec).  No reset when the
  // last client leaves: the tests' tools come and go, and a program that
  // connects while the server resets is refused.  No key repeat, even when
  // a busy machine holds a typed key down for long.
  server_ = std::make_unique<Process>(
      std::vector<std::string>{xvfb, ":" + number, "-displayfd", std::to_string(fds[1]), "-screen", "0",
                               "1280x1024x24", "-br", "-noreset", "-nolisten", "tcp", "-ardelay", "60000"},
      Environment{}, dir_.path(), dir_.path() / "xvfb.log");
  ::close(fds[1]);
  std::string said;
  pollfd p{fds[0], POLLIN, 0};
  while (::poll(&p, 1, 20000) > 0) {
    char c = 0;
    if (::read(fds[0], &c, 1) != 1 || c == '\n') break;
    said += c;
  }
  ::close(fds[0]);
  return said == number;
}

bool XDisplay::answers(const std::string& display) const {
  Process probe({xdotool_, "getdisplaygeometry"}, {{"DISPLAY", display}}, dir_.path(), dir_.path() / "probe.out");
  return probe.started() && probe.wait(20s) == 0;
}

void XDisplay::stop_server() {
  // Asked to end, so that it takes its lock and socket out of /tmp with it.
  if (!server_) return;
  server_->signal(SIGTERM);
  server_->wait(5s);
  server_.reset();
}

std::string XDisplay::run(const std::vector<std::string>& argv, const fs::path& dir) const {
  const fs::path out = dir / "tool.out";
  std::error_code ec;
  fs::remove(out, ec);
  Process p(argv, {{"DISPLAY", display_}}, dir, out);
  if (!p.started() || !p.wait(20s)) return {};
  std::ifstream in(out);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

std::vector<std::string> XDisplay::visible_windows(const fs::path& dir, const std::string& window_class) const {
  // By class: a title beyond ASCII ("Zub — Gapzo") is no name to xdotool,
  // which reads it in the C locale.
  std::istringstream in(run({xdotool_, "search", "--onlyvisible", "--class", window_class}, dir));
  std::vector<std::string> ids;
  std::string id;
  while (in >> id) ids.push_back(id);
  return ids;
}

std::string XDisplay::wait_for_windows(std::size_t count, const fs::path& dir, const std::string& window_class) const {
  const auto give_up = std::chrono::steady_clock::now() + 40s;
  while (std::chrono::steady_clock::now() < give_up) {
    const auto ids = visible_windows(dir, window_class);
    if (ids.size() == count) return count == 0 ? std::string() : ids.back();
    std::this_thread::sleep_for(100ms);
  }
  return {};
}

std::optional<Image> XDisplay::screenshot(const fs::path& dir) const {
  const fs::path shot = dir / "shot.ppm";
  std::error_code ec;
  fs::remove(shot, ec);
  run({import_, "-window", "root", "-depth", "8", "ppm:" + shot.string()}, dir);
  return read_ppm(shot);
}

void XDisplay::press(const std::string& window, const std::vector<std::string>& keys, const fs::path& dir) const {
  // Typed for real (XTEST) into the focused window: keys sent to a window
  // directly are not always taken after a focus change.
  run({xdotool_, "windowfocus", "--sync", window}, dir);
  for (const auto& k : keys) run({xdotool_, "key", k}, dir);
}

std::string asan_options_without_leaks() {
  const char* asan = std::getenv("ASAN_OPTIONS");
  return std::string(asan ? asan : "") + (asan && *asan ? ":" : "") + "detect_leaks=0";
}

}  // namespace zub::test_support
