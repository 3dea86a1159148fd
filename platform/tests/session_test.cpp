// The session a started program continues: written and read back whole,
// and refused with a reason when it is damaged.
#include <gtest/gtest.h>
#include <unistd.h>

#include <stdexcept>
#include <string>

#include "posix_file.h"
#include "session.h"

namespace zub::platform {
namespace {

// Builds sessions, writes them through a descriptor with Session::write and checks what
// Session::read makes of the bytes. full_session supplies the sample for both tests: the first
// compares it field by field after a round trip, the second takes its text through text_of, edits
// it and expects each edit to be refused. The stored form is a line per field with a name, a byte
// count and the value, so the damage table depends on the exact values set here; change one and
// the matching row must follow.
Session full_session() {
  Session s;
  s.settings.video = VideoBackEnd::window;
  s.settings.clock = ClockKind::real_clock;
  s.settings.echo_console = false;
  // The length 25 is given because the script holds a NUL at index 23; built from the literal
  // alone, the string would stop after 23 bytes and lose the "\0x" end.
  s.settings.key_script = std::string("ann<Enter>\nlee <wait 3>\0x", 25);
  s.settings.key_script_name = "/tmp/my keys.txt";
  s.settings.capture_dir = "/tmp/shots dir";
  s.settings.audio_out = "/tmp/a.wav";
  s.settings.printer = PrinterDestination::raw("/home/x/zub printer.prn");
  s.settings.paper = printer::Paper::letter;
  s.settings.share_dir = "/usr/share/zub";
  s.settings.volume = 35;
  // The negative number makes the round trip cover a sign as well as digits.
  s.time = {-123456789, 987654321, 1573040};
  s.script_position = 7;
  // Stored in decimal as "97:30 0:72 13:28", which is 16 bytes and explains "typed_ahead 16" in
  // the damage table.
  s.typed_ahead = {Key{'a', 0x1E}, Key{0, 0x48}, Key{13, 0x1C}};
  s.captures_taken = 12;
  s.recording_fd = 9;
  s.recording_samples = 441000;
  s.window = "10,20,800,600,1";
  s.parent_pid = 4242;
  s.closed = true;
  return s;
}

// The text of a session file, and a file holding a given text.
std::string text_of(int fd) {
  // A single pread from offset 0 leaves the descriptor's position alone; 4096 bytes is the most it
  // returns, so the sample session must stay below that.
  std::string text(4096, '\0');
  text.resize(static_cast<std::size_t>(::pread(fd, text.data(), text.size(), 0)));
  return text;
}

TEST(Session, EverythingComesBackAsItWasWritten) {
  const UniqueFd fd(make_session_file());
  ASSERT_TRUE(fd);
  const Session s = full_session();
  ASSERT_TRUE(s.write(fd.get()));
  // Nothing rewinds the descriptor after the write, so read must not rely on its caller for the
  // position.
  const Session r = Session::read(fd.get());
  // Fields are compared singly, so a new one is covered only once it has a value in full_session
  // and a line here.
  EXPECT_EQ(r.settings.video, s.settings.video);
  EXPECT_EQ(r.settings.clock, s.settings.clock);
  EXPECT_EQ(r.settings.echo_console, s.settings.echo_console);
  EXPECT_EQ(r.settings.key_script, s.settings.key_script);
  EXPECT_EQ(r.settings.key_script_name, s.settings.key_script_name);
  EXPECT_EQ(r.settings.capture_dir, s.settings.capture_dir);
  EXPECT_EQ(r.settings.audio_out, s.settings.audio_out);
  EXPECT_EQ(r.settings.printer, s.settings.printer);
  EXPECT_EQ(r.settings.paper, s.settings.paper);
  EXPECT_EQ(r.settings.share_dir, s.settings.share_dir);
  EXPECT_EQ(r.settings.volume, s.settings.volume);
  EXPECT_EQ(r.time.origin_ns, s.time.origin_ns);
  EXPECT_EQ(r.time.now_ns, s.time.now_ns);
  EXPECT_EQ(r.time.tod_base, s.time.tod_base);
  EXPECT_EQ(r.script_position, s.script_position);
  EXPECT_EQ(r.typed_ahead, s.typed_ahead);
  EXPECT_EQ(r.captures_taken, s.captures_taken);
  EXPECT_EQ(r.recording_fd, s.recording_fd);
  EXPECT_EQ(r.recording_samples, s.recording_samples);
  EXPECT_EQ(r.window, s.window);
  EXPECT_EQ(r.parent_pid, s.parent_pid);
  EXPECT_EQ(r.closed, s.closed);

  // A shorter session written later replaces the whole of the longer one.
  Session empty;
  ASSERT_TRUE(empty.write(fd.get()));
  const Session e = Session::read(fd.get());
  EXPECT_FALSE(e.settings.key_script.has_value());
  EXPECT_TRUE(e.typed_ahead.empty());
  EXPECT_EQ(e.recording_fd, -1);
  EXPECT_TRUE(e.settings.share_dir.empty());
  EXPECT_FALSE(e.closed);
}

TEST(Session, ADamagedOneIsRefusedWithTheReason) {
  const UniqueFd fd(make_session_file());
  ASSERT_TRUE(fd);
  ASSERT_TRUE(full_session().write(fd.get()));
  const std::string good = text_of(fd.get());
  // Edits a copy of the good text. The searched text must occur in it: otherwise find gives npos
  // and replace throws std::out_of_range before any case runs.
  const auto replaced = [&](const std::string& from, const std::string& to) {
    std::string t = good;
    t.replace(t.find(from), from.size(), to);
    return t;
  };
  struct Case {
    std::string text;
    std::string reason;
  };
  // Rows that spoil a value keep its byte count true, as "98765432x" is still 9 bytes, so the
  // refusal comes from the value and not from a wrong length.
  const Case cases[] = {
      {"", "does not start with"},
      {"zub-session 2\n", "does not start with"},
      {good.substr(0, good.size() - 2), "cut short"},
      {replaced("now_ns 9 987654321\n", ""), "\"now_ns\" is missing"},
      {replaced("now_ns 9 987654321", "now_ns 9 98765432x"), "\"now_ns\" is not a number"},
      {replaced("video 6 window", "video 6 screen"), "\"video\" is neither window nor headless"},
      {replaced("typed_ahead 16 97:30", "typed_ahead 16 97;30"), "typed-ahead key"},
      {good + "window 0 \n", "\"window\" comes twice"},
      {replaced("audio_out 10 /tmp/a.wav\n", ""), "the recording has no file"},
      {replaced("paper 6 letter", "paper 6 legal!"), "\"paper\" is neither a4 nor letter"},
      {replaced("printer 27 raw:/home/x/zub printer.prn", "printer 4 raw:"), "its printer: ZUB_PRINTER=raw:"},
  };
  for (const Case& c : cases) {
    // Writing at offset 0 does not shorten a file. Without this the empty first case would leave
    // the good session in place and be accepted.
    ASSERT_EQ(::ftruncate(fd.get(), 0), 0);
    ASSERT_TRUE(pwrite_all(fd.get(), bytes_of(c.text), 0));
    try {
      Session::read(fd.get());
      ADD_FAILURE() << "accepted: " << c.text;
    } catch (const std::runtime_error& e) {
      EXPECT_NE(std::string(e.what()).find(c.reason), std::string::npos) << e.what();
    }
  }
}

}  // namespace
}  // namespace zub::platform
