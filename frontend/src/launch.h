// Starting the launcher: found beside zub as installed or as built, run in
// the game folder with the settings, its exit status turned into zub's.
#pragma once

#include <filesystem>
#include <map>
#include <optional>
#include <string>

namespace zub::frontend {

// The launcher of the installed layout (bin/zub, libexec/zub/launcher) or,
// failing that, of the build tree (both in one folder); the programs find
// the installed pictures themselves.  `own_folder` is the folder of zub's
// executable.  Throws SetupError.
std::filesystem::path find_launcher(const std::filesystem::path& own_folder);

// The folder of the running executable.
std::filesystem::path own_folder();

// zub's exit status for a wait status of the launcher: its own status, but
// 0 for 8 (the end of a visit); 128 + N when signal N ended it.
int exit_status(int wait_status);

// Runs the launcher in `directory` with this process's environment and
// `variables` set (and no session of a parent program), passing SIGINT,
// SIGTERM and SIGHUP on to it; its wait status.  Throws SetupError when it
// cannot be started.
int run_launcher(const std::filesystem::path& launcher, const std::filesystem::path& directory,
                 const std::map<std::string, std::string>& variables);

}  // namespace zub::frontend
