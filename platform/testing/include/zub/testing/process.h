// Programs started by tests: in a folder, with changes to the environment,
// their output to a file; killed and reaped when they go out of scope
// unless they were waited for.
#pragma once

#include <sys/types.h>

#include <chrono>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace zub::test_support {

// Changes to this process's environment: a variable set, or removed when
// its value is empty.
using Environment = std::map<std::string, std::string>;

class Process {
 public:
  Process(const std::vector<std::string>& argv, const Environment& changes, const std::filesystem::path& cwd,
          const std::filesystem::path& output);
  ~Process();
  Process(const Process&) = delete;
  Process& operator=(const Process&) = delete;

  bool started() const { return pid_ > 0; }
  pid_t pid() const { return pid_; }
  void signal(int sig) const;
  // The exit status, -signal when a signal ended it, or nullopt when it did
  // not end in time.
  std::optional<int> wait(std::chrono::milliseconds limit);

 private:
  pid_t pid_ = -1;
};

// A program of that name on PATH.
std::optional<std::string> find_in_path(const std::string& name);

// What a command line did: its exit status (-1 when a signal ended it), and
// what it wrote on standard output and standard error.
struct CommandOutcome {
  int status;
  std::string out;
  std::string err;
};
// Runs the command line with the shell in the folder, its output collected
// in a temporary folder of its own (so the folder holds only what the
// command wrote).
CommandOutcome run_shell(const std::filesystem::path& cwd, const std::string& command_line);

}  // namespace zub::test_support
