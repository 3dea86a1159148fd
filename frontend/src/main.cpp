// zub: a visit of Zub for the person running it, in their game folder, with
// the settings of the command line, the environment and the settings file.
// The launcher and the activities it starts run here, on one virtual PC.
#include <cstdlib>
#include <iostream>
#include <string_view>
#include <vector>

#include "zub/config/folders.h"
#include "zub/config/settings.h"
#include "zub/visit/visit.h"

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
    return zub::visit::play_visit(visit_options(plan, environment, game_folder));
  } catch (const std::exception& e) {
    // Bad options and settings, and folders zub cannot use.
    std::cerr << "zub: " << e.what() << "\n";
    return 2;
  }
}
