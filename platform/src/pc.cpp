// The virtual PC's face: each call goes to the subsystem that does the work
// (the units beside this file); what is left here is how they meet: waiting
// (the clock, the back end's input and sleep), the break, program start and
// program end.
#include "zub/platform/pc.h"

#include <fcntl.h>
#include <sys/prctl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <span>
#include <string_view>
#include <stdexcept>

#include "clock.h"
#include "console.h"
#include "dos_directory.h"
#include "interrupts.h"
#include "keyboard.h"
#include "messages.h"
#include "printer_device.h"
#include "program_start.h"
#include "recorder.h"
#include "session.h"
#include "speaker.h"
#include "video.h"
#include "window_icon.h"
#include "zub/platform/host.h"

namespace zub::platform {
namespace {

// The session a started program continues: its settings replace the
// options, its state is taken over by the units.
std::optional<Session> inherited_session(Options& options) {
  if (!options.session_fd) return std::nullopt;
  // Kept for giving the session back, not handed on to a program this one
  // starts (which gets a session of its own).
  ::fcntl(*options.session_fd, F_SETFD, FD_CLOEXEC);
  Session session = Session::read(*options.session_fd);
  session.settings.apply_to(options);
  // A program whose starter is killed outright (SIGKILL) does not play on
  // alone: it ends as at SIGTERM.  The starter may be gone already, before
  // this was asked for.
  ::prctl(PR_SET_PDEATHSIG, SIGTERM);
  if (session.parent_pid > 0 && ::getppid() != session.parent_pid) std::raise(SIGTERM);
  return session;
}

// The options as the Pc keeps them.  A raw printer file named without a
// folder is in the DOS current directory; it is made whole here, once, so
// that a program started in another folder writes to the same file, and
// named as a person would name it ("/home/ann/lpt.prn", never
// "/home/ann/./lpt.prn").
Options whole_printer_file(Options options) {
  PrinterDestination& d = options.printer;
  if (d.kind == PrinterDestination::Kind::raw)
    d.file = std::filesystem::absolute(options.directory / d.file).lexically_normal();
  return options;
}

// Which display was asked for, for the message that none answers.
std::string display_named() {
  for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY"}) {
    const char* value = std::getenv(name);
    if (value != nullptr && *value != '\0') return "at " + std::string(name) + "=\"" + value + "\"";
  }
  return "(neither DISPLAY nor WAYLAND_DISPLAY names one)";
}

// The back end the options ask for.  A window that cannot be opened is
// said in one line and ends the program with status 2: a game nobody can
// see is no game.
std::unique_ptr<Host> make_host(const Options& options, const std::string& handover) {
  if (options.video == VideoBackEnd::headless) return make_headless_host();
  WindowSettings settings;
  if (!options.share_dir.empty()) settings.icon = window_icon_path(options.share_dir);
  settings.fullscreen = options.fullscreen;
  settings.size = options.window_size;
  settings.mute = options.mute;
  settings.volume = options.volume;
  if (auto window = make_window_host(settings, handover)) return window;
  say("zub", "cannot open a window: no display answers " + display_named() +
                 "; use --headless (ZUB_VIDEO=headless) to play without one");
  throw ProgramExit{2};
}

}  // namespace

struct Pc::Impl {
  Impl(Options o, std::string name, std::unique_ptr<Host> given_host)
      : options(whole_printer_file(std::move(o))),
        program_name(std::move(name)),
        inherited(inherited_session(options)),
        host(given_host ? std::move(given_host)
                        : make_host(options, inherited ? inherited->window : std::string())),
        clock(options.clock, options.start_seconds),
        keyboard(options.key_script, options.key_script_name),
        console(options.echo_console),
        recorder(program_name, options.capture_dir),
        speaker(*host, recorder),
        directory(options.directory, options.share_dir, options.program_dir),
        printer([this](std::string_view line) { say(*messages, program_name, line); }, options.printer,
                options.paper, options.directory) {
    if (inherited) {
      clock.continue_from(inherited->time);
      keyboard.continue_from(*inherited);
      recorder.continue_from(*inherited);
    } else if (options.audio_out) {
      recorder.start_recording(*options.audio_out);
    }
  }

