#include "zub/platform/pc.h"

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <deque>
#include <fstream>
#include <iostream>
#include <map>
#include <sstream>
#include <stdexcept>

#include "capture.h"
#include "key_script.h"
#include "wav_writer.h"
#include "zub/platform/host.h"

extern char** environ;

namespace zub::platform {
namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

// Set by SIGINT (Ctrl-C in the terminal); the Pc ends the program at its
// next call, as DOS does for Ctrl-C.
volatile std::sig_atomic_t g_interrupted = 0;
extern "C" void on_interrupt(int) { g_interrupted = 1; }

constexpr double kTickNs = 1e9 / kTickHz;
constexpr std::uint64_t kNever = ~std::uint64_t{0};

std::uint64_t tick_time_ns(std::uint64_t tick) {
  return static_cast<std::uint64_t>(static_cast<double>(tick) * kTickNs);
}

// The number of ticks that have happened by emulated time now_ns.
std::uint64_t ticks_at(std::uint64_t now_ns) {
  auto k = static_cast<std::uint64_t>(static_cast<double>(now_ns) / kTickNs);
  while (k > 0 && tick_time_ns(k) > now_ns) --k;
  while (tick_time_ns(k + 1) <= now_ns) ++k;
  return k;
}

std::string lower(std::string_view s) {
  std::string out(s);
  for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return out;
}

// A DOS file name of the current directory: no path, no parent, not empty.
bool valid_dos_name(std::string_view name) {
  if (name.empty() || name == "." || name == "..") return false;
  return name.find_first_of("/\\:") == std::string_view::npos && name.find('\0') == std::string_view::npos;
}

bool is_executable_file(const fs::path& p) {
  std::error_code ec;
  return fs::is_regular_file(p, ec) && ::access(p.c_str(), X_OK) == 0;
}

std::uint64_t fnv1a(std::span<const std::uint8_t> bytes, std::uint64_t h = 1469598103934665603ULL) {
  for (const std::uint8_t b : bytes) {
    h ^= b;
    h *= 1099511628211ULL;
  }
  return h;
}

struct FileCloser {
  void operator()(std::FILE* f) const { std::fclose(f); }
};

}  // namespace

struct Pc::Impl {
  std::unique_ptr<Host> host;
  bool real_clock = false;

  // Keyboard.
  std::deque<Key> keys;
  std::vector<ScriptItem> script;
  bool script_given = false;
  std::size_t script_pos = 0;
  std::optional<std::uint64_t> wait_until_tick;

  // Console input.
  std::string line;
  std::size_t line_pos = 0;
  int pending_scan = -1;

  // Timer.
  std::uint64_t ticks = 0;        // ticks since the session began
  std::uint64_t tod_base = 0;     // time-of-day count when the session began
  std::optional<std::uint32_t> last_tod;
  int same_tod_reads = 0;  // reads in a row that gave last_tod
  std::uint64_t program_start_ns = 0;
  Clock::time_point origin;

  // Speaker.
  std::uint8_t port61 = 0;
  std::uint16_t divisor = 0;
  std::uint8_t divisor_low = 0;
  bool expect_high = false;
  bool sounding = false;
  double frequency = 0;
  std::deque<SpeakerEvent> scheduled;
  std::uint64_t scheduled_end = 0;

  // Recording.
  std::unique_ptr<WavWriter> wav;
  std::uint64_t capture_seq = 0;
  std::optional<std::uint64_t> last_capture;
  bool capture_warned = false;

  // Printer.
  std::unique_ptr<std::FILE, FileCloser> printer;

  // Session shared with parent and child programs.
  std::optional<fs::path> owned_session;
  bool exiting = false;
  // The copy of console output on the host's standard output starts a new
  // line where the program moves the cursor, so it reads as a transcript.
  bool echo_at_line_start = true;
};

// ---------------------------------------------------------------------------
// Construction, session state

