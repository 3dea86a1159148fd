// The visit in the browser: the launcher and the activities on one virtual
// PC whose window is the page.  The page has put its settings into the
// ZUB_* variables, the game folder (kept in the browser's storage) at /zub
// and the pictures at /share; the folder is saved after every activity and
// at the end, and the page is told the visit's status.
#include <array>
#include <exception>
#include <iostream>

#include "zub/blokkit/activity.h"
#include "zub/gapz/activity.h"
#include "zub/launcher/launcher.h"
#include "zub/platform/pc.h"
#include "zub/platform/web_page.h"

namespace {

// An activity of the table that saves the game folder when it ends, in
// whatever way it ends (its records are then kept even if the page is
// closed right after).
template <const zub::platform::Program& program>
int saved_after(zub::platform::Pc& pc) {
  try {
    const int status = program.main(pc);
    zub_page_save();
    return status;
  } catch (...) {
    zub_page_save();
    throw;
  }
}

const std::array<zub::platform::Program, 2> kPrograms{{
    {zub::blokkit::kProgram.dos_name, zub::blokkit::kProgram.title, saved_after<zub::blokkit::kProgram>},
    {zub::gapz::kProgram.dos_name, zub::gapz::kProgram.title, saved_after<zub::gapz::kProgram>},
}};

// The visit's status as zub gives it: 0 for the launcher's 8, the old
// programs' way of saying the visit ended.
int exit_status(int launcher_status) { return launcher_status == zub::launcher::kGoodbyeExitStatus ? 0 : launcher_status; }

int visit() {
  zub::platform::Options options;
  try {
    options = zub::platform::options_from_environment();
  } catch (const std::exception& e) {
    std::cerr << "zub: " << e.what() << "\n";
    return 2;
  }
  options.directory = "/zub";
  return exit_status(zub::platform::run_main(std::move(options), "launcher", kPrograms, [](zub::platform::Pc& pc) {
    zub::launcher::Launcher launcher(pc);
    launcher.START_UP();
  }));
}

}  // namespace

int main() {
  const int status = visit();
  zub_page_save();
  zub_page_ended(status);
  return status;
}