  // Where the machine stands, for a program that continues it.
  Session session(std::string window) {
    Session s;
    s.settings = Session::Settings::of(options);
    clock.save(s.time);
    keyboard.save(s);
    recorder.save(s);
    s.window = std::move(window);
    s.parent_pid = static_cast<int>(::getpid());
    s.closed = closed;
    return s;
  }

  // The program ends: its session goes back to the program that started it.
  void give_back_session() {
    if (!inherited || session_given_back) return;
    session_given_back = true;
    std::string window = inherited->window;
    host->shutdown(window);
    if (!session(std::move(window)).write(*options.session_fd))
      say(program_name, "cannot give the session back to the program that started this one: " + error_text(errno));
  }

  Options options;
  std::string program_name;
  std::optional<Session> inherited;
  std::unique_ptr<Host> host;
  Clock clock;
  Keyboard keyboard;
  Video video;
  Console console;
  Recorder recorder;
  Speaker speaker;
  DosDirectory directory;
  PrinterDevice printer;
  std::ostream* messages = &std::cerr;
  bool break_requested = false;
  bool closed = false;          // the person closed the window
  bool message_to_hold = false;  // a fatal message is on the screen
  bool exiting = false;
  bool session_given_back = false;
};

Pc::Pc(Options options, std::string program_name, std::unique_ptr<Host> host)
    : impl_(std::make_unique<Impl>(std::move(options), std::move(program_name), std::move(host))) {}

Pc::~Pc() {
  // A program that ends without its orderly exit (an error thrown through
  // it) still ends its recording and gives its session back.
  if (!impl_->exiting) {
    impl_->recorder.flush_recording();
    impl_->give_back_session();
  }
}

const Options& Pc::options() const { return impl_->options; }
const std::string& Pc::program_name() const { return impl_->program_name; }

// ---------------------------------------------------------------------------
// Display memory and BIOS video

std::span<std::uint8_t, kDisplayBytes> Pc::display() { return impl_->video.memory(); }
std::span<const std::uint8_t, kDisplayBytes> Pc::display() const { return impl_->video.memory(); }

void Pc::set_video_mode(std::uint8_t mode) {
  impl_->console.new_line();
  impl_->video.set_mode(mode);
}

std::uint8_t Pc::video_mode() const { return impl_->video.mode(); }
void Pc::select_palette(std::uint8_t palette) { impl_->video.select_palette(palette); }
void Pc::set_background(std::uint8_t colour) { impl_->video.set_background(colour); }

void Pc::set_cursor(std::uint8_t page, std::uint8_t row, std::uint8_t column) {
  (void)page;  // one display page
  Video& v = impl_->video;
  if (row != v.cursor_row() || column != v.cursor_column()) impl_->console.new_line();
  v.set_cursor(row, column);
}

std::uint8_t Pc::cursor_row() const { return impl_->video.cursor_row(); }
std::uint8_t Pc::cursor_column() const { return impl_->video.cursor_column(); }
void Pc::teletype(std::uint8_t c) { impl_->video.teletype(c); }
ScreenView Pc::screen() const { return impl_->video.view(); }

// ---------------------------------------------------------------------------
// DOS console

void Pc::console_write(std::string_view text) {
  for (const char c : text) impl_->video.teletype(static_cast<std::uint8_t>(c));
  impl_->console.echo(text);
}

std::uint8_t Pc::console_read_key() {
  if (const auto scan = impl_->console.take_pending_scan()) return *scan;
  const Key k = read_key();
  if (k.ascii == 3) {
    request_break();
    check_break();
  }
  if (k.ascii == 0) impl_->console.set_pending_scan(k.scan);
  return k.ascii;
}

std::string Pc::console_read_word() {
  Console& console = impl_->console;
  for (;;) {
    if (auto word = console.next_word()) return *word;
    console.start_line();
    for (;;) {
      const Key k = read_key();
      if (k.ascii == 3) {
        request_break();
        check_break();
      }
      const Console::Typed typed = console.type(k);
      console_write(typed.echo);
      if (typed.line_ended) break;
    }
  }
}