Pc::Pc(Options options, std::string program_name, std::unique_ptr<Host> host)
    : options_(std::move(options)),
      program_name_(std::move(program_name)),
      display_storage_(kDisplayBytes, 0),
      display_(std::span<std::uint8_t, kDisplayBytes>(display_storage_.data(), kDisplayBytes)),
      tick_vector_([] {}),
      impl_(std::make_unique<Impl>()) {
  Impl& m = *impl_;
  m.host = host ? std::move(host) : make_headless_host();
  m.real_clock = options_.clock == ClockKind::real_clock;
  if (options_.key_script) {
    m.script = parse_key_script(*options_.key_script, options_.key_script_name);
    m.script_given = true;
  }
  m.origin = Clock::now();
  if (m.real_clock) {
    const std::time_t t = std::time(nullptr);
    std::tm local{};
    localtime_r(&t, &local);
    const double seconds = local.tm_hour * 3600.0 + local.tm_min * 60.0 + local.tm_sec;
    m.tod_base = static_cast<std::uint64_t>(seconds * kTickHz);
  } else {
    m.tod_base = static_cast<std::uint64_t>(options_.start_seconds * kTickHz);
  }

  bool continuing = false;
  if (options_.session_file) {
    std::ifstream in(*options_.session_file);
    std::string key;
    while (in >> key) {
      if (key == "origin") {
        long long v = 0;
        in >> v;
        m.origin = Clock::time_point(Clock::duration(v));
      } else if (key == "now") {
        in >> now_ns_;
      } else if (key == "tod_base") {
        in >> m.tod_base;
      } else if (key == "script_pos") {
        in >> m.script_pos;
      } else if (key == "capture_seq") {
        in >> m.capture_seq;
      } else if (key == "key") {
        unsigned a = 0, s = 0;
        in >> a >> s;
        m.keys.push_back(Key{static_cast<std::uint8_t>(a), static_cast<std::uint8_t>(s)});
      }
      continuing = true;
    }
    m.script_pos = std::min(m.script_pos, m.script.size());
  }
  if (m.real_clock) {
    const auto real = static_cast<std::uint64_t>(
        std::chrono::duration_cast<std::chrono::nanoseconds>(Clock::now() - m.origin).count());
    now_ns_ = std::max(now_ns_, real);
  }
  m.ticks = ticks_at(now_ns_);
  m.program_start_ns = now_ns_;

  set_video_mode(3);
  if (options_.capture_dir) {
    std::error_code ec;
    fs::create_directories(*options_.capture_dir, ec);
  }
  if (options_.audio_out) m.wav = std::make_unique<WavWriter>(*options_.audio_out, continuing);
}

Pc::~Pc() {
  if (impl_->wav) impl_->wav->finish();
  if (impl_->owned_session) {
    std::error_code ec;
    fs::remove(*impl_->owned_session, ec);
    fs::remove(impl_->owned_session->string() + ".keys", ec);
  }
}

namespace {

void write_session(const fs::path& path, const Clock::time_point origin, std::uint64_t now, std::uint64_t tod_base,
                   std::size_t script_pos, std::uint64_t capture_seq, const std::deque<Key>& keys) {
  std::ofstream out(path, std::ios::trunc);
  out << "origin " << origin.time_since_epoch().count() << "\n"
      << "now " << now << "\n"
      << "tod_base " << tod_base << "\n"
      << "script_pos " << script_pos << "\n"
      << "capture_seq " << capture_seq << "\n";
  for (const Key& k : keys) out << "key " << unsigned{k.ascii} << " " << unsigned{k.scan} << "\n";
}

}  // namespace

// ---------------------------------------------------------------------------
// Time

void Pc::check_break() {
  if (g_interrupted != 0) {
    g_interrupted = 0;
    break_requested_ = true;
  }
  if (break_requested_ && !impl_->exiting) {
    break_requested_ = false;
    console_write("^C\r\n");
    exit(0);
  }
}

// Emits scheduled speaker changes and ticks, in time order, up to target.
void Pc::advance_to(std::uint64_t target_ns) {
  Impl& m = *impl_;
  for (;;) {
    const std::uint64_t next_tick = tick_time_ns(m.ticks + 1);
    const std::uint64_t next_sound = m.scheduled.empty() ? kNever : m.scheduled.front().time_ns;
    const std::uint64_t next = std::min(next_tick, next_sound);
    if (next > target_ns) break;
    now_ns_ = std::max(now_ns_, next);
    if (next_sound <= next_tick) {
      const SpeakerEvent e = m.scheduled.front();
      m.scheduled.pop_front();
      m.sounding = e.sounding;
      m.frequency = e.frequency_hz;
      m.host->speaker(e);
      if (m.wav) m.wav->add(e);
    } else {
      ++m.ticks;
      const TickHandler handler = tick_vector_;
      if (handler) handler();
    }
  }
  now_ns_ = std::max(now_ns_, target_ns);
  if (m.wav) m.wav->advance(now_ns_);
}

