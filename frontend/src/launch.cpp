/*
 * Finds the launcher's executable, runs it as a child process and turns how it ended into an exit
 * status. The folder from own_folder suits find_launcher, whose result run_launcher can start; the
 * raw wait status that comes back still needs exit_status.
 */
#include "launch.h"

#include <sys/wait.h>
#include <unistd.h>

#include <cstring>

#include "zub/config/folders.h"
#include "zub/platform/child_process.h"
#include "zub/platform/options.h"

namespace zub::frontend {

using config::SetupError;
namespace {

namespace fs = std::filesystem;

// The file type is tested too, since access() with X_OK also succeeds on a folder that may be
// searched.
bool executable(const fs::path& p) { return fs::is_regular_file(p) && ::access(p.c_str(), X_OK) == 0; }

}  // namespace

fs::path own_folder() {
  fs::path own = platform::executable_folder();
  if (own.empty()) throw SetupError("cannot find where zub is installed: /proc/self/exe cannot be read");
  return own;
}

fs::path find_launcher(const fs::path& own) {
  // Folds any ".." by text alone: /usr/bin with ../libexec/zub gives /usr/libexec/zub/launcher.
  const fs::path installed = (own / ZUB_PROGRAM_DIR_FROM_BIN / "launcher").lexically_normal();
  if (executable(installed)) return installed;
  if (executable(own / "launcher")) return own / "launcher";
  throw SetupError("cannot find the launcher: neither " + installed.string() + " nor " + (own / "launcher").string() +
                   " is there");
}

int exit_status(int wait_status) {
  // Tested first, as WEXITSTATUS means something only after a normal exit; SIGTERM (15) gives 143.
  if (WIFSIGNALED(wait_status)) return 128 + WTERMSIG(wait_status);
  const int status = WEXITSTATUS(wait_status);
  return status == 8 ? 0 : status;
}

int run_launcher(const fs::path& launcher, const fs::path& directory,
                 const std::map<std::string, std::string>& variables) {
  const platform::ChildOutcome child = platform::run_child(launcher, directory, variables);
  // An errno value; nonzero throws, so no wait status is returned for a failed start.
  if (child.start_error != 0)
    throw SetupError("cannot start " + launcher.string() + ": " + std::strerror(child.start_error));
  return child.wait_status;
}

}  // namespace zub::frontend
