/*
 * Converts a session to and from the text that two programs exchange through a memory file.
 * Session::write collects named values in a Writer and replaces the file's content; Session::read
 * loads the file, has a Reader split it into entries, then checks and converts them one by one.
 * Entries are found by name, so their order does not matter, but the names and words used in write
 * and read must agree. Anything malformed ends in damaged(), which throws, so a caller gets a
 * whole session or none.
 */
#include "session.h"

#include <sys/mman.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <map>
#include <stdexcept>
#include <string_view>

#include "posix_file.h"

namespace zub::platform {
namespace {

namespace fs = std::filesystem;

constexpr std::string_view kMagic = "zub-session 1\n";
// The key script is at most 1 MB; everything else is small.
constexpr std::size_t kMaxSessionBytes = 4u << 20;

class Writer {
 public:
  Writer() : text_(kMagic) {}
  void put(std::string_view name, std::string_view value) {
    // The byte count lets a value hold blanks and line breaks without escaping: volume 100 becomes
    // "volume 3 100" and a line break. The name itself must not contain a blank, since the Reader
    // ends it at the first one.
    text_.append(name).append(" ").append(std::to_string(value.size())).append(" ").append(value).append("\n");
  }
  template <typename Number>
  void number(std::string_view name, Number value) {
    put(name, std::to_string(value));
  }
  const std::string& text() const { return text_; }

 private:
  std::string text_;
};

// Does not return, so the checks that call it need no else branch: the code after them may rely on
// the condition tested.
[[noreturn]] void damaged(const std::string& what) {
  throw std::runtime_error("the session handed over by the starting program is damaged: " + what);
}

// Splits the text into entries once, in the constructor, and converts values on request. The
// values are views into the text passed in, so that text must outlive the Reader and everything
// taken from it has to be copied to be kept.
class Reader {
 public:
  explicit Reader(std::string_view text) {
    if (!text.starts_with(kMagic)) damaged("it does not start with \"zub-session 1\"");
    text.remove_prefix(kMagic.size());
    while (!text.empty()) {
      const std::size_t space = text.find(' ');
      if (space == std::string_view::npos) damaged("an entry has no length");
      const std::string name(text.substr(0, space));
      text.remove_prefix(space + 1);
      std::size_t length = 0;
      const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), length);
      // The test for the end of the text comes before *end is read. A length too large for size_t
      // is refused here as well, through ec.
      if (ec != std::errc{} || end == text.data() || end == text.data() + text.size() || *end != ' ')
        damaged("the length of \"" + name + "\" is not a number");
      text.remove_prefix(static_cast<std::size_t>(end - text.data()) + 1);
      // The length comes from the text and is not trusted: it must leave room for the closing line
      // break, which also keeps text[length] within bounds. With "100" and a line break left,
      // length 3 passes and 4 does not.
      if (length >= text.size() || text[length] != '\n') damaged("\"" + name + "\" is cut short");
      if (!entries_.emplace(name, text.substr(0, length)).second) damaged("\"" + name + "\" comes twice");
      text.remove_prefix(length + 1);
    }
  }

  // For entries that may be absent, where absence itself means "not set"; text() is for those that
  // must be there.
  std::optional<std::string_view> find(const std::string& name) const {
    const auto it = entries_.find(name);
    if (it == entries_.end()) return std::nullopt;
    return it->second;
  }
  std::string_view text(const std::string& name) const {
    const auto v = find(name);
    if (!v) damaged("\"" + name + "\" is missing");
    return *v;
  }
  template <typename Number>
  Number number(const std::string& name) const {
    const std::string_view v = text(name);
    Number n{};
    const auto [end, ec] = std::from_chars(v.data(), v.data() + v.size(), n);
    // The whole value has to be used up, so "12x" is refused, as are an empty value, a number out
    // of range for the type, and "-1" for an unsigned one.
    if (ec != std::errc{} || end != v.data() + v.size()) damaged("\"" + name + "\" is not a number");
    return n;
  }
  // One of two words.
  bool choice(const std::string& name, std::string_view yes, std::string_view no) const {
    const std::string_view v = text(name);
    // A third word is an error rather than a silent no, so a misspelt value does not pass for a
    // setting.
    if (v != yes && v != no) damaged("\"" + name + "\" is neither " + std::string(yes) + " nor " + std::string(no));
    return v == yes;
  }

