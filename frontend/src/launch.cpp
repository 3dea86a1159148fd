#include "launch.h"

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <vector>

#include "folders.h"
#include "interrupts.h"
#include "zub/platform/options.h"

extern char** environ;

namespace zub::frontend {
namespace {

namespace fs = std::filesystem;

bool executable(const fs::path& p) { return fs::is_regular_file(p) && ::access(p.c_str(), X_OK) == 0; }

}  // namespace

fs::path own_folder() {
  fs::path own = platform::executable_folder();
  if (own.empty()) throw SetupError("cannot find where zub is installed: /proc/self/exe cannot be read");
  return own;
}

fs::path find_launcher(const fs::path& own) {
  const fs::path installed = (own / ZUB_PROGRAM_DIR_FROM_BIN / "launcher").lexically_normal();
  if (executable(installed)) return installed;
  if (executable(own / "launcher")) return own / "launcher";
  throw SetupError("cannot find the launcher: neither " + installed.string() + " nor " + (own / "launcher").string() +
                   " is there");
}

int exit_status(int wait_status) {
  if (WIFSIGNALED(wait_status)) return 128 + WTERMSIG(wait_status);
  const int status = WEXITSTATUS(wait_status);
  return status == 8 ? 0 : status;
}

int run_launcher(const fs::path& launcher, const fs::path& directory,
                 const std::map<std::string, std::string>& variables) {
  std::vector<std::string> env;
  for (char** e = environ; *e != nullptr; ++e) {
    const std::string_view entry(*e);
    const std::string name(entry.substr(0, entry.find('=')));
    if (name != "ZUB_SESSION" && !variables.contains(name)) env.emplace_back(entry);
  }
  for (const auto& [name, value] : variables) env.push_back(name + "=" + value);
  std::vector<char*> envp;
  for (auto& s : env) envp.push_back(s.data());
  envp.push_back(nullptr);
  std::string path = launcher.string();
  std::vector<char*> argv{path.data(), nullptr};

  platform::install_interrupt_handlers();
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addchdir_np(&actions, directory.c_str());
  pid_t pid = 0;
  const int rc = posix_spawn(&pid, path.c_str(), &actions, nullptr, argv.data(), envp.data());
  posix_spawn_file_actions_destroy(&actions);
  if (rc != 0) throw SetupError("cannot start " + path + ": " + std::strerror(rc));
  int status = 0;
  const platform::PassInterruptsTo pass(pid);
  while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  return status;
}

}  // namespace zub::frontend
