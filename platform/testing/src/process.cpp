/*
 * Starts programs for tests and collects how they ended. Process spawns one directly, and pid_
 * stays positive only while there is a child still to be reaped: wait clears it on success, and
 * the destructor kills and reaps whatever is left. run_shell instead goes through the shell and
 * blocks until the command line is done.
 */
#include "zub/testing/process.h"

#include "zub/testing/temp_dir.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <sstream>
#include <thread>

extern char** environ;

namespace zub::test_support {

namespace fs = std::filesystem;

Process::Process(const std::vector<std::string>& argv, const Environment& changes, const fs::path& cwd,
                 const fs::path& output) {
  // Starts from a copy of this process's own variables; the map lets a change replace an inherited
  // value rather than add a second entry.
  Environment env;
  for (char** e = environ; *e != nullptr; ++e) {
    const std::string entry(*e);
    const auto eq = entry.find('=');
    if (eq != std::string::npos) env[entry.substr(0, eq)] = entry.substr(eq + 1);
  }
  for (const auto& [k, v] : changes) {
    if (v.empty()) {
      env.erase(k);
    } else {
      env[k] = v;
    }
  }
  std::vector<std::string> env_strings;
  for (const auto& [k, v] : env) env_strings.push_back(k + "=" + v);
  std::vector<char*> envp;
  // The pointers are taken only once env_strings is complete, since a later push_back could move
  // the strings they point into.
  for (auto& s : env_strings) envp.push_back(s.data());
  envp.push_back(nullptr);
  std::vector<std::string> args = argv;
  std::vector<char*> argp;
  for (auto& a : args) argp.push_back(a.data());
  argp.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  // The actions run in the order added: the folder is changed first, so a relative output path is
  // resolved inside cwd. Standard error then shares the descriptor opened for standard output.
  posix_spawn_file_actions_addchdir_np(&actions, cwd.c_str());
  posix_spawn_file_actions_addopen(&actions, 1, output.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0644);
  posix_spawn_file_actions_adddup2(&actions, 1, 2);
  if (posix_spawnp(&pid_, args[0].c_str(), &actions, nullptr, argp.data(), envp.data()) != 0) pid_ = -1;
  posix_spawn_file_actions_destroy(&actions);
}

Process::~Process() {
  if (pid_ > 0) {
    ::kill(pid_, SIGKILL);
    int status = 0;
    ::waitpid(pid_, &status, 0);
  }
}

void Process::signal(int sig) const {
  if (pid_ > 0) ::kill(pid_, sig);
}

std::optional<int> Process::wait(std::chrono::milliseconds limit) {
  const auto give_up = std::chrono::steady_clock::now() + limit;
  while (pid_ > 0) {
    int status = 0;
    const pid_t r = ::waitpid(pid_, &status, WNOHANG);
    if (r == pid_) {
      // Once reaped, the number may be given to another process; clearing it keeps signal and the
      // destructor from hitting that one. A further wait returns nullopt.
      pid_ = -1;
      // An exit with status 3 gives 3, an end by SIGKILL gives -9.
      return WIFEXITED(status) ? WEXITSTATUS(status) : -WTERMSIG(status);
    }
    // Tested after the poll, so even a limit of zero looks at the child once.
    if (std::chrono::steady_clock::now() >= give_up) return std::nullopt;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  return std::nullopt;
}

std::optional<std::string> find_in_path(const std::string& name) {
  const char* path = std::getenv("PATH");
  std::istringstream dirs(path != nullptr ? path : "/usr/bin:/bin");
  std::string dir;
  while (std::getline(dirs, dir, ':')) {
    const fs::path p = fs::path(dir) / name;
    if (::access(p.c_str(), X_OK) == 0) return p.string();
  }
  return std::nullopt;
}

CommandOutcome run_shell(const fs::path& cwd, const std::string& command_line) {
  const TempDir output;
  auto quoted = [](const fs::path& p) {
    std::string q = "'";
    // A quote inside the path closes the string, adds an escaped quote and opens it again: it's
    // becomes 'it'\''s'.
    for (const char c : p.string()) q += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return q + "'";
  };
  // The braces make the redirections cover every command of the line, and the newline before the
  // closing one ends the last command even after a trailing shell comment. If cd fails nothing
  // runs, and both outputs read as empty.
  const std::string command = "cd " + quoted(cwd) + " && { " + command_line + "\n} >" +
                              quoted(output.path() / "stdout") + " 2>" + quoted(output.path() / "stderr");
  const int status = std::system(command.c_str());
  return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, output.read("stdout"), output.read("stderr")};
}

}  // namespace zub::test_support