 private:
  std::map<std::string, std::string_view, std::less<>> entries_;
};

// Writes the keys in typing order as decimal pairs: {13, 28} and {0, 59} become "13:28 0:59". No
// keys give an empty text, which parse_keys turns back into an empty list.
std::string key_list(const std::vector<Key>& keys) {
  std::string text;
  for (const Key& k : keys) {
    if (!text.empty()) text += ' ';
    text += std::to_string(k.ascii) + ":" + std::to_string(k.scan);
  }
  return text;
}

std::vector<Key> parse_keys(std::string_view text) {
  std::vector<Key> keys;
  while (!text.empty()) {
    unsigned ascii = 0;
    unsigned scan = 0;
    auto r = std::from_chars(text.data(), text.data() + text.size(), ascii);
    // The pointer is compared with the end before it is read. The limit of 255 keeps the narrowing
    // to a byte below from changing the value: 300 is refused, not cut to 44.
    if (r.ec != std::errc{} || r.ptr == text.data() + text.size() || *r.ptr != ':' || ascii > 255)
      damaged("a typed-ahead key is not \"code:scan\"");
    const char* scan_start = r.ptr + 1;
    // With nothing after the colon, from_chars gets an empty range and reports an error, so "13:"
    // is refused.
    r = std::from_chars(scan_start, text.data() + text.size(), scan);
    if (r.ec != std::errc{} || scan > 255) damaged("a typed-ahead key is not \"code:scan\"");
    keys.push_back(Key{static_cast<std::uint8_t>(ascii), static_cast<std::uint8_t>(scan)});
    text.remove_prefix(static_cast<std::size_t>(r.ptr - text.data()));
    if (!text.empty()) {
      if (text.front() != ' ') damaged("typed-ahead keys are not separated by blanks");
      text.remove_prefix(1);
    }
  }
  return keys;
}

}  // namespace

// The values must stand in the order in which Settings declares its members. The capture and
// recording paths are made absolute because a started program runs in a directory of its own,
// where a relative path would mean another place.
Session::Settings Session::Settings::of(const Options& o) {
  return Settings{o.video,       o.clock,     o.echo_console,
                  o.key_script,  o.key_script_name,
                  o.capture_dir ? std::optional(fs::absolute(*o.capture_dir)) : std::nullopt,
                  o.audio_out ? std::optional(fs::absolute(*o.audio_out)) : std::nullopt,
                  o.printer,     o.paper,
                  o.share_dir,
                  o.volume};
}

// An absent optional is copied too, so it clears whatever the options held; options without a
// counterpart in Settings keep their values.
void Session::Settings::apply_to(Options& o) const {
  o.video = video;
  o.clock = clock;
  o.echo_console = echo_console;
  o.key_script = key_script;
  o.key_script_name = key_script_name;
  o.capture_dir = capture_dir;
  o.audio_out = audio_out;
  o.printer = printer;
  o.paper = paper;
  o.share_dir = share_dir;
  o.volume = volume;
}

// Nothing is checked on the way out: the caller must keep audio_out and recording_fd both set or
// both unset, and the volume within 0 to 100, or read will refuse the result.
bool Session::write(int fd) const {
  Writer w;
  w.put("video", settings.video == VideoBackEnd::window ? "window" : "headless");
  w.put("clock", settings.clock == ClockKind::real_clock ? "real" : "virtual");
  w.put("echo", settings.echo_console ? "yes" : "no");
  // Left out when not set, so that a script that is present but empty stays distinct from no
  // script.
  if (settings.key_script) w.put("key_script", *settings.key_script);
  w.put("key_script_name", settings.key_script_name);
  if (settings.capture_dir) w.put("capture_dir", settings.capture_dir->string());
  if (settings.audio_out) w.put("audio_out", settings.audio_out->string());
  w.put("printer", settings.printer.text());
  w.put("paper", printer::paper_name(settings.paper));
  if (!settings.share_dir.empty()) w.put("share_dir", settings.share_dir.string());
  w.number("volume", settings.volume);
  w.number("origin_ns", time.origin_ns);
  w.number("now_ns", time.now_ns);
  w.number("tod_base", time.tod_base);
  w.number("script_position", script_position);
  w.put("typed_ahead", key_list(typed_ahead));
  w.number("captures_taken", captures_taken);
  w.number("recording_fd", recording_fd);
  w.number("recording_samples", recording_samples);
  w.put("window", window);
  w.number("parent_pid", parent_pid);
  w.put("closed", closed ? "yes" : "no");
  // Emptying the file first keeps the tail of a longer earlier session from following a shorter
  // new one. If the write then fails, the former session is gone from the file.
  if (::ftruncate(fd, 0) != 0) return false;
  return pwrite_all(fd, bytes_of(w.text()), 0);
}