namespace {
std::uint64_t real_ns(Clock::time_point origin) {
  return static_cast<std::uint64_t>(std::chrono::duration_cast<std::chrono::nanoseconds>(Clock::now() - origin).count());
}
}  // namespace

// With the real clock, emulated time never lags real time: a program that
// computed for a while since its last wait stamps its next speaker change or
// busy loop at the moment it really happens.
void Pc::sync_real_time() {
  if (impl_->real_clock) advance_to(std::max(now_ns_, real_ns(impl_->origin)));
}

void Pc::idle() {
  check_break();
  Impl& m = *impl_;
  m.host->present(screen());
  const std::uint64_t next_tick = tick_time_ns(m.ticks + 1);
  const std::uint64_t next_sound = m.scheduled.empty() ? kNever : m.scheduled.front().time_ns;
  const std::uint64_t next = std::min(next_tick, next_sound);
  if (m.real_clock) {
    if (next > real_ns(m.origin)) m.host->sleep_until(m.origin + std::chrono::nanoseconds(next));
    m.host->poll_input(*this);
    advance_to(std::max(now_ns_, real_ns(m.origin)));
  } else {
    m.host->poll_input(*this);
    advance_to(next);
  }
  check_break();
}

void Pc::busy_loop(std::uint64_t turns) {
  check_break();
  Impl& m = *impl_;
  sync_real_time();
  const std::uint64_t target = now_ns_ + turns * kBusyTurnNs;
  if (m.real_clock) {
    // Emulated time may run ahead of the real clock by up to 10 ms;
    // beyond that the loop sleeps, so many short loops share one sleep.
    // Emulated time stays exact over a sleep that ends a little late, so
    // notes keep their length; after a long stall of the host it catches up.
    const std::uint64_t real = real_ns(m.origin);
    if (target > real + 10'000'000) {
      m.host->present(screen());
      m.host->sleep_until(m.origin + std::chrono::nanoseconds(target));
    }
    m.host->poll_input(*this);
    const std::uint64_t after = real_ns(m.origin);
    advance_to(after > target + 50'000'000 ? after : target);
  } else {
    advance_to(target);
  }
  check_break();
}

std::uint32_t Pc::time_of_day_ticks() {
  check_break();
  Impl& m = *impl_;
  if (m.real_clock) {
    m.host->poll_input(*this);
    advance_to(std::max(now_ns_, real_ns(m.origin)));
  }
  auto current = [&] { return static_cast<std::uint32_t>((m.tod_base + m.ticks) % kTicksPerDay); };
  std::uint32_t tod = current();
  // A program that polls the clock in a loop reads the same value again and
  // again; the third read in a row of one value waits for the next tick.
  // (Two are free, so that a wait which starts by reading the clock is not
  // made a tick longer by the read that ended the wait before it.)
  if (m.last_tod && *m.last_tod == tod) {
    if (++m.same_tod_reads >= 2) {
      const std::uint64_t before = m.ticks;
      while (m.ticks == before) idle();
      tod = current();
    }
  }
  if (!m.last_tod || *m.last_tod != tod) m.same_tod_reads = 0;
  m.last_tod = tod;
  return tod;
}

double Pc::seconds_since_midnight() { return static_cast<double>(time_of_day_ticks()) / kTickHz; }

std::uint64_t Pc::program_ms() const { return (now_ns_ - impl_->program_start_ns) / 1'000'000; }

void Pc::set_tick_vector(TickHandler handler) { tick_vector_ = std::move(handler); }

// ---------------------------------------------------------------------------
// Video

