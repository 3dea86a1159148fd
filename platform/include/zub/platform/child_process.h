// Starting another program and waiting for it: what DOS program start does
// for a program, and what zub does for the launcher.
#pragma once

#include <filesystem>
#include <map>
#include <span>
#include <string>

namespace zub::platform {

// Variables set for a started program, over this process's environment.
using EnvironmentChanges = std::map<std::string, std::string>;

// What became of a started program: the error number when it could not be
// started, else its wait status as waitpid gives it.
struct ChildOutcome {
  int start_error = 0;
  int wait_status = 0;
};

// Starts `program` without arguments in `directory`, with this process's
// environment changed by `changes` (this process's own ZUB_SESSION is never
// passed on) and the descriptors `inherited` kept open, and waits for it.
// SIGINT, SIGTERM and SIGHUP that arrive meanwhile are noted as always and
// passed on to it, so that it ends first.
ChildOutcome run_child(const std::filesystem::path& program, const std::filesystem::path& directory,
                       const EnvironmentChanges& changes, std::span<const int> inherited = {});

}  // namespace zub::platform