// ---------------------------------------------------------------------------
// BIOS keyboard

bool Pc::push_key(Key key) { return impl_->keyboard.push(key); }

void Pc::clear_keys() { impl_->keyboard.clear(); }

void Pc::request_break() { impl_->break_requested = true; }

void Pc::request_close() {
  impl_->closed = true;
  impl_->break_requested = true;
}

bool Pc::key_ready() {
  check_break();
  Impl& m = *impl_;
  m.host->poll_input(*this);
  m.recorder.screen_polled(screen());
  if (m.keyboard.has_key()) return true;
  // The key script types its next key when the program looks for one.
  switch (m.keyboard.type_from_script(m.clock.ticks())) {
    case Keyboard::Scripted::typed:
      return true;
    case Keyboard::Scripted::ctrl_break:
      request_break();
      check_break();
      break;
    case Keyboard::Scripted::waiting:
      break;
    case Keyboard::Scripted::used_up:
      if (!m.host->interactive()) {
        say(*m.messages, m.program_name, m.keyboard.used_up_message());
        exit(3);
      }
      break;
  }
  idle();
  return m.keyboard.has_key();
}

Key Pc::read_key() {
  while (!key_ready()) {
  }
  return impl_->keyboard.pop();
}

// ---------------------------------------------------------------------------
// Time

void Pc::check_break() {
  Impl& m = *impl_;
  const int signal = take_interrupt();
  if (signal != 0) m.break_requested = true;
  if (!m.break_requested || m.exiting) return;
  m.break_requested = false;
  // Ctrl-C and Ctrl-Break show as DOS shows them; SIGTERM and SIGHUP end
  // the program without a word, and again by the signal once all is done.
  const bool by_signal = signal == SIGTERM || signal == SIGHUP;
  if (!by_signal) console_write("^C\r\n");
  end(0, by_signal ? signal : 0);
}

void Pc::advance_to(std::uint64_t target_ns) { impl_->clock.advance_to(target_ns, impl_->speaker); }

// With the real clock, emulated time never lags real time: a program that
// computed for a while since its last wait stamps its next speaker change or
// busy loop at the moment it really happens.
void Pc::sync_real_time() {
  const Clock& clock = impl_->clock;
  if (clock.real()) advance_to(std::max(clock.now_ns(), clock.real_ns()));
}