Session Session::read(int fd) {
  std::string text;
  std::uint64_t offset = 0;
  char buffer[65536];
  for (;;) {
    // Reading at an explicit offset leaves the descriptor's own position out of play; parent and
    // child share that position through the inherited descriptor.
    const ssize_t n = ::pread(fd, buffer, sizeof buffer, static_cast<off_t>(offset));
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) throw std::runtime_error("cannot read the session handed over: " + error_text(errno));
    if (n == 0) break;
    text.append(buffer, static_cast<std::size_t>(n));
    offset += static_cast<std::uint64_t>(n);
    // Checked after each block, so an oversized file is given up at most one buffer past the limit
    // instead of being loaded whole.
    if (text.size() > kMaxSessionBytes) damaged("it is larger than any session");
  }
  const Reader r(text);
  Session s;
  s.settings.video = r.choice("video", "window", "headless") ? VideoBackEnd::window : VideoBackEnd::headless;
  s.settings.clock = r.choice("clock", "real", "virtual") ? ClockKind::real_clock : ClockKind::virtual_clock;
  s.settings.echo_console = r.choice("echo", "yes", "no");
  if (const auto script = r.find("key_script")) s.settings.key_script = std::string(*script);
  s.settings.key_script_name = std::string(r.text("key_script_name"));
  if (const auto dir = r.find("capture_dir")) s.settings.capture_dir = fs::path(*dir);
  if (const auto wav = r.find("audio_out")) s.settings.audio_out = fs::path(*wav);
  try {
    // A destination the parser rejects is reported as a damaged session, with the parser's own
    // message kept in it.
    s.settings.printer = parse_printer_destination(r.text("printer"));
  } catch (const std::runtime_error& e) {
    damaged(std::string("its printer: ") + e.what());
  }
  const std::optional<printer::Paper> paper = printer::parse_paper(r.text("paper"));
  if (!paper) damaged("\"paper\" is neither a4 nor letter");
  s.settings.paper = *paper;
  if (const auto share = r.find("share_dir")) s.settings.share_dir = fs::path(*share);
  s.settings.volume = r.number<int>("volume");
  if (s.settings.volume < 0 || s.settings.volume > 100) damaged("\"volume\" is not from 0 to 100");
  s.time.origin_ns = r.number<std::int64_t>("origin_ns");
  s.time.now_ns = r.number<std::uint64_t>("now_ns");
  s.time.tod_base = r.number<std::uint64_t>("tod_base");
  s.script_position = r.number<std::size_t>("script_position");
  s.typed_ahead = parse_keys(r.text("typed_ahead"));
  s.captures_taken = r.number<std::uint64_t>("captures_taken");
  // The number is usable as it stands because run_child keeps each inherited descriptor open under
  // its own number in the child.
  s.recording_fd = r.number<int>("recording_fd");
  s.recording_samples = r.number<std::uint64_t>("recording_samples");
  s.window = std::string(r.text("window"));
  s.parent_pid = r.number<int>("parent_pid");
  s.closed = r.choice("closed", "yes", "no");
  // A recording needs both its path and its open descriptor; -1, or any negative number, stands
  // for no recording.
  if (s.settings.audio_out.has_value() != (s.recording_fd >= 0)) damaged("the recording has no file");
  return s;
}

int make_session_file() { return ::memfd_create("zub-session", MFD_CLOEXEC); }

}  // namespace zub::platform
