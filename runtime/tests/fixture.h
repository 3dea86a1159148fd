// A fresh machine with the run-time services for one test: a headless Pc
// with the virtual clock in its own temporary directory, the services
// reporting errors into a string.
#pragma once

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <sstream>
#include <stdexcept>
#include <string>

#include "zub/runtime/services.h"
#include "zub/testing/temp_dir.h"
#include "zub/platform/pc.h"

namespace zub::runtime::test_support {

using zub::test_support::TempDir;

inline platform::Options options_in(const TempDir& dir,
                                   const std::function<void(platform::Options&)>& adjust) {
  platform::Options o = platform::Options::headless_virtual();
  o.directory = dir.path();
  if (adjust) adjust(o);
  return o;
}

// A Pc named "gapz" in its own directory, on the graphics screen with
// palette 0 as the activity sets it up.
struct Machine {
  TempDir dir;
  platform::Pc pc;
  std::ostringstream errors;
  Services s;

  explicit Machine(const std::function<void(platform::Options&)>& adjust = {})
      : pc(options_in(dir, adjust), "gapz"), s(pc) {
    pc.set_message_stream(errors);
    s.screen_graphics();
    s.color(0, 0);
  }
};

// Runs `action`, which must end the program; gives its exit status (or -1
// when it returned normally).
inline int exit_status_of(const std::function<void()>& action) {
  try {
    action();
  } catch (const platform::ProgramExit& e) {
    return e.status;
  }
  return -1;
}

}  // namespace zub::runtime::test_support