void Pc::set_video_mode(std::uint8_t mode) {
  if (impl_) new_echo_line();
  mode_ = mode;
  if (mode == 4 || mode == 5) {
    std::fill(display_.begin(), display_.end(), std::uint8_t{0});
    palette_ = 1;  // the BIOS selects palette 1 with mode 4
  } else {
    for (std::size_t i = 0; i < display_.size(); i += 2) {
      display_[i] = ' ';
      display_[i + 1] = 0x07;
    }
  }
  background_ = 0;
  cursor_row_ = 0;
  cursor_column_ = 0;
}

void Pc::select_palette(std::uint8_t palette) { palette_ = palette & 1; }

void Pc::set_background(std::uint8_t colour) { background_ = colour & 0x1F; }

void Pc::new_echo_line() {
  if (options_.echo_console && !impl_->echo_at_line_start) {
    std::fputc('\n', stdout);
    impl_->echo_at_line_start = true;
  }
}

void Pc::set_cursor(std::uint8_t page, std::uint8_t row, std::uint8_t column) {
  (void)page;  // one display page
  if (row != cursor_row_ || column != cursor_column_) new_echo_line();
  cursor_row_ = row;
  cursor_column_ = column;
}

ScreenView Pc::screen() const {
  return ScreenView{display_, mode_, palette_, background_, cursor_row_, cursor_column_};
}

namespace {
bool graphics_mode(std::uint8_t mode) { return mode == 4 || mode == 5; }
}  // namespace

void Pc::teletype(std::uint8_t c) {
  const bool graphics = graphics_mode(mode_);
  const int columns = graphics ? 40 : 80;
  auto scroll = [&] {
    if (graphics) {
      // Each bank holds every other row; a text line is four rows per bank.
      for (std::size_t bank = 0; bank < 2; ++bank) {
        auto b = display_.subspan(bank * 8192, 8000);
        std::copy(b.begin() + 320, b.end(), b.begin());
        std::fill(b.end() - 320, b.end(), std::uint8_t{0});
      }
    } else {
      std::copy(display_.begin() + 160, display_.begin() + 4000, display_.begin());
      for (std::size_t i = 3840; i < 4000; i += 2) {
        display_[i] = ' ';
        display_[i + 1] = 0x07;
      }
    }
  };
  auto line_feed = [&] {
    if (cursor_row_ >= 24) scroll();
    else ++cursor_row_;
  };
  switch (c) {
    case '\r': cursor_column_ = 0; return;
    case '\n': line_feed(); return;
    case '\b': if (cursor_column_ > 0) --cursor_column_; return;
    case 7: return;  // bell
    default: break;
  }
  if (graphics) {
    const auto glyph = font_glyph(c);
    const int x0 = cursor_column_ * 8;
    for (int gy = 0; gy < 8; ++gy) {
      const int y = cursor_row_ * 8 + gy;
      const std::size_t offset = static_cast<std::size_t>((y / 2) * 80 + (y % 2) * 8192 + x0 / 4);
      const std::uint8_t bits = glyph[static_cast<std::size_t>(gy)];
      std::uint16_t pixels = 0;
      for (int gx = 0; gx < 8; ++gx)
        if ((bits >> (7 - gx)) & 1) pixels = static_cast<std::uint16_t>(pixels | (3u << (14 - 2 * gx)));
      display_[offset] = static_cast<std::uint8_t>(pixels >> 8);
      display_[offset + 1] = static_cast<std::uint8_t>(pixels);
    }
  } else {
    display_[static_cast<std::size_t>((cursor_row_ * 80 + cursor_column_) * 2)] = c;
  }
  if (++cursor_column_ >= columns) {
    cursor_column_ = 0;
    line_feed();
  }
}

// ---------------------------------------------------------------------------
// Console

void Pc::console_write(std::string_view text) {
  for (const char c : text) teletype(static_cast<std::uint8_t>(c));
  if (options_.echo_console && !text.empty()) {
    std::fwrite(text.data(), 1, text.size(), stdout);
    std::fflush(stdout);
    impl_->echo_at_line_start = text.back() == '\n';
  }
}

std::uint8_t Pc::console_read_key() {
  Impl& m = *impl_;
  if (m.pending_scan >= 0) {
    const auto scan = static_cast<std::uint8_t>(m.pending_scan);
    m.pending_scan = -1;
    return scan;
  }
  const Key k = read_key();
  if (k.ascii == 3) {
    request_break();
    check_break();
  }
  if (k.ascii == 0) m.pending_scan = k.scan;
  return k.ascii;
}

