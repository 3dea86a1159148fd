// A virtual X server (Xvfb) for tests of the real window, with the tools
// that look at it and type into it: xdotool for windows and keys,
// ImageMagick's import for screenshots.
#pragma once

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "zub/testing/process.h"
#include "zub/testing/temp_dir.h"

namespace zub::test_support {

// A screenshot: 0xRRGGBB pixels, row by row.
struct Image {
  int width = 0;
  int height = 0;
  std::vector<std::uint32_t> pixels;
  std::uint32_t at(int x, int y) const {
    return pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x)];
  }
};

// A binary PPM (P6, maxval 255); nullopt when the file is not one.
std::optional<Image> read_ppm(const std::filesystem::path& path);

// One Xvfb of 1280x1024 for the whole test program, started at the first
// use and stopped at the program's end.  Not available where Xvfb is not installed (problem() is then
// empty), or xdotool or import is missing or Xvfb did not start (problem()
// says why).
class XDisplay {
 public:
  static XDisplay& get();
  XDisplay(const XDisplay&) = delete;
  XDisplay& operator=(const XDisplay&) = delete;
  bool available() const { return !display_.empty(); }
  const std::string& display() const { return display_; }
  const std::string& problem() const { return problem_; }
  // The path of xdotool, for what the helpers below do not do.
  const std::string& xdotool() const { return xdotool_; }

  // Runs a tool on this display to its end (at most 20 s), in `dir`; its
  // standard output.
  std::string run(const std::vector<std::string>& argv, const std::filesystem::path& dir) const;
  // The ids of the visible windows of this display whose class matches the
  // pattern (a regular expression; "^zub$" for Zub's windows only).
  std::vector<std::string> visible_windows(const std::filesystem::path& dir, const std::string& window_class = ".") const;
  // Waits until exactly `count` such windows are visible (at most 40 s); the
  // last of them, or empty.
  std::string wait_for_windows(std::size_t count, const std::filesystem::path& dir,
                               const std::string& window_class = ".") const;
  // The whole screen (empty where import failed).
  std::optional<Image> screenshot(const std::filesystem::path& dir) const;
  // Gives the window the keyboard and presses the keys (xdotool names),
  // one after the other.
  void press(const std::string& window, const std::vector<std::string>& keys, const std::filesystem::path& dir) const;

 private:
  XDisplay();
  ~XDisplay();
  bool start_server(const std::string& xvfb, const std::string& number);
  bool answers(const std::string& display) const;
  void stop_server();
  TempDir dir_;
  std::unique_ptr<Process> server_;
  std::string display_;
  std::string problem_;
  std::string xdotool_;
  std::string import_;
};

// ASAN_OPTIONS for a program that opens a window, in a sanitizer build: it
// is checked for memory errors but not for leaks, since SDL loads and unloads
// the X11 and D-Bus libraries itself, and what they keep for the life of the
// process can then not even be traced to them.
std::string asan_options_without_leaks();

}  // namespace zub::test_support
