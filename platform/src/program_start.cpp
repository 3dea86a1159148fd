/*
 * Runs another program as a child process and waits for it, and builds the hand-over of a session
 * on top of that. run_child spawns the program with a changed copy of this environment and the
 * listed descriptors kept open, then returns the start error or the wait status. start_program
 * writes the session into a memory file, names its descriptor in ZUB_SESSION, and reads the
 * session back from the same file once the child has ended.
 */
#include "program_start.h"

#include <spawn.h>
#include <sys/wait.h>

#include <cerrno>
#include <stdexcept>
#include <vector>

#include "interrupts.h"
#include "messages.h"
#include "posix_file.h"

extern char** environ;

namespace zub::platform {
namespace {

namespace fs = std::filesystem;

constexpr std::string_view kSessionVariable = "ZUB_SESSION";

// This program's environment with the changes made; its own session is
// never passed on.
std::vector<std::string> child_environment(const EnvironmentChanges& changes) {
  std::vector<std::string> env;
  for (char** e = environ; *e != nullptr; ++e) {
    const std::string_view entry(*e);
    const std::string name(entry.substr(0, entry.find('=')));
    // A variable that is to change is left out here and added once below, so the child never gets
    // two entries for one name.
    if (name != kSessionVariable && !changes.contains(name)) env.emplace_back(entry);
  }
  for (const auto& [name, value] : changes) env.push_back(name + "=" + value);
  return env;
}

}  // namespace

ChildOutcome run_child(const fs::path& program, const fs::path& directory, const EnvironmentChanges& changes,
                       std::span<const int> inherited) {
  install_interrupt_handlers();
  std::vector<std::string> env = child_environment(changes);
  std::vector<char*> envp;
  // The pointers reach into env's own strings, so env must stay alive and unchanged until
  // posix_spawn has returned.
  for (auto& s : env) envp.push_back(s.data());
  envp.push_back(nullptr);
  // Made absolute because the child changes directory before it executes the file; a relative path
  // would be looked up from there.
  std::string path = fs::absolute(program).string();
  std::vector<char*> argv{path.data(), nullptr};
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  // The child runs in the program's directory, which is its current one.
  posix_spawn_file_actions_addchdir_np(&actions, fs::absolute(directory).c_str());
  // A descriptor put onto itself stays open across the start (its
  // close-on-exec flag is cleared in the child only).
  for (const int fd : inherited) posix_spawn_file_actions_adddup2(&actions, fd, fd);
  pid_t pid = 0;
  ChildOutcome outcome;
  outcome.start_error = posix_spawn(&pid, path.c_str(), &actions, nullptr, argv.data(), envp.data());
  posix_spawn_file_actions_destroy(&actions);
  if (outcome.start_error != 0) return outcome;
  const PassInterruptsTo pass(pid);
  // A signal caught during the wait makes waitpid fail with EINTR while the child still runs, so
  // the wait starts again.
  while (::waitpid(pid, &outcome.wait_status, 0) < 0 && errno == EINTR) {
  }
  return outcome;
}

ProgramResult start_program(const fs::path& program, const fs::path& directory, Session& session,
                            const std::string& program_name, std::string_view dos_name) {
  const std::string name(dos_name);
  const auto not_started = [&](const std::string& why) {
    return ProgramResult::failed(ProgramResult::Failure::not_started, "cannot start " + name + ": " + why);
  };
  UniqueFd channel(make_session_file());
  if (!channel) return not_started("cannot make its session: " + error_text(errno));
  if (!session.write(channel.get())) return not_started("cannot write its session: " + error_text(errno));

  std::vector<int> inherited{channel.get()};
  if (session.recording_fd >= 0) inherited.push_back(session.recording_fd);
  const ChildOutcome child =
      run_child(program, directory, {{std::string(kSessionVariable), std::to_string(channel.get())}}, inherited);
  if (child.start_error != 0) return not_started(error_text(child.start_error));
  const int status = child.wait_status;
  try {
    // The assignment happens only when read returns; if it throws, session still holds what was
    // handed over. A child that wrote nothing leaves this program's own text in the file to be
    // read back.
    session = Session::read(channel.get());
  } catch (const std::exception& e) {
    // This program goes on from where it handed the session over.
    say(program_name, name + " gave back no usable session (" + e.what() + ")");
  }
  // A child ended by a signal reports 128 plus the signal's number, as shells do: signal 9 gives
  // 137.
  return ProgramResult::exited(WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status));
}

}  // namespace zub::platform