std::string Pc::console_read_word() {
  Impl& m = *impl_;
  auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; };
  for (;;) {
    while (m.line_pos < m.line.size() && blank(m.line[m.line_pos])) ++m.line_pos;
    if (m.line_pos < m.line.size()) break;
    // DOS buffered line input: echo, Backspace edits, Enter ends the line.
    m.line.clear();
    m.line_pos = 0;
    for (;;) {
      const Key k = read_key();
      if (k.ascii == 13) {
        console_write("\r\n");
        m.line += '\n';
        break;
      }
      if (k.ascii == 3) {
        request_break();
        check_break();
      }
      if (k.ascii == 8) {
        if (!m.line.empty()) {
          m.line.pop_back();
          console_write("\b \b");
        }
        continue;
      }
      if (k.ascii == 0 || k.ascii == 27 || (k.ascii < 32 && k.ascii != 9)) continue;
      if (m.line.size() >= 127) continue;  // the DOS line holds 127 characters
      m.line += static_cast<char>(k.ascii);
      console_write(k.ascii == 9 ? std::string_view(" ") : std::string_view(m.line).substr(m.line.size() - 1));
    }
  }
  const std::size_t start = m.line_pos;
  while (m.line_pos < m.line.size() && !blank(m.line[m.line_pos])) ++m.line_pos;
  return m.line.substr(start, m.line_pos - start);
}

// ---------------------------------------------------------------------------
// Keyboard

bool Pc::push_key(Key key) {
  if (impl_->keys.size() >= 16) return false;
  impl_->keys.push_back(key);
  return true;
}

bool Pc::key_ready() {
  check_break();
  Impl& m = *impl_;
  m.host->poll_input(*this);
  if (options_.capture_dir) {
    // A capture each time the program looks for a key on a changed screen.
    const ScreenView v = screen();
    std::uint64_t h = fnv1a(v.memory);
    const std::array<std::uint8_t, 5> extra{v.mode, v.palette, v.background, v.cursor_row, v.cursor_column};
    h = fnv1a(extra, h);
    if (!m.last_capture || *m.last_capture != h) {
      m.last_capture = h;
      char name[64];
      std::snprintf(name, sizeof name, "%04llu-", static_cast<unsigned long long>(++m.capture_seq));
      const std::string error = write_png(*options_.capture_dir / (name + program_name_ + ".png"), render_screen(v));
      if (!error.empty() && !m.capture_warned) {
        std::cerr << program_name_ << ": " << error << "\n";
        m.capture_warned = true;
      }
    }
  }
  if (!m.keys.empty()) return true;
  // The key script types its next key when the program looks for one.
  while (m.script_pos < m.script.size()) {
    const ScriptItem& item = m.script[m.script_pos];
    if (item.kind == ScriptItem::Kind::key) {
      push_key(item.key);
      ++m.script_pos;
      return true;
    }
    if (item.kind == ScriptItem::Kind::ctrl_break) {
      ++m.script_pos;
      request_break();
      check_break();
    }
    if (!m.wait_until_tick) m.wait_until_tick = m.ticks + item.ticks;
    if (m.ticks < *m.wait_until_tick) break;
    m.wait_until_tick.reset();
    ++m.script_pos;
  }
  if (m.script_pos >= m.script.size() && !m.host->interactive()) {
    std::cerr << program_name_ << ": "
              << (m.script_given ? "the key script " + options_.key_script_name + " is used up"
                                 : std::string("no key script (ZUB_KEYS) was given"))
              << " while the program waits for a key\n";
    exit(3);
  }
  idle();
  return !m.keys.empty();
}

Key Pc::read_key() {
  while (!key_ready()) {
  }
  const Key k = impl_->keys.front();
  impl_->keys.pop_front();
  return k;
}

// ---------------------------------------------------------------------------
// Speaker

