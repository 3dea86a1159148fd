// Starting a program and waiting for it: the child continues the key script
// and the clock where the parent stopped, and the parent continues after it.
#include <gtest/gtest.h>

#include <filesystem>

#include "zub/testing/temp_dir.h"
#include "zub/testing/wav_reader.h"
#include "zub/platform/pc.h"

#ifndef ZUB_TEST_CHILD
#error "ZUB_TEST_CHILD must name the test child program"
#endif

namespace zub::platform {
namespace {

using namespace zub::test_support;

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

TEST_F(ProgramStart, AMissingProgramIsNotStarted) {
  Pc pc(options, "parent");
  EXPECT_FALSE(pc.run_program("gapz.exe").has_value());
  EXPECT_FALSE(pc.file_exists("gapz.exe"));
  EXPECT_TRUE(pc.file_exists("child.exe")) << "the built program stands for its .exe name";
  EXPECT_TRUE(pc.open_file("CHILD.EXE", FileMode::read, Translation::binary).has_value());
  EXPECT_FALSE(pc.run_program("../child").has_value());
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

}  // namespace
}  // namespace zub::platform
