// Starting a program and waiting for it: the program runs in a frame of its
// own on the same machine; it continues the key script and the clock where
// the program that started it stopped, and that one continues after it.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <set>
#include <thread>

#include "test_programs.h"
#include "zub/testing/process.h"
#include "zub/testing/temp_dir.h"
#include "zub/testing/wav_reader.h"

#ifndef ZUB_TEST_PARENT
#error "ZUB_TEST_PARENT must name the test parent program"
#endif

namespace zub::platform {
namespace {

using namespace zub::test_support;
using namespace std::chrono_literals;
using testing::kTestPrograms;

namespace fs = std::filesystem;

// Fixture for the tests that start programs. Each test gets a fresh temporary folder, which serves
// as the DOS folder of the machine it builds, and changes `options` before it constructs a Pc from
// them. The started programs report through files in that folder, such as child.out, so a test
// reads their results there after run_program has returned.
class ProgramStart : public ::testing::Test {
 protected:
  void SetUp() override {
    options = Options::headless_virtual();
    options.directory = dir.path();
  }
  // `name` is what program_name() reports for the outer program. The programs it can start come
  // from the table kTestPrograms, not from files in the folder.
  Pc make_pc(const std::string& name = "parent") { return Pc(options, name, nullptr, kTestPrograms); }
  TempDir dir;
  Options options;
};

TEST_F(ProgramStart, ChildContinuesTheScriptAndTheParentContinuesAfterIt) {
  // The parent takes a, the five ticks of waiting and the keys b and c fall to the child, and d is
  // what the parent must find next.
  options.key_script = "a<wait 5>bc d";
  TempDir share;
  share.write("shared.txt", "from the share folder\n");
  options.share_dir = share.path();
  Pc pc = make_pc();
  EXPECT_EQ(pc.read_key().ascii, 'a');
  const std::uint32_t before = pc.time_of_day_ticks();
  // A mode other than the starting mode 3, so that finding 4 again after the child shows that the
  // parent's own screen came back.
  pc.set_video_mode(4);
  const auto status = pc.run_program("child.exe");
  ASSERT_TRUE(status.has_value());
  EXPECT_EQ(*status, 5);
  const std::string out = dir.read("child.out");
  ASSERT_GE(out.size(), 3u) << "the child wrote nothing";
  EXPECT_EQ(out.substr(0, 2), "bc") << "the child typed the keys after the parent's";
  // child.out starts with the two keys and one separator, so the child's clock reading begins at
  // index 3. stoul stops at the first character that is not a digit, which leaves the text after
  // the number alone.
  const std::uint32_t child_time = static_cast<std::uint32_t>(std::stoul(out.substr(3)));
  // Ticks are whole numbers, so the bound is one less than the five ticks in the script.
  EXPECT_GE(child_time, before + 4) << "the wait in the script passed in the child's time";
  EXPECT_NE(out.find("\r\nfrom the share folder\r\n"), std::string::npos) << "the child reads the same share folder: " << out;
  EXPECT_EQ(pc.read_key().ascii, 'd') << "the parent goes on after the child's keys";
  EXPECT_GE(pc.time_of_day_ticks(), child_time) << "the parent's clock went on while the child ran";
  EXPECT_EQ(pc.video_mode(), 4) << "the parent's screen is as it left it";
  EXPECT_EQ(pc.program_name(), "parent");
}

TEST_F(ProgramStart, AStartedProgramHasAMachineOfItsOwnAndLeavesNothingBehind) {
  struct Seen {
    std::uint8_t mode = 0;
    bool hook_called = false;
    std::string name;
  };
  // Static, because the program and its tick hook are lambdas without captures and can reach only
  // variables of static storage. Such variables outlive the test body, so they are reset here for
  // a repeated run in the same process.
  static Seen seen;
  seen = {};
  static int parent_hook_calls = 0;
  parent_hook_calls = 0;
  // This test brings a table of one program in place of kTestPrograms. The lambda is the program's
  // body and its return value becomes the status run_program gives back.
  static constexpr std::array<Program, 1> kLooker{{{"look.exe", "Look", [](Pc& pc) {
    seen.mode = pc.video_mode();
    seen.name = pc.program_name();
    pc.set_tick_vector([] { seen.hook_called = true; });
    pc.set_video_mode(4);
    pc.set_title("Look");
    // The 24 is the byte 0x18 that the check of lpt.prn at the end looks for.
    const std::uint8_t band[] = {0x1B, '3', 24};
    pc.printer_write(band);
    // 501 turns take about 2.5 ms, so this is about 250 ms. A timer tick comes about every 55 ms,
    // which lets the hook run several times.
    pc.busy_loop(501 * 100);
    return 0;
  }}}};
  options.printer = PrinterDestination::raw("lpt.prn");
  Pc pc(options, "parent", nullptr, kLooker);
  // Puts an L into the first cell of the parent's screen. The started program then changes its own
  // video mode, and the L must still be there afterwards.
  pc.console_write("Loading...");
  pc.set_tick_vector([] { ++parent_hook_calls; });
  EXPECT_EQ(pc.run_program("LOOK.EXE"), 0);
  EXPECT_EQ(seen.mode, 3) << "the started program starts on a screen of its own";
  EXPECT_EQ(seen.name, "look");
  EXPECT_TRUE(seen.hook_called);
  EXPECT_EQ(parent_hook_calls, 0) << "its ticks went to its own hook";
  EXPECT_EQ(pc.screen().memory[0], 'L') << "the parent's screen is as it was";
  // The count is taken after the start, so only ticks that arrive during the next busy loop can
  // raise it.
  const int before = parent_hook_calls;
  pc.busy_loop(501 * 100);
  EXPECT_GT(parent_hook_calls, before) << "the parent's hook is back";
  // The literal is split after \x1b because a hex escape takes in every hex digit that follows,
  // and the 3 would become part of it.
  EXPECT_EQ(dir.read("lpt.prn"), std::string("\x1b" "3\x18", 3)) << "its open printout ended with it";
}

TEST_F(ProgramStart, AMissingProgramIsNotStarted) {
  Pc pc = make_pc();
  const ProgramResult missing = pc.run_program("gapz.exe");
  EXPECT_FALSE(missing.has_value());
  EXPECT_EQ(missing.failure(), ProgramResult::Failure::not_found);
  EXPECT_FALSE(pc.file_exists("gapz.exe"));
  EXPECT_TRUE(pc.file_exists("child.exe")) << "a program of the table is there, by any case of its name";
  EXPECT_TRUE(pc.file_exists("PARENT.EXE"));
  EXPECT_FALSE(pc.run_program("child").has_value()) << "the name of the program file, extension and all";
  // Only the bare file name matches a table entry; the same name behind a folder is not found.
  EXPECT_FALSE(pc.run_program("../child.exe").has_value());
}

TEST_F(ProgramStart, AnErrorOfTheProgramEndsItWithItsMessageAndStatus2) {
  Pc pc = make_pc();
  std::ostringstream messages;
  // Set on the parent before the start: the message of the failing program arrives in the stream
  // of the machine that started it, with that program's name in front.
  pc.set_message_stream(messages);
  EXPECT_EQ(pc.run_program("failing.exe"), 2);
  EXPECT_EQ(messages.str(), "failing: it went wrong\n");
  EXPECT_EQ(pc.program_name(), "parent");
  pc.set_video_mode(4);
  EXPECT_EQ(pc.video_mode(), 4) << "the parent goes on";
}

TEST_F(ProgramStart, ClosingTheWindowOfAStartedProgramEndsEveryProgramThatWaitsForIt) {
  // This Pc runs "grandparent", which starts "parent", which starts
  // "child"; the child's window is closed.  Both started programs end, and
  // so does this one, without going on after the start.
  dir.write("close.me", "");
  // The script holds the keys the child reads, so an early end here cannot come from a script that
  // ran out, which would give status 3.
  options.key_script = "bc";
  Pc pc = make_pc("grandparent");
  // No exit gives -1, so the check for 0 fails if run_program returns normally instead of throwing
  // ProgramExit.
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
  // Unlike the closed window, Ctrl-Break comes back as an ordinary status 0 from run_program. No
  // exception passes through the parent.
  options.key_script = "b<Ctrl-Break>";
  Pc other = make_pc();
  EXPECT_EQ(other.run_program("child.exe"), 0);
  other.set_video_mode(4);
  EXPECT_EQ(other.video_mode(), 4) << "the parent goes on";
}

TEST_F(ProgramStart, AChildWhoseScriptRunsOutEndsWithStatus3) {
  // One key is too few for the child, which ends before it writes child.out.
  options.key_script = "x";
  Pc pc = make_pc();
  const auto status = pc.run_program("child.exe");
  ASSERT_TRUE(status.has_value());
  EXPECT_EQ(*status, 3);
  EXPECT_FALSE(fs::exists(dir.path() / "child.out"));
}

TEST_F(ProgramStart, TheChildContinuesTheRecordingOfItsParent) {
  // Twenty ticks at about 18.2 a second are about 1.1 s, which is why the child's time must exceed
  // 1,000,000,000 ns below.
  options.key_script = "<wait 20>bc";
  options.audio_out = dir.path() / "speaker.wav";
  // Declared outside the block, because the times are compared with the recording after the Pc is
  // gone and the file is finished.
  std::uint64_t child_started = 0, child_ended = 0, end = 0;
  {
    Pc pc = make_pc();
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
  // One span for each of the parent's tones. The child's time lies between them as silence, so the
  // second span must start at child_ended.
  ASSERT_EQ(spans.size(), 2u);
  EXPECT_NEAR(static_cast<double>(spans[1].first) / w.rate, static_cast<double>(child_ended) / 1e9, 0.005);
  EXPECT_NEAR(frequency(w, spans[1].first, spans[1].second), 1193180.0 / 1809, 2.0);
}

TEST_F(ProgramStart, TheChildPrintsWhereItsParentPrints) {
  // The printer bytes to a file named without a folder: the parent's DOS
  // folder.  The child's end ends its job.
  options.printer = PrinterDestination::raw("lpt.prn");
  // Stays set for all three destinations below, so each child.out must end in " letter".
  options.paper = printer::Paper::letter;
  {
    Pc pc = make_pc();
    EXPECT_EQ(pc.run_program("printing.exe"), 5);
  }
  EXPECT_EQ(dir.read("child.out"), "raw:" + (dir.path() / "lpt.prn").string() + " letter");
  // The explicit length of 11 is needed because the data holds a zero byte, at which a string
  // built from the bare literal would end.
  EXPECT_EQ(dir.read("lpt.prn"), std::string("\x1b" "3\x18\x1bK\x02\x00\xff\x81\r\n", 11));

  // A PDF in the parent's certificates folder.
  options.printer = PrinterDestination::pdf();
  {
    Pc pc = make_pc();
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
    // CUPS_SERVER points to a socket that does not exist in the temporary folder, so the job
    // cannot reach a real print service on the test machine.
    Pc pc = make_pc();
    EXPECT_EQ(pc.run_program("printing.exe"), 5);
  }
  ::unsetenv("CUPS_SERVER");
  EXPECT_EQ(dir.read("child.out"), "cups:Office Upstairs letter");
  // One PDF from the section before and one kept from this job.
  EXPECT_EQ(files_in(dir.path() / "certificates").size(), 2u);
}

// The parent as a process of its own, on the real clock: its child waits
// about 20 s for its keys.
class ProgramStartProcess : public ProgramStart {
 protected:
  // 400 ticks are about 22 s on the real clock. That is longer than the 15 s wait_for_child
  // allows, so the child is still waiting for keys when the test acts on it.
  void SetUp() override {
    ProgramStart::SetUp();
    dir.write("keys.txt", "<wait 400>bc");
  }

  std::unique_ptr<Process> start_parent() {
    return std::make_unique<Process>(std::vector<std::string>{ZUB_TEST_PARENT},
                                     Environment{{"ZUB_VIDEO", "headless"},
                                                 {"ZUB_CLOCK", "real"},
                                                 {"ZUB_KEYS", (dir.path() / "keys.txt").string()},
                                                 {"ZUB_AUDIO_OUT", (dir.path() / "speaker.wav").string()}},
                                     dir.path(), dir.path() / "output.txt");
  }

  // Polls every 20 ms for the file that shows the child is running. A child.started left from an
  // earlier run would satisfy it at once, so it must be removed before the parent starts.
  bool wait_for_child() {
    const auto give_up = std::chrono::steady_clock::now() + 15s;
    while (!dir.exists("child.started") && std::chrono::steady_clock::now() < give_up) std::this_thread::sleep_for(20ms);
    return dir.exists("child.started");
  }
};

TEST_F(ProgramStartProcess, SigtermAndSighupEndTheChildAndThenTheParent) {
  for (const int sig : {SIGTERM, SIGHUP}) {
    // Without this the second round would find the first round's child.started and send SIGHUP
    // before its own child runs.
    for (const char* name : {"child.started", "speaker.wav", "output.txt"}) fs::remove(dir.path() / name);
    auto parent = start_parent();
    ASSERT_TRUE(wait_for_child()) << dir.read("output.txt");
    parent->signal(sig);
    // wait() reports death by a signal as the negative signal number, so an ordinary exit with
    // some status does not pass.
    EXPECT_EQ(parent->wait(10s), -sig) << "the parent ends by the signal, once all is restored";
    EXPECT_FALSE(dir.exists("child.out"));
    // The exact set also catches temporary files left behind by the interrupted programs.
    EXPECT_EQ(files_in(dir.path()), (std::set<std::string>{"keys.txt", "child.started", "output.txt", "speaker.wav"}))
        << dir.read("output.txt");
    // The recording's header tells the length of what was written.
    EXPECT_GT(read_wav(dir.read("speaker.wav")).rate, 0);
  }
}

TEST_F(ProgramStartProcess, AStartedProgramRunsInTheSameProcess) {
  auto parent = start_parent();
  ASSERT_TRUE(wait_for_child()) << dir.read("output.txt");
  // While the child waits for its keys, the parent has no process of its
  // own to wait for: its threads are its only children.
  std::ifstream children("/proc/" + std::to_string(parent->pid()) + "/task/" + std::to_string(parent->pid()) +
                         "/children");
  // The kernel lists the process ids of the children here, separated by blanks. With none the read
  // leaves the string empty; otherwise it holds the first id for the failure message.
  std::string listed;
  children >> listed;
  EXPECT_EQ(listed, "") << "a child process " << listed;
  parent->signal(SIGTERM);
  EXPECT_EQ(parent->wait(10s), -SIGTERM);
}

}  // namespace
}  // namespace zub::platform