void Pc::out_port(std::uint16_t port, std::uint8_t value) {
  Impl& m = *impl_;
  sync_real_time();
  switch (port) {
    case 0x43:
      if ((value & 0xC0) == 0x80) m.expect_high = false;  // channel 2: low byte comes first
      return;
    case 0x42:
      if (!m.expect_high) {
        m.divisor_low = value;
        m.expect_high = true;
        return;
      }
      m.divisor = static_cast<std::uint16_t>(m.divisor_low | (value << 8));
      m.expect_high = false;
      break;
    case 0x61:
      m.port61 = value;
      break;
    default:
      return;
  }
  const bool sounding = (m.port61 & 3) == 3;
  const double frequency = kPitClockHz / (m.divisor == 0 ? 65536.0 : m.divisor);
  if (sounding == m.sounding && (!sounding || frequency == m.frequency)) return;
  advance_to(now_ns_);
  m.scheduled.clear();  // the program drives the speaker itself now
  m.sounding = sounding;
  m.frequency = frequency;
  const SpeakerEvent e{now_ns_, sounding, frequency};
  m.host->speaker(e);
  if (m.wav) m.wav->add(e);
}

std::uint8_t Pc::in_port(std::uint16_t port) const { return port == 0x61 ? impl_->port61 : 0xFF; }

void Pc::play_background(std::vector<ToneSegment> segments) {
  Impl& m = *impl_;
  sync_real_time();
  // Notes queue up behind a tune that is still playing.
  std::uint64_t t = std::max(now_ns_, m.scheduled.empty() ? now_ns_ : m.scheduled_end);
  if (!m.scheduled.empty()) m.scheduled.pop_back();  // the old closing silence
  for (const ToneSegment& s : segments) {
    m.scheduled.push_back(SpeakerEvent{t, s.divisor != 0, s.divisor != 0 ? kPitClockHz / s.divisor : 0.0});
    t += s.duration_ns;
  }
  m.scheduled.push_back(SpeakerEvent{t, false, 0.0});
  m.scheduled_end = t;
}

// ---------------------------------------------------------------------------
// Files

namespace {

std::optional<fs::path> find_in_directory(const fs::path& dir, std::string_view dos_name) {
  if (!valid_dos_name(dos_name)) return std::nullopt;
  const std::string wanted = lower(dos_name);
  std::optional<fs::path> found;
  std::error_code ec;
  for (const auto& entry : fs::directory_iterator(dir, ec)) {
    const std::string name = entry.path().filename().string();
    if (lower(name) != wanted) continue;
    if (name == dos_name) return entry.path();  // an exact match wins
    if (!found || entry.path().filename() < found->filename()) found = entry.path();
  }
  return found;
}

// A program file by its DOS name; "gapz.exe" also finds an executable "gapz".
std::optional<fs::path> find_program(const fs::path& dir, std::string_view dos_name) {
  if (auto p = find_in_directory(dir, dos_name); p && is_executable_file(*p)) return p;
  const std::string name = lower(dos_name);
  for (const std::string_view ext : {".exe", ".com"}) {
    if (name.size() > ext.size() && name.ends_with(ext)) {
      if (auto p = find_in_directory(dir, std::string_view(dos_name).substr(0, name.size() - ext.size()));
          p && is_executable_file(*p))
        return p;
    }
  }
  return std::nullopt;
}

}  // namespace

std::optional<DosFile> Pc::open_file(std::string_view dos_name, FileMode mode, Translation translation) {
  check_break();
  if (!valid_dos_name(dos_name)) return std::nullopt;
  const fs::path& dir = options_.directory;
  if (mode == FileMode::read) {
    auto path = find_in_directory(dir, dos_name);
    if (!path) path = find_program(dir, dos_name);
    if (!path) return std::nullopt;
    std::error_code ec;
    if (!fs::is_regular_file(*path, ec)) return std::nullopt;
    std::unique_ptr<std::FILE, DosFile::Closer> f(std::fopen(path->c_str(), "rb"));
    if (!f) return std::nullopt;
    return DosFile(std::move(f), mode, translation, *path, {});
  }
  const fs::path target = find_in_directory(dir, dos_name).value_or(dir / lower(dos_name));
  std::string temp = (dir / (".zub-" + lower(dos_name) + "-XXXXXX")).string();
  const int fd = ::mkstemp(temp.data());
  if (fd < 0) return std::nullopt;
  std::unique_ptr<std::FILE, DosFile::Closer> f(::fdopen(fd, "wb"));
  if (!f) {
    ::close(fd);
    std::error_code ec;
    fs::remove(temp, ec);
    return std::nullopt;
  }
  return DosFile(std::move(f), mode, translation, target, temp);
}

