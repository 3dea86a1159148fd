/*
 * Runs the launcher inside run_main, which also gets the fixed table of activities, then maps the
 * exit status.
 */
#include "zub/visit/visit.h"

#include <array>

#include "zub/blokkit/activity.h"
#include "zub/gapz/activity.h"
#include "zub/launcher/launcher.h"
#include "zub/pairvo/activity.h"
#include "zub/platform/pc.h"
#include "zub/tottle/activity.h"

namespace zub::visit {

std::span<const platform::Program> programs() {
  // Static because the returned span only points at this array, which must outlive the call.
  static const std::array<platform::Program, 4> kPrograms{blokkit::kProgram, gapz::kProgram, tottle::kProgram,
                                                          pairvo::kProgram};
  return kPrograms;
}

int play_visit(platform::Options options) {
  const int status = platform::run_main(std::move(options), "launcher", programs(), [](platform::Pc& pc) {
    launcher::Launcher launcher(pc);
    launcher.START_UP();
  });
  // Any other status, say 3, reaches the caller unchanged.
  return status == launcher::kGoodbyeExitStatus ? 0 : status;
}

}  // namespace zub::visit
