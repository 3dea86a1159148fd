// A visit of Zub: the launcher and the activities this build carries, on
// one virtual PC.  zub (the window or headless) and the web page both play
// it; each makes the options its own way.
#pragma once

#include <span>

#include "zub/platform/options.h"
#include "zub/platform/program.h"

namespace zub::visit {

// The activities this build carries, as the launcher starts them by the
// names of their program files.
std::span<const platform::Program> programs();

// A whole visit on a virtual PC of these options, from the launcher's
// "Loading..." to its goodbye; the visit's exit status: the launcher's, but
// 0 for its 8, the old programs' way of saying the visit ended.
int play_visit(platform::Options options);

}  // namespace zub::visit
