#include "family.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <iostream>
#include <system_error>
#include <vector>

extern char** environ;

namespace zub::frontend {
namespace {

namespace fs = std::filesystem;

// A pipe's two ends, closed when done with.
struct Pipe {
  int read = -1;
  int write = -1;
  Pipe() {
    int ends[2];
    if (::pipe2(ends, O_CLOEXEC) == 0) {
      read = ends[0];
      write = ends[1];
    }
  }
  ~Pipe() {
    if (read >= 0) ::close(read);
    if (write >= 0) ::close(write);
  }
  Pipe(const Pipe&) = delete;
  Pipe& operator=(const Pipe&) = delete;
};

struct Ran {
  std::optional<int> status;  // nothing: it did not start (`output` says why)
  std::string output;         // what it wrote on its standard output and error
};

// Runs a program (looked for on the PATH when it names no folder) with its
// arguments, and waits for its end, keeping what it says.
Ran run(const std::vector<std::string>& arguments) {
  Ran ran;
  Pipe said;
  if (said.read < 0) {
    ran.output = std::strerror(errno);
    return ran;
  }
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, said.write, STDOUT_FILENO);
  posix_spawn_file_actions_adddup2(&actions, said.write, STDERR_FILENO);
  std::vector<char*> argv;
  for (const std::string& a : arguments) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  pid_t pid = 0;
  const int started = ::posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (started != 0) {
    ran.output = std::strerror(started);
    return ran;
  }
  ::close(said.write);
  said.write = -1;
  char buffer[4096];
  for (;;) {
    const ssize_t n = ::read(said.read, buffer, sizeof buffer);
    if (n > 0) {
      if (ran.output.size() < 65536) ran.output.append(buffer, static_cast<std::size_t>(n));
    } else if (n == 0 || errno != EINTR) {
      break;
    }
  }
  int status = 0;
  while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  ran.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  return ran;
}

// Its last line, without the program's name before it.
std::string last_line(std::string text, std::string_view program) {
  while (!text.empty() && text.back() == '\n') text.pop_back();
  if (const auto end = text.rfind('\n'); end != std::string::npos) text.erase(0, end + 1);
  const std::string prefix = std::string(program) + ": ";
  if (text.starts_with(prefix)) text.erase(0, prefix.size());
  return text;
}

// The folder made where it is missing; why not, when it cannot be.
std::optional<std::string> make_folder(const fs::path& folder) {
  std::error_code ec;
  fs::create_directories(folder, ec);
  if (ec || !fs::is_directory(folder)) {
    const std::string why = ec ? ec.message() : "it is not a folder";
    return "cannot make the folder " + folder.string() + ": " + why;
  }
  return std::nullopt;
}

// Opens a file or folder with the desktop's own program for it.
Done open_with_desktop(const fs::path& what) {
  const Ran opened = run({"xdg-open", what.string()});
  if (!opened.status)
    return {1, "cannot open " + what.string() + " for you: xdg-open (xdg-utils) cannot be started: " + opened.output};
  if (*opened.status != 0)
    return {1, "cannot open " + what.string() + " for you: " +
                   (opened.output.empty() ? "xdg-open found no program for it" : last_line(opened.output, "xdg-open"))};
  return {};
}

}  // namespace

fs::path progress_report_file(const fs::path& certificates, const std::optional<std::string>& child) {
  if (!child) return certificates / "Progress report.pdf";
  // The name as typed, but nothing that would make another folder of it.
  std::string name;
  for (const char c : *child) name += c == '/' || static_cast<unsigned char>(c) < 0x20 ? '-' : c;
  return certificates / ("Progress report - " + name + ".pdf");
}

Done make_progress_report(const fs::path& game_folder, const fs::path& certificates,
                          const std::optional<std::string>& child, const fs::path& zub_report) {
  if (const auto trouble = make_folder(certificates)) return {1, *trouble};
  const fs::path pdf = progress_report_file(certificates, child);
  std::vector<std::string> arguments{zub_report.string(), "--data-dir", game_folder.string(), "--out", pdf.string()};
  if (child) arguments.insert(arguments.end(), {"--child", *child});
  const Ran made = run(arguments);
  if (!made.status)
    return {1, "cannot make the progress report: " + zub_report.string() + " cannot be started: " + made.output};
  if (*made.status != 0) {
    // zub-report said why: no records yet, no sessions of that child ...
    const std::string why = last_line(made.output, "zub-report");
    return {*made.status, "no progress report: " + (why.empty() ? "zub-report failed" : why)};
  }
  std::cout << "zub: the progress report is " << pdf.string() << "\n";
  return open_with_desktop(pdf);
}

Done open_certificates(const fs::path& certificates) {
  if (const auto trouble = make_folder(certificates)) return {1, *trouble};
  return open_with_desktop(certificates);
}

}  // namespace zub::frontend