bool Pc::delete_file(std::string_view dos_name) {
  const auto path = find_in_directory(options_.directory, dos_name);
  std::error_code ec;
  return path && fs::remove(*path, ec);
}

bool Pc::file_exists(std::string_view dos_name) const {
  return find_in_directory(options_.directory, dos_name).has_value() ||
         find_program(options_.directory, dos_name).has_value();
}

// ---------------------------------------------------------------------------
// Programs

std::optional<int> Pc::run_program(std::string_view dos_name) {
  check_break();
  Impl& m = *impl_;
  const auto path = find_program(options_.directory, dos_name);
  if (!path) return std::nullopt;

  // The child continues the session: clock, key script, captures, keys
  // waiting in the buffer, recording.
  if (!options_.session_file) {
    std::string temp = (fs::temp_directory_path() / "zub-session-XXXXXX").string();
    const int fd = ::mkstemp(temp.data());
    if (fd < 0) return std::nullopt;
    ::close(fd);
    options_.session_file = temp;
    m.owned_session = temp;
  }
  advance_to(now_ns_);
  write_session(*options_.session_file, m.origin, now_ns_, m.tod_base, m.script_pos, m.capture_seq, m.keys);
  if (m.wav) {
    m.wav->finish();
    m.wav.reset();
  }

  std::map<std::string, std::string> env;
  for (char** e = environ; *e != nullptr; ++e) {
    const std::string entry(*e);
    const auto eq = entry.find('=');
    if (eq != std::string::npos) env[entry.substr(0, eq)] = entry.substr(eq + 1);
  }
  env["ZUB_SESSION"] = options_.session_file->string();
  // The child gets this machine's settings, whether they came from the
  // environment or were given to this Pc directly.
  env["ZUB_VIDEO"] = options_.video == VideoBackEnd::window ? "window" : "headless";
  env["ZUB_CLOCK"] = m.real_clock ? "real" : "virtual";
  env.erase("ZUB_KEYS");
  if (options_.key_script) {
    std::error_code ec;
    if (fs::is_regular_file(options_.key_script_name, ec)) {
      env["ZUB_KEYS"] = fs::absolute(options_.key_script_name).string();
    } else {
      const fs::path keys_file = options_.session_file->string() + ".keys";
      std::ofstream(keys_file, std::ios::binary | std::ios::trunc) << *options_.key_script;
      env["ZUB_KEYS"] = keys_file.string();
    }
  }
  env.erase("ZUB_CAPTURE");
  if (options_.capture_dir) env["ZUB_CAPTURE"] = fs::absolute(*options_.capture_dir).string();
  env.erase("ZUB_AUDIO_OUT");
  if (options_.audio_out) env["ZUB_AUDIO_OUT"] = fs::absolute(*options_.audio_out).string();
  env["ZUB_PRINTER"] = fs::absolute(options_.printer.is_absolute() ? options_.printer
                                                                    : options_.directory / options_.printer).string();
  m.host->before_child(env);
  std::vector<std::string> env_strings;
  for (const auto& [k, v] : env) env_strings.push_back(k + "=" + v);
  std::vector<char*> envp;
  for (auto& s : env_strings) envp.push_back(s.data());
  envp.push_back(nullptr);
  std::string program = path->string();
  std::vector<char*> argv{program.data(), nullptr};

  // The child runs in the program's directory, which is its current one.
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  const fs::path dir = fs::absolute(options_.directory);
  posix_spawn_file_actions_addchdir_np(&actions, dir.c_str());
  pid_t pid = 0;
  const int rc = posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), envp.data());
  posix_spawn_file_actions_destroy(&actions);
  std::optional<int> result;
  if (rc == 0) {
    int status = 0;
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    result = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  }
  m.host->after_child();

  // Take the session back where the child left it.
  {
    std::ifstream in(*options_.session_file);
    std::string key;
    std::deque<Key> keys;
    bool any = false;
    while (in >> key) {
      std::uint64_t v = 0;
      if (key == "now") {
        in >> v;
        now_ns_ = std::max(now_ns_, v);
      } else if (key == "script_pos") {
        in >> v;
        m.script_pos = std::min<std::size_t>(v, m.script.size());
      } else if (key == "capture_seq") {
        in >> v;
        m.capture_seq = std::max(m.capture_seq, v);
      } else if (key == "key") {
        unsigned a = 0, s = 0;
        in >> a >> s;
        keys.push_back(Key{static_cast<std::uint8_t>(a), static_cast<std::uint8_t>(s)});
      } else {
        in >> v;
      }
      any = true;
    }
    if (any) m.keys = std::move(keys);
  }
  if (m.real_clock) now_ns_ = std::max(now_ns_, real_ns(m.origin));
  // Ticks that passed while the child ran reached the BIOS count, not the
  // hooks of this program, which was not running.
  m.ticks = std::max(m.ticks, ticks_at(now_ns_));
  m.wait_until_tick.reset();
  m.last_capture.reset();
  m.last_tod.reset();
  m.same_tod_reads = 0;
  if (options_.audio_out) m.wav = std::make_unique<WavWriter>(*options_.audio_out, true);
  return result;
}

