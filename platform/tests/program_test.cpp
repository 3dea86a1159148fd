// Starting a program and waiting for it: the child continues the key script
// and the clock where the parent stopped, and the parent continues after it.
#include <gtest/gtest.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/wait.h>

#include <chrono>
#include <filesystem>
#include <set>
#include <thread>

#include "zub/testing/process.h"
#include "zub/testing/temp_dir.h"
#include "zub/testing/wav_reader.h"
#include "zub/platform/pc.h"

#ifndef ZUB_TEST_CHILD
#error "ZUB_TEST_CHILD must name the test child program"
#endif

namespace zub::platform {
namespace {

using namespace zub::test_support;
using namespace std::chrono_literals;

namespace fs = std::filesystem;

class ProgramStart : public ::testing::Test {
 protected:
  void SetUp() override {
    fs::copy_file(ZUB_TEST_CHILD, dir.path() / "child", fs::copy_options::overwrite_existing);
    options = Options::headless_virtual();
    options.directory = dir.path();
  }
  TempDir dir;
  Options options;
};

TEST_F(ProgramStart, ChildContinuesTheScriptAndTheParentContinuesAfterIt) {
  options.key_script = "a<wait 5>bc d";
  Pc pc(options, "parent");
  EXPECT_EQ(pc.read_key().ascii, 'a');
  const std::uint32_t before = pc.time_of_day_ticks();
  const auto status = pc.run_program("CHILD.EXE");
  ASSERT_TRUE(status.has_value());
  EXPECT_EQ(*status, 5);
  const std::string out = dir.read("child.out");
  ASSERT_GE(out.size(), 3u) << "the child wrote nothing";
  EXPECT_EQ(out.substr(0, 2), "bc") << "the child typed the keys after the parent's";
  const std::uint32_t child_time = static_cast<std::uint32_t>(std::stoul(out.substr(3)));
  EXPECT_GE(child_time, before + 4) << "the wait in the script passed in the child's time";
  EXPECT_EQ(pc.read_key().ascii, 'd') << "the parent goes on after the child's keys";
  EXPECT_GE(pc.time_of_day_ticks(), child_time) << "the parent's clock went on while the child ran";
}

TEST_F(ProgramStart, AProgramBesideTheRunningOneComesFirstAndRunsInTheGameFolder) {
  // The game folder holds a program of the same name that must not run.
  fs::remove(dir.path() / "child");
  dir.write("child", "#!/bin/sh\nexit 42\n");
  fs::permissions(dir.path() / "child", fs::perms::owner_all);
  TempDir programs;
  fs::copy_file(ZUB_TEST_CHILD, programs.path() / "child");
  TempDir share;
  share.write("shared.txt", "from the share folder\n");
  options.program_dir = programs.path();
  options.share_dir = share.path();
  options.key_script = "bc";
  Pc pc(options, "parent");
  EXPECT_TRUE(pc.file_exists("CHILD.EXE"));
  EXPECT_EQ(pc.run_program("CHILD.EXE"), 5);
  const std::string out = dir.read("child.out");
  EXPECT_TRUE(out.starts_with("bc ")) << out;
  EXPECT_NE(out.find("\r\nfrom the share folder\r\n"), std::string::npos) << "the child reads the same share folder: " << out;
  EXPECT_FALSE(programs.exists("child.out")) << "it ran in the game folder";

  // Where the programs' folder has none, the game folder's program runs.
  options.program_dir = share.path();
  Pc other(options, "parent");
  EXPECT_EQ(other.run_program("CHILD.EXE"), 42);
}

TEST_F(ProgramStart, AMissingProgramIsNotStarted) {
  Pc pc(options, "parent");
  const ProgramResult missing = pc.run_program("gapz.exe");
  EXPECT_FALSE(missing.has_value());
  EXPECT_EQ(missing.failure(), ProgramResult::Failure::not_found);
  EXPECT_FALSE(pc.file_exists("gapz.exe"));
  EXPECT_TRUE(pc.file_exists("child.exe")) << "the built program stands for its .exe name";
  EXPECT_TRUE(pc.open_file("CHILD.EXE", FileMode::read, Translation::binary).has_value());
  EXPECT_FALSE(pc.run_program("../child").has_value());
}

TEST_F(ProgramStart, ClosingTheWindowOfAStartedProgramEndsEveryProgramThatWaitsForIt) {
  // This Pc starts "parent", which starts "child"; the child's window is
  // closed.  Both started programs end, and so does this one, without
  // going on after the start.
  fs::copy_file(ZUB_TEST_CHILD, dir.path() / "parent", fs::copy_options::overwrite_existing);
  dir.write("close.me", "");
  options.key_script = "bc";
  Pc pc(options, "grandparent");
  int status = -1;
  try {
    (void)pc.run_program("parent.exe");
  } catch (const ProgramExit& e) {
    status = e.status;
  }
  EXPECT_EQ(status, 0) << "ended as by Ctrl-Break";
  EXPECT_FALSE(dir.exists("child.started"));
  EXPECT_FALSE(dir.exists("child.out"));
  EXPECT_EQ(pc.video_mode(), 3) << "the machine restored at the end";

  // Ctrl-Break in the child ends the child only.
  fs::remove(dir.path() / "close.me");
  options.key_script = "b<Ctrl-Break>";
  Pc other(options, "parent");
  EXPECT_EQ(other.run_program("child.exe"), 0);
  other.set_video_mode(4);
  EXPECT_EQ(other.video_mode(), 4) << "the parent goes on";
}

TEST_F(ProgramStart, AChildWhoseScriptRunsOutEndsWithStatus3) {
  options.key_script = "x";
  Pc pc(options, "parent");
  const auto status = pc.run_program("child.exe");
  ASSERT_TRUE(status.has_value());
  EXPECT_EQ(*status, 3);
  EXPECT_FALSE(fs::exists(dir.path() / "child.out"));
}

TEST_F(ProgramStart, TheChildContinuesTheRecordingOfItsParent) {
  options.key_script = "<wait 20>bc";
  options.audio_out = dir.path() / "speaker.wav";
  std::uint64_t child_started = 0, child_ended = 0, end = 0;
  {
    Pc pc(options, "parent");
    tone_on(pc, 2711);
    pc.busy_loop(501 * 40);
    tone_off(pc);
    child_started = pc.now_ns();
    ASSERT_EQ(pc.run_program("child.exe"), 5);
    child_ended = pc.now_ns();
    tone_on(pc, 1809);
    pc.busy_loop(501 * 40);
    tone_off(pc);
    end = pc.now_ns();
    EXPECT_THROW(pc.exit(0), ProgramExit);
  }
  EXPECT_GT(child_ended - child_started, 1'000'000'000ULL) << "the child waited 20 ticks";
  const Wav w = read_wav(dir.read("speaker.wav"));
  ASSERT_GT(w.rate, 0);
  EXPECT_NEAR(static_cast<double>(w.samples.size()) / w.rate, static_cast<double>(end) / 1e9, 0.01)
      << "one recording over the whole session, the child's time included";
  const auto spans = sounding_spans(w);
  ASSERT_EQ(spans.size(), 2u);
  EXPECT_NEAR(static_cast<double>(spans[1].first) / w.rate, static_cast<double>(child_ended) / 1e9, 0.005);
  EXPECT_NEAR(frequency(w, spans[1].first, spans[1].second), 1193180.0 / 1809, 2.0);
}

TEST_F(ProgramStart, TheChildPrintsWhereItsParentPrints) {
  fs::copy_file(ZUB_TEST_CHILD, dir.path() / "printing", fs::copy_options::overwrite_existing);
  // The printer bytes to a file named without a folder: the parent's DOS
  // folder.  The child's end ends its job.
  options.printer = PrinterDestination::raw("lpt.prn");
  options.paper = printer::Paper::letter;
  {
    Pc pc(options, "parent");
    EXPECT_EQ(pc.run_program("printing.exe"), 5);
  }
  EXPECT_EQ(dir.read("child.out"), "raw:" + (dir.path() / "lpt.prn").string() + " letter");
  EXPECT_EQ(dir.read("lpt.prn"), std::string("\x1b" "3\x18\x1bK\x02\x00\xff\x81\r\n", 11));

  // A PDF in the parent's certificates folder.
  options.printer = PrinterDestination::pdf();
  {
    Pc pc(options, "parent");
    EXPECT_EQ(pc.run_program("printing.exe"), 5);
  }
  EXPECT_EQ(dir.read("child.out"), "pdf letter");
  const std::set<std::string> printouts = files_in(dir.path() / "certificates");
  ASSERT_EQ(printouts.size(), 1u);
  EXPECT_TRUE(printouts.begin()->ends_with("-printout.pdf")) << *printouts.begin();

  // A print queue (with no print service there, the PDF is kept).
  options.printer = PrinterDestination::cups("Office Upstairs");
  ::setenv("CUPS_SERVER", (dir.path() / "no-cupsd.sock").c_str(), 1);
  {
    Pc pc(options, "parent");
    EXPECT_EQ(pc.run_program("printing.exe"), 5);
  }
  ::unsetenv("CUPS_SERVER");
  EXPECT_EQ(dir.read("child.out"), "cups:Office Upstairs letter");
  EXPECT_EQ(files_in(dir.path() / "certificates").size(), 2u);
}

TEST_F(ProgramStart, TheHandOverNeedsNoTemporaryFolder) {
  // The session goes in memory: a temporary folder that is missing, or is
  // no folder, changes nothing, and nothing is put there.
  TempDir tmp;
  tmp.write("not-a-folder", "");
  const char* old = std::getenv("TMPDIR");
  const std::string saved = old != nullptr ? old : "";
  for (const fs::path& folder : {tmp.path() / "missing", tmp.path() / "not-a-folder"}) {
    fs::remove(dir.path() / "child.out");
    ::setenv("TMPDIR", folder.c_str(), 1);
    options.key_script = "bcd";
    Pc pc(options, "parent");
    EXPECT_EQ(pc.run_program("child.exe"), 5) << folder;
    EXPECT_EQ(dir.read("child.out").substr(0, 2), "bc") << folder;
    EXPECT_EQ(pc.read_key().ascii, 'd') << folder;
  }
  if (old != nullptr) {
    ::setenv("TMPDIR", saved.c_str(), 1);
  } else {
    ::unsetenv("TMPDIR");
  }
  EXPECT_EQ(files_in(tmp.path()), std::set<std::string>{"not-a-folder"});
}

TEST_F(ProgramStart, ASessionThatCannotBeHandedOverIsAFailureNotAFreshStart) {
  options.key_script = "bcd";
  // No file may grow beyond 128 bytes, as on a full machine: the session
  // (longer) cannot be handed over, and the child is not started to begin
  // the script afresh.  (The message is shorter.)
  const auto start_on_a_full_machine = [&] {
    ::signal(SIGXFSZ, SIG_IGN);
    const rlimit limit{128, RLIM_INFINITY};
    ::setrlimit(RLIMIT_FSIZE, &limit);
    Pc pc(options, "parent");
    const ProgramResult result = pc.run_program("child.exe");
    const bool reported = !result && result.failure() == ProgramResult::Failure::not_started;
    std::exit(reported && !fs::exists(dir.path() / "child.started") && pc.read_key().ascii == 'b' ? 0 : 1);
  };
  EXPECT_EXIT(start_on_a_full_machine(), ::testing::ExitedWithCode(0),
              "parent: cannot start child.exe: cannot write its session: File too large");
}

// The parent as a process of its own, on the real clock: its child waits
// about 20 s for its keys.
class ProgramStartProcesses : public ProgramStart {
 protected:
  void SetUp() override {
    ProgramStart::SetUp();
    fs::copy_file(ZUB_TEST_CHILD, dir.path() / "parent", fs::copy_options::overwrite_existing);
    dir.write("keys.txt", "<wait 400>bc");
    // Orphans come back to this process, which reaps them.
    ::prctl(PR_SET_CHILD_SUBREAPER, 1);
  }

  std::unique_ptr<Process> start_parent() {
    return std::make_unique<Process>(std::vector<std::string>{(dir.path() / "parent").string()},
                                     Environment{{"ZUB_VIDEO", "headless"},
                                                 {"ZUB_CLOCK", "real"},
                                                 {"ZUB_KEYS", (dir.path() / "keys.txt").string()},
                                                 {"ZUB_AUDIO_OUT", (dir.path() / "speaker.wav").string()},
                                                 {"ZUB_SESSION", ""},
                                                 {"TMPDIR", tmp.path().string()}},
                                     dir.path(), dir.path() / "output.txt");
  }

  // The child's process id, once it has started.
  pid_t wait_for_child() {
    const auto give_up = std::chrono::steady_clock::now() + 15s;
    while (!dir.exists("child.started") && std::chrono::steady_clock::now() < give_up) std::this_thread::sleep_for(20ms);
    return dir.exists("child.started") ? static_cast<pid_t>(std::stol(dir.read("child.started"))) : -1;
  }

  // What the programs leave in their folder, and nothing elsewhere.
  void expect_no_files_left() {
    EXPECT_EQ(files_in(dir.path()), (std::set<std::string>{"child", "parent", "keys.txt", "child.started",
                                                           "output.txt", "speaker.wav"}))
        << dir.read("output.txt");
    EXPECT_TRUE(files_in(tmp.path()).empty());
    // The recording's header tells the length of what was written.
    EXPECT_GT(read_wav(dir.read("speaker.wav")).rate, 0);
  }

  TempDir tmp;
};

TEST_F(ProgramStartProcesses, SigtermAndSighupEndTheChildAndThenTheParentAsCtrlCDoes) {
  for (const int sig : {SIGTERM, SIGHUP}) {
    for (const auto& name : files_in(dir.path()))
      if (name == "child.started" || name == "speaker.wav" || name == "output.txt") fs::remove(dir.path() / name);
    auto parent = start_parent();
    const pid_t child = wait_for_child();
    ASSERT_GT(child, 0) << dir.read("output.txt");
    parent->signal(sig);
    EXPECT_EQ(parent->wait(10s), -sig) << "the parent ends by the signal, once all is restored";
    EXPECT_NE(::kill(child, 0), 0) << "the child ended first, and was waited for";
    EXPECT_FALSE(dir.exists("child.out"));
    expect_no_files_left();
  }
}

TEST_F(ProgramStartProcesses, AParentKilledOutrightTakesItsChildAlongAndLeavesNoFileBehind) {
  auto parent = start_parent();
  const pid_t child = wait_for_child();
  ASSERT_GT(child, 0) << dir.read("output.txt");
  parent->signal(SIGKILL);
  EXPECT_EQ(parent->wait(10s), -SIGKILL);
  // The child, now this process's (the subreaper's), ends by itself as at
  // SIGTERM, long before its keys would come.
  int status = 0;
  pid_t ended = 0;
  const auto give_up = std::chrono::steady_clock::now() + 10s;
  while ((ended = ::waitpid(child, &status, WNOHANG)) == 0 && std::chrono::steady_clock::now() < give_up)
    std::this_thread::sleep_for(20ms);
  if (ended == 0) {
    ::kill(child, SIGKILL);
    ::waitpid(child, &status, 0);
    FAIL() << "the child played on alone";
  }
  EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGTERM) << "status " << status;
  EXPECT_FALSE(dir.exists("child.out"));
  expect_no_files_left();
}

}  // namespace
}  // namespace zub::platform
