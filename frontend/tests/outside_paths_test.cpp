// Paths a person names that are not the files they should be (a named pipe
// with nobody at the other end, a folder, a link to nothing, an endless or a
// full device), given to every program that opens one: the key script and
// the settings file of zub, the raw printer destination, and zub-print's
// input and output.  Each is said in one line and ends with the documented
// status; none may hang, so each run has a time limit.  And a visit held up
// by a printer port that takes nothing still ends at SIGTERM.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "zub/testing/process.h"
#include "zub/testing/temp_dir.h"

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using zub::test_support::Process;
using zub::test_support::read_text;

const fs::path kGame = ZUB_GAME_DIR_FOR_TESTS;

// Names, the house, Gapzo with two answers, the certificate printed, and
// Quit from the menu.
constexpr const char* kPrintingVisit = "ann<Space>lee<Enter> x <wait 200> <Down><Enter> 2n 11 <Esc> x yy x x <Up><Enter>";

// The lines a program said of its own (its name first); the game's screen
// text, which a headless visit echoes, is not among them.
std::vector<std::string> messages(const std::string& output) {
  std::vector<std::string> said;
  std::istringstream in(output);
  for (std::string line; std::getline(in, line);) {
    for (const char* program : {"zub: ", "launcher: ", "zub-print: "})
      if (line.starts_with(program)) said.push_back(line);
  }
  return said;
}

class OutsidePaths : public ::testing::Test {
 protected:
  OutsidePaths() {
    fs::create_directories(home());
    std::ofstream(root() / "keys.txt") << kPrintingVisit;
    std::ofstream(root() / "job.prn") << "A line\r\n";
  }

  const fs::path& root() const { return dir_.path(); }
  fs::path home() const { return root() / "home"; }

  // A program of the game with a fresh home and no ZUB_* settings but
  // those given; its status (nullopt: it did not end within the limit).
  struct Outcome {
    std::optional<int> status;
    std::string output;
  };
  Process start(const std::string& program, const std::vector<std::string>& args,
                zub::test_support::Environment changes = {}) {
    zub::test_support::Environment env{{"HOME", home().string()}, {"XDG_DATA_HOME", ""}, {"XDG_CONFIG_HOME", ""},
                                       {"DISPLAY", ""},           {"WAYLAND_DISPLAY", ""}};
    for (const char* name : {"ZUB_VIDEO", "ZUB_CLOCK", "ZUB_TIME", "ZUB_KEYS", "ZUB_CAPTURE",
                             "ZUB_AUDIO_OUT", "ZUB_PRINTER", "ZUB_PAPER", "ZUB_SHARE_DIR"})
      env[name] = "";
    for (const auto& [k, v] : changes) env[k] = v;
    std::vector<std::string> argv{(kGame / program).string()};
    argv.insert(argv.end(), args.begin(), args.end());
    fs::remove(root() / "output.txt");
    return Process(argv, env, root(), root() / "output.txt");
  }
  Outcome run(const std::string& program, const std::vector<std::string>& args,
              zub::test_support::Environment changes = {}) {
    Process p = start(program, args, std::move(changes));
    Outcome out{p.wait(60s), ""};
    out.output = read_text(root() / "output.txt");
    return out;
  }

 private:
  zub::test_support::TempDir dir_;
};