// ---------------------------------------------------------------------------
// Printer

void Pc::printer_write(std::span<const std::uint8_t> bytes) {
  Impl& m = *impl_;
  if (!m.printer) {
    const fs::path path = options_.printer.is_absolute() ? options_.printer : options_.directory / options_.printer;
    m.printer.reset(std::fopen(path.c_str(), "ab"));
    if (!m.printer) {
      std::cerr << program_name_ << ": cannot open the printer file " << path.string() << "\n";
      return;
    }
  }
  std::fwrite(bytes.data(), 1, bytes.size(), m.printer.get());
  std::fflush(m.printer.get());
}

// ---------------------------------------------------------------------------
// Program end

void Pc::exit(int status) {
  Impl& m = *impl_;
  if (m.exiting) throw ProgramExit{status};
  m.exiting = true;
  tick_vector_ = [] {};
  if (options_.capture_dir) {
    m.last_capture.reset();
    char name[64];
    std::snprintf(name, sizeof name, "%04llu-", static_cast<unsigned long long>(++m.capture_seq));
    const std::string error = write_png(*options_.capture_dir / (name + program_name_ + ".png"), render_screen(screen()));
    if (!error.empty()) std::cerr << program_name_ << ": " << error << "\n";
  }
  if (mode_ != 3) set_video_mode(3);
  if (m.sounding) {
    m.port61 = static_cast<std::uint8_t>(m.port61 & ~3u);
    m.sounding = false;
    const SpeakerEvent e{now_ns_, false, 0.0};
    m.host->speaker(e);
    if (m.wav) m.wav->add(e);
  }
  m.scheduled.clear();
  if (m.wav) m.wav->finish();
  if (options_.session_file && !m.owned_session)
    write_session(*options_.session_file, m.origin, now_ns_, m.tod_base, m.script_pos, m.capture_seq, m.keys);
  m.printer.reset();
  new_echo_line();
  m.host->shutdown();
  std::fflush(stdout);
  throw ProgramExit{status};
}

// ---------------------------------------------------------------------------

int run_program(std::string program_name, const std::function<void(Pc&)>& program) {
  Options options;
  try {
    options = options_from_environment();
  } catch (const std::exception& e) {
    std::cerr << program_name << ": " << e.what() << "\n";
    return 2;
  }
  std::unique_ptr<Host> host;
  if (options.video == VideoBackEnd::window) {
    host = make_window_host(program_name);
    if (!host) {
      options.video = VideoBackEnd::headless;
      if (!options.clock_explicit) options.clock = ClockKind::virtual_clock;
    }
  }
  std::signal(SIGINT, on_interrupt);
  try {
    Pc pc(std::move(options), program_name, std::move(host));
    try {
      program(pc);
      pc.exit(0);
    } catch (const ProgramExit& e) {
      return e.status;
    }
  } catch (const ProgramExit& e) {
    return e.status;
  } catch (const std::exception& e) {
    std::cerr << program_name << ": " << e.what() << "\n";
    return 2;
  }
  return 0;
}

}  // namespace zub::platform
