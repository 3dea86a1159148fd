// Where no display answers, no window back end is made (the programs then
// say so and end, rather than show a window nobody can see).
#include <gtest/gtest.h>

#include <cstdlib>

#include "zub/platform/host.h"

// For the leak checker of sanitizer builds: the session-bus library that
// SDL starts keeps a buffer for the life of the process, even after SDL_Quit.
extern "C" const char* __lsan_default_suppressions() { return "leak:libdbus-1.so\n"; }

namespace zub::platform {
namespace {

TEST(WindowHost, NoWindowWithoutADisplay) {
  ::unsetenv("SDL_VIDEODRIVER");
  ::unsetenv("WAYLAND_DISPLAY");
  ::unsetenv("DISPLAY");
  EXPECT_EQ(make_window_host(WindowSettings{}), nullptr) << "no display named";
  // A display that nobody serves: the library would fall back to drawing
  // into memory.
  ::setenv("DISPLAY", ":4711", 1);
  ::setenv("XDG_RUNTIME_DIR", "/nonexistent", 1);
  EXPECT_EQ(make_window_host(WindowSettings{}), nullptr) << "no display server";
}

}  // namespace
}  // namespace zub::platform