TEST_F(OutsidePaths, EachIsSaidInOneLineWithoutWaiting) {
  // The hostile things, made at `at` (a path in the test's folder), or a
  // device named as it stands.
  struct Thing {
    std::string name;
    std::function<fs::path(const fs::path& at)> make;
  };
  const fs::path absent = root() / "absent.prn";  // in a folder that is there: a link to it could make it
  const Thing fifo{"a named pipe with nobody at the other end", [](const fs::path& at) {
                     ::mkfifo(at.c_str(), 0600);
                     return at;
                   }};
  const Thing folder{"a folder", [](const fs::path& at) {
                       fs::create_directory(at);
                       return at;
                     }};
  const Thing dangling{"a link to nothing", [&](const fs::path& at) {
                         fs::create_symlink(absent, at);
                         return at;
                       }};
  const auto device = [](const std::string& node) {
    return Thing{node, [node](const fs::path& at) {
                   if (at.filename() == "zub.conf") {  // the settings file has its place: a link there
                     fs::create_symlink(node, at);
                     return at;
                   }
                   return fs::path(node);
                 }};
  };
  const Thing full = device("/dev/full");
  const Thing zero = device("/dev/zero");

  // Who opens it, how, and with what status it ends.
  struct User {
    std::string name;
    int status;
    std::function<Outcome(const fs::path&)> run;
    fs::path at;
  };
  const fs::path settings = root() / "config" / "zub" / "zub.conf";
  fs::create_directories(settings.parent_path());
  const User keys{"the key script", 2,
                  [&](const fs::path& p) { return run("zub", {"--headless", "--keys", p.string()}); },
                  root() / "script"};
  const User settings_file{"the settings file", 2,
                           [&](const fs::path&) {
                             return run("zub", {"--headless", "--keys", (root() / "keys.txt").string()},
                                        {{"XDG_CONFIG_HOME", (root() / "config").string()}});
                           },
                           settings};
  // The visit goes on without its printout.
  const User printer{"the raw printer destination", 0,
                     [&](const fs::path& p) {
                       fs::remove_all(home());
                       return run("zub", {"--headless", "--keys", (root() / "keys.txt").string(), "--printer",
                                          "raw:" + p.string()});
                     },
                     root() / "printer"};
  const User print_in{"zub-print's input", 1,
                      [&](const fs::path& p) { return run("zub-print", {p.string(), "out.pdf"}); },
                      root() / "in.prn"};
  const User print_out{"zub-print's output", 1,
                       [&](const fs::path& p) { return run("zub-print", {"job.prn", p.string()}); },
                       root() / "out.pdf"};

  struct Case {
    const User& user;
    const Thing& thing;
    std::string said;  // what the one line says of it
  };
  const Case cases[] = {
      {keys, fifo, "cannot read the key script @: Is a named pipe, not a file"},
      {keys, folder, "cannot read the key script @: Is a directory"},
      {keys, dangling, "cannot read the key script @: Is a link to " + absent.string() + ", which does not exist"},
      {keys, full, "the key script @ is longer than 1 MB (1048576 bytes)"},
      {keys, zero, "the key script @ is longer than 1 MB (1048576 bytes)"},
      {settings_file, fifo, "cannot read the settings file @: Is a named pipe, not a file"},
      {settings_file, folder, "cannot read the settings file @: Is a directory"},
      {settings_file, dangling,
       "cannot read the settings file @: Is a link to " + absent.string() + ", which does not exist"},
      {settings_file, full, "the settings file @ is longer than 64 KB"},
      {settings_file, zero, "the settings file @ is longer than 64 KB"},
      {printer, fifo, "printout not printed: cannot open @: no program reads from this named pipe"},
      {printer, folder, "printout not printed: cannot open @: Is a directory"},
      {printer, dangling,
       "printout not printed: cannot open @: it is a link to " + absent.string() + ", which does not exist"},
      {printer, full, "printout not printed: cannot write to @: No space left on device"},
      {print_in, fifo, "@ prints nothing (no dots and no characters); nothing written"},
      {print_in, folder, "cannot read @: Is a directory"},
      {print_in, dangling, "cannot read @: No such file or directory"},
      {print_in, full, "@ is larger than 16 MB, more than any printout; zub-print renders at most that much"},
      {print_in, zero, "@ is larger than 16 MB, more than any printout; zub-print renders at most that much"},
      {print_out, fifo, "will not replace @: it is a named pipe, not a file"},
      {print_out, folder, "will not replace @: it is a folder, not a file"},
      {print_out, dangling, "will not replace @: it is a symbolic link, not a file"},
      {print_out, full, "will not replace @: it is a device, not a file"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.user.name + ": " + c.thing.name);
    fs::remove_all(c.user.at);
    const fs::path path = c.thing.make(c.user.at);
    struct stat before {};
    ASSERT_EQ(::lstat(path.c_str(), &before), 0);
    const Outcome r = c.user.run(path);
    ASSERT_TRUE(r.status.has_value()) << "it hung";
    EXPECT_EQ(*r.status, c.user.status) << r.output;
    std::string said = c.said;
    said.replace(said.find('@'), 1, path.string());
    const std::vector<std::string> lines = messages(r.output);
    ASSERT_EQ(lines.size(), 1u) << r.output;
    if (&c.user == &printer) {
      // Not printed, the printout is kept as a PDF in the game folder.
      EXPECT_NE(lines[0].find(": " + said + "; kept as " + (home() / "Documents" / "Zub certificates").string() + "/"),
                std::string::npos)
          << lines[0];
      EXPECT_TRUE(lines[0].ends_with("-Ann-Lee.pdf")) << lines[0];
    } else {
      EXPECT_TRUE(lines[0].ends_with(": " + said)) << lines[0];
    }
    // What was there is still there, as it was; nothing is made through
    // the link.
    struct stat after {};
    ASSERT_EQ(::lstat(path.c_str(), &after), 0);
    EXPECT_EQ(after.st_mode, before.st_mode);
    EXPECT_EQ(after.st_rdev, before.st_rdev);
    EXPECT_FALSE(fs::exists(absent));
    EXPECT_FALSE(fs::exists(root() / "out.pdf") && c.user.at != root() / "out.pdf");
    fs::remove_all(c.user.at);
  }
}

TEST_F(OutsidePaths, SigtermEndsAVisitThatAPrinterPortHoldsUp) {
  // A printer port that takes nothing: a named pipe whose reader never
  // reads, its buffer as small as the system allows, so that the printout
  // (31 KB) fills it and the visit waits to write the rest.
  const fs::path port = root() / "port";
  ASSERT_EQ(::mkfifo(port.c_str(), 0600), 0);
  const int reader = ::open(port.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  ASSERT_GE(reader, 0);
  const int capacity = ::fcntl(reader, F_SETPIPE_SZ, 4096);
  ASSERT_GT(capacity, 0);
  Process zub = start("zub", {"--headless", "--keys", (root() / "keys.txt").string(), "--printer", "raw:" + port.string()});
  int queued = 0;
  for (int i = 0; i < 3000 && queued < capacity; ++i) {
    std::this_thread::sleep_for(20ms);
    ::ioctl(reader, FIONREAD, &queued);
  }
  ASSERT_EQ(queued, capacity) << "the printout did not fill the port: " << read_text(root() / "output.txt");
  std::this_thread::sleep_for(200ms);
  EXPECT_EQ(zub.wait(0ms), std::nullopt) << "the visit waits for the port";

  zub.signal(SIGTERM);
  EXPECT_EQ(zub.wait(30s), -SIGTERM) << "ended by the signal (143 to a shell): " << read_text(root() / "output.txt");
  const std::vector<std::string> lines = messages(read_text(root() / "output.txt"));
  ASSERT_EQ(lines.size(), 1u) << read_text(root() / "output.txt");
  EXPECT_NE(lines[0].find("printout not printed: cannot write to " + port.string() +
                          ": stopped: the program was told to end; kept as " +
                          (home() / "Documents" / "Zub certificates").string() + "/"),
            std::string::npos)
      << lines[0];
  ::close(reader);
}

}  // namespace
