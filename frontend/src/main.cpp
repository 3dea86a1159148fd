// zub: a visit of Zub for the person running it, in their game folder, with
// the settings of the command line, the environment and the settings file.
// The launcher and the activities it starts run here, on one virtual PC.
// For parents, zub also makes the progress report and opens the
// certificates' folder (family.h).
#include <cstdlib>
#include <iostream>
#include <string_view>
#include <vector>

#include "family.h"
#include "zub/config/folders.h"
#include "zub/config/settings.h"
#include "zub/platform/host.h"
#include "zub/platform/options.h"
#include "zub/visit/visit.h"

namespace {

namespace fs = std::filesystem;

// A switch of the command line that is on.
bool asked(const zub::config::CommandLine& command_line, std::string_view name) {
  const auto it = command_line.values.find(name);
  return it != command_line.values.end() && it->second == "1";
}

// Says a failure found before any window is up: one line on standard
// error, and, when the person asked for the window (not --headless), in a
// dialog as well, since a program started from the desktop's menu has a
// standard error that nobody sees.
void say_trouble(std::string_view line, bool window) {
  std::cerr << "zub: " << line << "\n";
  if (window) zub::platform::show_message_dialog("Zub", line);
}

}  // namespace

int main(int argc, char** argv) {
  using namespace zub::config;
  // Without --headless (or ZUB_VIDEO=headless) the person is looking for a
  // window; until the command line is read that is all there is to know.
  const std::optional<std::string> video = process_environment("ZUB_VIDEO");
  bool window = video != "headless";
  try {
    const std::vector<std::string_view> args(argv + std::min(argc, 1), argv + argc);
    const fs::path cwd = fs::current_path();
    const CommandLine command_line = parse_command_line(args, cwd);
    if (const auto it = command_line.values.find("headless"); it != command_line.values.end())
      window = it->second != "1";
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
    const Plan plan = combine(read_settings(lookup), command_line.values, environment, cwd);
    if (const auto it = plan.variables.find("ZUB_VIDEO"); it != plan.variables.end()) window = it->second != "headless";
    const fs::path game_folder = plan.data_dir ? *plan.data_dir : default_game_folder(lookup);
    const fs::path certificates = certificates_folder(plan, lookup);

    // For parents: the progress report, or the certificates' folder.
    if (asked(command_line, "report") || asked(command_line, "open-certificates")) {
      std::optional<std::string> child;
      if (const auto it = command_line.values.find("child"); it != command_line.values.end()) child = it->second;
      // zub-report is installed beside zub, as in the build tree: running
      // it keeps its drawing (Pango) out of the game's program.
      const zub::frontend::Done done =
          asked(command_line, "report")
              ? zub::frontend::make_progress_report(game_folder, certificates, child,
                                                    zub::platform::executable_folder() / "zub-report")
              : zub::frontend::open_certificates(certificates);
      if (!done.trouble.empty()) say_trouble(done.trouble, window);
      return done.status;
    }
    if (command_line.values.contains("child")) throw UsageError("--child goes with --report");

    const auto notice = prepare_game_folder(game_folder);
    // One visit at a time in a game folder: a second is said (GameFolderInUse) and ends with status 2.
    const GameFolderLock visit = lock_game_folder(game_folder);
    if (notice) std::cerr << "zub: " << *notice << "\n";
    zub::platform::Options options = visit_options(plan, environment, game_folder);
    // The certificates go where the family looks for them.
    options.certificates_dir = certificates;
    return zub::visit::play_visit(std::move(options));
  } catch (const std::exception& e) {
    // Bad options and settings, and folders zub cannot use.
    say_trouble(e.what(), window);
    return 2;
  }
}
