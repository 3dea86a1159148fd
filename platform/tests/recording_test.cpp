// The speaker as the programs drive it (PIT channel 2 and port 61h, busy
// loops, background tunes), recorded through ZUB_AUDIO_OUT's WAV file.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "wav_writer.h"
#include "zub/testing/temp_dir.h"
#include "zub/testing/wav_reader.h"
#include "zub/platform/pc.h"

namespace zub::platform {
namespace {

using namespace zub::test_support;

// Times are given in units of 501 busy turns, 2.5 ms each: 20 units of silence are 50 ms, and
// notes of 40 and 50 units are 100 and 125 ms. The recording is read only after the block has
// destroyed the Pc.
TEST(Recording, APlayedNoteHasItsFrequencyAndItsBusyLoopLength) {
  TempDir dir;
  Options o = Options::headless_virtual();
  o.audio_out = dir.path() / "speaker.wav";
  {
    Pc pc(o, "test");
    pc.busy_loop(501 * 20);
    tone_on(pc, 2711);         // A of octave 4
    pc.busy_loop(501 * 40);    // NOTE_DELAY(40): 100 ms
    tone_off(pc);
    pc.busy_loop(501 * 20);
    tone_on(pc, 1809);         // E of octave 5
    pc.busy_loop(501 * 50);
    tone_off(pc);
    pc.busy_loop(501 * 20);
    EXPECT_THROW(pc.exit(0), ProgramExit);
  }
  const Wav w = read_wav(dir.read("speaker.wav"));
  ASSERT_GT(w.rate, 0);
  const auto spans = sounding_spans(w);
  ASSERT_EQ(spans.size(), 2u);
  const double ms0 = 1000.0 * static_cast<double>(spans[0].second - spans[0].first) / w.rate;
  const double ms1 = 1000.0 * static_cast<double>(spans[1].second - spans[1].first) / w.rate;
  EXPECT_NEAR(ms0, 100.0, 3.0);
  EXPECT_NEAR(ms1, 125.0, 3.0);
  // The speaker sounds at the timer's input clock divided by the divisor: 1193180 / 2711 is about
  // 440 Hz, and 1193180 / 1809 about 660 Hz.
  EXPECT_NEAR(frequency(w, spans[0].first, spans[0].second), 1193180.0 / 2711, 2.0);
  EXPECT_NEAR(frequency(w, spans[1].first, spans[1].second), 1193180.0 / 1809, 2.0);
  EXPECT_NEAR(1000.0 * static_cast<double>(spans[0].first) / w.rate, 50.0, 3.0) << "starts after 20 units";
}

TEST(Recording, ABackgroundTunePlaysWhileTheProgramGoesOn) {
  TempDir dir;
  Options o = Options::headless_virtual();
  o.audio_out = dir.path() / "tune.wav";
  {
    Pc pc(o, "test");
    const std::uint64_t start = pc.now_ns();
    // Each pair is a duration in nanoseconds and a divisor, with 0 for a rest. The second note
    // therefore starts 58 + 8 = 66 ms after the first, and the whole tune takes 132 ms, well
    // within the time the idle calls let pass.
    pc.play_background({{58'000'000, 5119}, {8'000'000, 0}, {58'000'000, 3835}, {8'000'000, 0}});
    EXPECT_EQ(pc.now_ns(), start) << "the call returns at once";
    for (int i = 0; i < 10; ++i) pc.idle();  // about half a second passes
    EXPECT_THROW(pc.exit(0), ProgramExit);
  }
  const Wav w = read_wav(dir.read("tune.wav"));
  const auto spans = sounding_spans(w);
  ASSERT_EQ(spans.size(), 2u);
  EXPECT_NEAR(frequency(w, spans[0].first, spans[0].second), 1193180.0 / 5119, 2.0);
  EXPECT_NEAR(frequency(w, spans[1].first, spans[1].second), 1193180.0 / 3835, 2.0);
  EXPECT_NEAR(1000.0 * static_cast<double>(spans[1].first - spans[0].first) / w.rate, 66.0, 2.0);
}

// Three seconds of a tone, recorded into `wav`.
void record_a_tone(const std::filesystem::path& wav) {
  Options o = Options::headless_virtual();
  o.audio_out = wav;
  Pc pc(o, "test");
  tone_on(pc, 2711);
  // Converts three seconds into busy turns by the time one turn takes.
  pc.busy_loop(3'000'000'000ULL / kBusyTurnNs);
  tone_off(pc);
  EXPECT_THROW(pc.exit(0), ProgramExit);
}

TEST(Recording, AFullDiskLeavesAWholeRecordingAndOneMessage) {
  TempDir dir;
  const auto wav = dir.path() / "speaker.wav";
  // Files may not grow beyond 100000 bytes, as on a full disk.  What the
  // program says goes through a pipe and is counted (in lines) afterwards.
  const auto record_on_a_full_disk = [&] {
    ::signal(SIGXFSZ, SIG_IGN);
    // Only the soft limit is lowered. With SIGXFSZ ignored, a write beyond it fails with "File too
    // large" instead of killing the process.
    const rlimit limit{100000, RLIM_INFINITY};
    ::setrlimit(RLIMIT_FSIZE, &limit);
    int said[2];
    if (::pipe(said) != 0) std::exit(100);
    const int saved_stderr = ::dup(2);
    ::dup2(said[1], 2);
    record_a_tone(wav);
    std::fflush(stderr);
    ::dup2(saved_stderr, 2);
    ::close(said[1]);
    std::string text(4096, '\0');
    // Both write ends of the pipe are closed by now, so the read returns 0 instead of blocking
    // when nothing was said. A failed read counts as empty text.
    text.resize(static_cast<std::size_t>(std::max<ssize_t>(0, ::read(said[0], text.data(), text.size()))));
    std::fputs(text.c_str(), stderr);
    // The exit status is the number of lines said, so status 1 means exactly one message. The 100
    // above marks a pipe that could not be made.
    std::exit(static_cast<int>(std::count(text.begin(), text.end(), '\n')));
  };
  // The lambda runs in a child process, so the file size limit and the redirected stderr do not
  // reach the other tests.
  EXPECT_EXIT(record_on_a_full_disk(), ::testing::ExitedWithCode(1),
              "^test: cannot write the sound recording .*speaker.wav: File too large; the recording stops here\n$");
  const Wav w = read_wav(dir.read("speaker.wav"));  // the header tells the length written
  // Samples take two bytes, so at most (100000 - 44) / 2 = 49978 fit. The lower bound leaves room
  // for a last block that did not.
  EXPECT_GT(w.samples.size(), 40000u) << "the blocks that fitted are kept";
  EXPECT_LE(dir.read("speaker.wav").size(), 100000u);
}

TEST(Recording, TheHeaderTellsTheLengthWrittenAtEveryMoment) {
  TempDir dir;
  const auto wav = dir.path() / "speaker.wav";
  // The program is cut off after three seconds of a tone, without its end.
  const auto cut_off = [&] {
    Options o = Options::headless_virtual();
    o.audio_out = wav;
    Pc pc(o, "test");
    tone_on(pc, 2711);
    pc.busy_loop(3'000'000'000ULL / kBusyTurnNs);
    // _Exit runs no destructors, so the Pc cannot finish the file; what is on disk is what was
    // written during the tone.
    std::_Exit(0);
  };
  EXPECT_EXIT(cut_off(), ::testing::ExitedWithCode(0), "");
  const Wav w = read_wav(dir.read("speaker.wav"));
  // Up to one of the three seconds may still be unwritten at the cut.
  EXPECT_GE(static_cast<double>(w.samples.size()) / w.rate, 2.0);
}

TEST(Recording, StopsWhereTheWavHeaderCanNoLongerTellTheLength) {
  // The limit of 4 GiB, made small.
  TempDir dir;
  const auto path = dir.path() / "limit.wav";
  // The last argument limits the sample data to 10000 bytes; the header comes on top of that.
  WavWriter writer(UniqueFd(::open(path.c_str(), O_RDWR | O_CREAT | O_TRUNC, 0644)), path.string(), 0, 10000);
  ASSERT_TRUE(writer.add(SpeakerEvent{0, true, 440.0}));
  bool recording = true;
  for (std::uint64_t ms = 100; ms <= 2000 && recording; ms += 100) recording = writer.advance(ms * 1'000'000);
  // Either an advance has already reported the stop, and flush is not called, or the flush must
  // report it.
  EXPECT_FALSE(recording || writer.flush());
  EXPECT_EQ(writer.error(), "the sound recording " + path.string() +
                                " has reached the 4 GiB a WAV file can hold; the recording stops here");
  const std::string bytes = dir.read("limit.wav");
  // The file is filled exactly to the limit: a header of 44 bytes and 10000 bytes of data, which
  // are 5000 samples of two bytes.
  EXPECT_EQ(bytes.size(), 44u + 10000u);
  EXPECT_EQ(read_wav(bytes).samples.size(), 5000u);
}

}  // namespace
}  // namespace zub::platform
