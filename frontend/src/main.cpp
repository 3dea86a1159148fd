// zub: a visit of Zub for the person running it, in their game folder, with
// the settings of the command line, the environment and the settings file.
// The launcher and the activities it starts run here, on one virtual PC.
#include <array>
#include <cstdlib>
#include <iostream>
#include <string_view>
#include <vector>

#include "zub/blokkit/activity.h"
#include "zub/config/folders.h"
#include "zub/config/settings.h"
#include "zub/gapz/activity.h"
#include "zub/launcher/launcher.h"
#include "zub/platform/pc.h"

namespace {

// The activities this build carries, as the launcher starts them by the
// names of their program files.
std::array<zub::platform::Program, 2> programs() { return {zub::blokkit::kProgram, zub::gapz::kProgram}; }

// zub's exit status for the launcher's: its own, but 0 for 8, the old
// programs' way of saying the visit ended.
int exit_status(int launcher_status) { return launcher_status == zub::launcher::kGoodbyeExitStatus ? 0 : launcher_status; }

}  // namespace

int main(int argc, char** argv) {
  namespace fs = std::filesystem;
  using namespace zub::config;
  try {
    const std::vector<std::string_view> args(argv + std::min(argc, 1), argv + argc);
    const fs::path cwd = fs::current_path();
    const CommandLine command_line = parse_command_line(args, cwd);
    if (command_line.help) {
      std::cout << help_text();
      return 0;
    }
    if (command_line.version) {
      std::cout << "zub " ZUB_VERSION "\n";
      return 0;
    }
    const FolderLookup lookup = this_process_lookup();
    const Lookup& environment = lookup.environment;
    const Plan plan = combine(read_settings_file(settings_file(lookup)), command_line.values, environment, cwd);
    const fs::path game_folder = plan.data_dir ? *plan.data_dir : default_game_folder(lookup);
    const auto notice = prepare_game_folder(game_folder);
    // One visit at a time in a game folder: a second is said (GameFolderInUse) and ends with status 2.
    const GameFolderLock visit = lock_game_folder(game_folder);
    if (notice) std::cerr << "zub: " << *notice << "\n";
    zub::platform::Options options = visit_options(plan, environment, game_folder);
    // The certificates go where the family looks for them.
    if (options.certificates_dir.empty()) options.certificates_dir = default_certificates_folder(lookup);
    const auto table = programs();
    return exit_status(zub::platform::run_main(std::move(options), "launcher", table, [](zub::platform::Pc& pc) {
      zub::launcher::Launcher launcher(pc);
      launcher.START_UP();
    }));
  } catch (const std::exception& e) {
    // Bad options and settings, and folders zub cannot use.
    std::cerr << "zub: " << e.what() << "\n";
    return 2;
  }
}