void Pc::idle() {
  check_break();
  Impl& m = *impl_;
  m.host->present(screen());
  const std::uint64_t next = std::min(m.clock.next_tick_ns(), m.speaker.next_event_ns());
  if (m.clock.real()) {
    if (next > m.clock.real_ns()) m.host->sleep_until(m.clock.real_time_at(next));
    m.host->poll_input(*this);
    sync_real_time();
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
  const std::uint64_t target = m.clock.now_ns() + turns * kBusyTurnNs;
  if (m.clock.real()) {
    // Emulated time may run ahead of the real clock by up to 10 ms;
    // beyond that the loop sleeps, so many short loops share one sleep.
    // Emulated time stays exact over a sleep that ends a little late, so
    // notes keep their length; after a long stall of the host it catches up.
    if (target > m.clock.real_ns() + 10'000'000) {
      m.host->present(screen());
      m.host->sleep_until(m.clock.real_time_at(target));
    }
    m.host->poll_input(*this);
    const std::uint64_t after = m.clock.real_ns();
    advance_to(after > target + 50'000'000 ? after : target);
  } else {
    advance_to(target);
  }
  check_break();
}

std::uint32_t Pc::time_of_day_ticks() {
  check_break();
  Impl& m = *impl_;
  if (m.clock.real()) {
    m.host->poll_input(*this);
    sync_real_time();
  }
  return m.clock.read_time_of_day([this] { idle(); });
}

double Pc::seconds_since_midnight() { return static_cast<double>(time_of_day_ticks()) / kTickHz; }

std::uint64_t Pc::now_ns() const { return impl_->clock.now_ns(); }
std::uint64_t Pc::program_ms() const { return impl_->clock.program_ms(); }
TickHandler Pc::get_tick_vector() const { return impl_->clock.tick_vector(); }
void Pc::set_tick_vector(TickHandler handler) { impl_->clock.set_tick_vector(std::move(handler)); }

// ---------------------------------------------------------------------------
// Speaker

void Pc::out_port(std::uint16_t port, std::uint8_t value) {
  sync_real_time();
  impl_->speaker.out_port(port, value, impl_->clock);
}

std::uint8_t Pc::in_port(std::uint16_t port) const { return port == 0x61 ? impl_->speaker.port61() : 0xFF; }

void Pc::play_background(std::vector<ToneSegment> segments) {
  sync_real_time();
  impl_->speaker.play_background(segments, impl_->clock.now_ns());
}

// ---------------------------------------------------------------------------
// DOS files

// A break is not taken here: a program that deleted a file to write it anew
// finishes the new one first (the break ends it at its next wait).
std::optional<DosFile> Pc::open_file(std::string_view dos_name, FileMode mode, Translation translation) {
  return impl_->directory.open(dos_name, mode, translation);
}

bool Pc::delete_file(std::string_view dos_name) {
  std::error_code stayed;
  return delete_file(dos_name, stayed);
}

bool Pc::delete_file(std::string_view dos_name, std::error_code& stayed) {
  return impl_->directory.remove(dos_name, stayed);
}

bool Pc::file_exists(std::string_view dos_name) const { return impl_->directory.exists(dos_name); }

// ---------------------------------------------------------------------------
// DOS program start

ProgramResult Pc::run_program(std::string_view dos_name) {
  check_break();
  Impl& m = *impl_;
  const auto path = m.directory.find_program(dos_name);
  if (!path) {
    return ProgramResult::failed(ProgramResult::Failure::not_found, "no program file " + std::string(dos_name));
  }
  advance_to(m.clock.now_ns());
  std::string window;
  m.host->before_child(window);
  Session session = m.session(std::move(window));
  const ProgramResult result = start_program(*path, m.directory.path(), session, m.program_name, dos_name);
  if (!result) say(*m.messages, m.program_name, result.message());
  // Take the session back where the child left it.
  m.clock.after_child(session.time.now_ns);
  m.keyboard.after_child(session);
  m.recorder.after_child(session);
  if (session.closed) {
    // The child's window was closed: the visit ends here too, and this
    // program's window does not come back.
    m.closed = true;
    end(0, 0);
  }
  m.host->after_child(session.window);
  return result;
}

// ---------------------------------------------------------------------------
// Printer

bool Pc::printer_write(std::span<const std::uint8_t> bytes) { return impl_->printer.write(bytes); }

PrintOutcome Pc::printer_end_job(const PrintJob& job) { return impl_->printer.end_job(job); }

// For now the DOS current directory, where the pictures are too.
const std::filesystem::path& Pc::data_folder() const { return impl_->options.directory; }

// ---------------------------------------------------------------------------
// Messages

void Pc::set_title(std::string_view activity) { impl_->host->set_title(activity); }

void Pc::report(std::string_view message) const { say(*impl_->messages, impl_->program_name, message); }

void Pc::set_message_stream(std::ostream& stream) { impl_->messages = &stream; }

// ---------------------------------------------------------------------------
// Program end

void Pc::exit(int status) { end(status, 0); }

void Pc::fatal(std::string_view message, int status) {
  Impl& m = *impl_;
  // Through the BIOS, not the console: the line goes to the host once, on
  // the message stream.
  Video& v = m.video;
  if (v.cursor_column() != 0) {
    v.teletype('\r');
    v.teletype('\n');
  }
  for (const char c : message) v.teletype(static_cast<std::uint8_t>(c));
  v.teletype('\r');
  v.teletype('\n');
  m.console.new_line();
  std::fflush(stdout);
  report(message);
  m.message_to_hold = true;
  end(status, 0);
}

// The screen of a program that failed with a message stays in a window
// until a key is pressed, the window is closed or the time is up; keys
// typed before it was shown, or the one that ends it, are not handed on.
// The signal that ended the wait (SIGINT, SIGTERM, SIGHUP), or 0.
int Pc::hold_message() {
  Impl& m = *impl_;
  if (m.options.video != VideoBackEnd::window || !m.host->interactive()) return 0;
  using Wall = std::chrono::steady_clock;
  const Wall::time_point give_up = m.host->now() + std::chrono::seconds(kMessageHoldSeconds);
  m.host->poll_input(*this);
  m.keyboard.clear();
  m.break_requested = false;
  int signal = 0;
  for (;;) {
    m.host->present(screen());
    m.host->poll_input(*this);
    signal = take_interrupt();
    const Wall::time_point now = m.host->now();
    if (m.keyboard.has_key() || m.break_requested || signal != 0 || now >= give_up) break;
    // Woken by host input; a signal is seen within a quarter of a second.
    m.host->sleep_until(std::min(give_up, now + std::chrono::milliseconds(250)));
  }
  m.keyboard.clear();
  m.break_requested = false;
  return signal;
}

void Pc::end(int status, int signal) {
  Impl& m = *impl_;
  if (m.exiting) throw ProgramExit{status, signal};
  m.exiting = true;
  // A program that ends on its own just as SIGTERM or SIGHUP comes ends by
  // the signal all the same.
  if (signal == 0) {
    const int pending = take_interrupt();
    if (pending == SIGTERM || pending == SIGHUP) signal = pending;
  }
  m.clock.set_tick_vector([] {});
  if (m.message_to_hold && signal == 0) {
    m.speaker.silence(m.clock.now_ns());
    if (const int taken = hold_message(); taken == SIGTERM || taken == SIGHUP) signal = taken;
  }
  m.recorder.last_screen(screen());
  if (m.video.mode() != 3) set_video_mode(3);
  m.speaker.silence(m.clock.now_ns());
  m.recorder.flush_recording();
  m.printer.close();
  m.console.new_line();
  if (m.inherited) {
    m.give_back_session();
  } else {
    std::string unused;
    m.host->shutdown(unused);
  }
  std::fflush(stdout);
  throw ProgramExit{status, signal};
}

// ---------------------------------------------------------------------------

int run_main(std::string program_name, int argc, char** argv, const std::function<void(Pc&)>& program) {
  const std::span<char* const> arguments(argv, static_cast<std::size_t>(argc));
  for (const char* argument : arguments.subspan(arguments.empty() ? 0 : 1)) {
    const std::string_view a = argument;
    if (a == "--help" || a == "--version") {
      std::cout << program_name << " (Zub " ZUB_VERSION "): one of Zub's programs, started by the game; "
                << "to play, run zub (zub --help lists its options)\n";
      return 0;
    }
  }
  return run_main(std::move(program_name), program);
}

int run_main(std::string program_name, const std::function<void(Pc&)>& program) {
  install_interrupt_handlers();
  Options options;
  try {
    options = options_from_environment();
  } catch (const std::exception& e) {
    say(program_name, e.what());
    return 2;
  }
  int status = 0;
  int signal = 0;
  try {
    Pc pc(std::move(options), program_name);
    try {
      try {
        program(pc);
        pc.exit(0);
      } catch (const ProgramExit&) {
        throw;
      } catch (const std::exception& e) {
        // A fault of the program itself: said on the screen too, so that
        // a window does not just vanish.
        pc.fatal(e.what(), 2);
      }
    } catch (const ProgramExit& e) {
      status = e.status;
      signal = e.signal;
    }
  } catch (const ProgramExit& e) {
    status = e.status;
    signal = e.signal;
  } catch (const std::exception& e) {
    say(program_name, e.what());
    return 2;
  }
  if (signal != 0) {
    std::signal(signal, SIG_DFL);
    std::raise(signal);
  }
  return status;
}

}  // namespace zub::platform
