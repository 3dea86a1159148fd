// The virtual PC's face: each call goes to the subsystem that does the work
// (the units beside this file); what is left here is how they meet: waiting
// (the clock, the back end's input and sleep), the break, the frames of the
// programs that run, program start and program end.
#include "zub/platform/pc.h"

#include <strings.h>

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
#include <utility>

#include "clock.h"
#include "console.h"
#include "dos_directory.h"
#include "interrupts.h"
#include "keyboard.h"
#include "messages.h"
#include "printer_device.h"
#include "recorder.h"
#include "speaker.h"
#include "video.h"
#include "window_icon.h"
#include "zub/platform/host.h"

namespace zub::platform {
namespace {

// The options as the Pc keeps them.  A raw printer file named without a
// folder is in the DOS current directory; it is made whole here, once, and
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
std::unique_ptr<Host> make_host(const Options& options) {
  if (options.video == VideoBackEnd::headless) return make_headless_host();
  WindowSettings settings;
  if (!options.share_dir.empty()) settings.icon = window_icon_path(options.share_dir);
  settings.fullscreen = options.fullscreen;
  settings.size = options.window_size;
  settings.mute = options.mute;
  settings.volume = options.volume;
  if (auto window = make_window_host(settings)) return window;
  say("zub", "cannot open a window: no display answers " + display_named() +
                 "; use --headless (ZUB_VIDEO=headless) to play without one");
  throw ProgramExit{2};
}

}  // namespace

// What a program has of the machine while it runs, as a program started by
// DOS had it: its screen, console, speaker, printer jobs, window title and
// whether it is ending.  The program that started it keeps its own frame
// meanwhile, and the clock keeps its tick vector (Clock::Program).
struct Pc::Frame {
  Frame(std::string program_name, Host& host, Recorder& recorder, PrinterDevice::Say say, const Options& options)
      : name(std::move(program_name)),
        console(options.echo_console),
        speaker(host, recorder),
        printer(std::move(say), options.printer, options.paper, certificates_folder(options)) {}

  std::string name;
  Video video;
  Console console;
  Speaker speaker;
  PrinterDevice printer;
  std::string title;
  // The clock as the program that started this one had it.
  Clock::Program started_it;
  bool break_requested = false;
  // What the program keeps when the window is closed (keep_on_close).
  std::function<void()> keep_on_close;
  bool message_to_hold = false;  // a fatal message is on the screen
  bool exiting = false;
  // The signal that ended the program (SIGINT, SIGTERM, SIGHUP): the
  // program that started it is told it next.
  int interrupt = 0;
};

struct Pc::Impl {
  Impl(Options o, std::unique_ptr<Host> given_host, std::span<const Program> table, const std::string& first)
      : options(whole_printer_file(std::move(o))),
        programs(table),
        host(given_host ? std::move(given_host) : make_host(options)),
        clock(options.clock, options.start_seconds),
        keyboard(options.key_script, options.key_script_name),
        recorder(first, options.capture_dir),
        directory(options.directory, options.share_dir) {
    if (options.audio_out) recorder.start_recording(*options.audio_out);
  }

  const Program* find_program(std::string_view dos_name) const {
    for (const Program& p : programs)
      if (p.dos_name.size() == dos_name.size() &&
          ::strncasecmp(p.dos_name.data(), dos_name.data(), dos_name.size()) == 0)
        return &p;
    return nullptr;
  }

  Options options;
  std::span<const Program> programs;
  std::unique_ptr<Host> host;
  Clock clock;
  Keyboard keyboard;
  Recorder recorder;
  DosDirectory directory;
  std::vector<std::unique_ptr<Frame>> frames;  // the first program's at the bottom
  std::ostream* messages = &std::cerr;
  bool closed = false;  // the person closed the window: the visit ends
};

Pc::Pc(Options options, std::string program_name, std::unique_ptr<Host> host, std::span<const Program> programs)
    : impl_(std::make_unique<Impl>(std::move(options), std::move(host), programs, program_name)) {
  Impl& m = *impl_;
  m.frames.push_back(std::make_unique<Frame>(
      std::move(program_name), *m.host, m.recorder,
      [this](std::string_view line) { say(*impl_->messages, frame().name, line); }, m.options));
}

Pc::~Pc() {
  // A program that ends without its orderly exit (an error thrown through
  // it) still ends its recording.
  if (!impl_->frames.front()->exiting) impl_->recorder.flush_recording();
}

Pc::Frame& Pc::frame() const { return *impl_->frames.back(); }

const Options& Pc::options() const { return impl_->options; }
const std::string& Pc::program_name() const { return frame().name; }

// ---------------------------------------------------------------------------
// Display memory and BIOS video

std::span<std::uint8_t, kDisplayBytes> Pc::display() { return frame().video.memory(); }
std::span<const std::uint8_t, kDisplayBytes> Pc::display() const { return frame().video.memory(); }

void Pc::set_video_mode(std::uint8_t mode) {
  frame().console.new_line();
  frame().video.set_mode(mode);
}

std::uint8_t Pc::video_mode() const { return frame().video.mode(); }
void Pc::select_palette(std::uint8_t palette) { frame().video.select_palette(palette); }
void Pc::set_background(std::uint8_t colour) { frame().video.set_background(colour); }

void Pc::set_cursor(std::uint8_t page, std::uint8_t row, std::uint8_t column) {
  (void)page;  // one display page
  Video& v = frame().video;
  if (row != v.cursor_row() || column != v.cursor_column()) frame().console.new_line();
  v.set_cursor(row, column);
}

std::uint8_t Pc::cursor_row() const { return frame().video.cursor_row(); }
std::uint8_t Pc::cursor_column() const { return frame().video.cursor_column(); }
void Pc::teletype(std::uint8_t c) { frame().video.teletype(c); }
ScreenView Pc::screen() const {
  ScreenView view = frame().video.view();
  view.colours = impl_->options.colours;
  return view;
}

// ---------------------------------------------------------------------------
// DOS console

void Pc::console_write(std::string_view text) {
  for (const char c : text) frame().video.teletype(static_cast<std::uint8_t>(c));
  frame().console.echo(text);
}

std::uint8_t Pc::console_read_key() {
  if (const auto scan = frame().console.take_pending_scan()) return *scan;
  const Key k = read_key();
  if (k.ascii == 3) {
    request_break();
    check_break();
  }
  if (k.ascii == 0) frame().console.set_pending_scan(k.scan);
  return k.ascii;
}

std::string Pc::console_read_word() {
  Console& console = frame().console;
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

void Pc::request_break() { frame().break_requested = true; }

void Pc::request_close() {
  impl_->closed = true;
  frame().break_requested = true;
}

void Pc::keep_on_close(std::function<void()> keep) { frame().keep_on_close = std::move(keep); }

// Before a program ends because the window was closed: what it keeps.
void Pc::keep_before_closing() {
  Frame& f = frame();
  if (!impl_->closed || !f.keep_on_close) return;
  const std::function<void()> keep = std::exchange(f.keep_on_close, {});
  keep();
}

// What the host's user did: keys into the buffer (a full buffer loses the
// rest, as on the PC), Ctrl-Break and the window closed noted.
void Pc::poll_host() {
  const HostInput input = impl_->host->poll_input();
  for (const Key& key : input.keys) push_key(key);
  if (input.ctrl_break) request_break();
  if (input.closed) request_close();
}

bool Pc::key_ready() { return look_for_key(false); }

// A look for a key (BIOS service 01h); `blocked`: the program does nothing
// else until one comes (service 00h), so that the wait may sleep through the
// ticks until then (they all come, in order, when it wakes).
bool Pc::look_for_key(bool blocked) {
  check_break();
  Impl& m = *impl_;
  poll_host();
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
      blocked = false;  // the script counts the ticks
      break;
    case Keyboard::Scripted::used_up:
      if (!m.host->interactive()) {
        say(*m.messages, frame().name, m.keyboard.used_up_message());
        exit(3);
      }
      break;
  }
  if (blocked) {
    wait_for_input();
  } else {
    idle();
  }
  return m.keyboard.has_key();
}

Key Pc::read_key() {
  while (!look_for_key(true)) {
  }
  return impl_->keyboard.pop();
}

// ---------------------------------------------------------------------------
// Time

void Pc::check_break() {
  Frame& f = frame();
  const int signal = take_interrupt();
  if (signal != 0) {
    f.break_requested = true;
    f.interrupt = signal;
  }
  if (!f.break_requested || f.exiting) return;
  f.break_requested = false;
  keep_before_closing();
  // Ctrl-C and Ctrl-Break show as DOS shows them; SIGTERM and SIGHUP end
  // the program without a word, and again by the signal once all is done.
  const bool by_signal = signal == SIGTERM || signal == SIGHUP;
  if (!by_signal) console_write("^C\r\n");
  end(0, by_signal ? signal : 0);
}

void Pc::advance_to(std::uint64_t target_ns) { impl_->clock.advance_to(target_ns, frame().speaker); }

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
  const std::uint64_t next = std::min(m.clock.next_tick_ns(), frame().speaker.next_event_ns());
  if (m.clock.real()) {
    if (next > m.clock.real_ns()) m.host->sleep_until(m.clock.real_time_at(next));
    poll_host();
    sync_real_time();
  } else {
    poll_host();
    advance_to(next);
  }
  check_break();
}

// The program waits for a key and nothing else.  With the real clock it
// sleeps until host input comes or the speaker has something to do (at most
// a quarter of a second, to see a signal), instead of waking at every tick:
// no one looks at the ticks meanwhile, and on waking time catches up with
// every tick in order.  With the virtual clock, time jumps as in idle().
void Pc::wait_for_input() {
  Impl& m = *impl_;
  if (!m.clock.real()) return idle();
  check_break();
  m.host->present(screen());
  const std::uint64_t quarter = m.clock.now_ns() + 250'000'000;
  const std::uint64_t next = std::min(quarter, frame().speaker.next_event_ns());
  if (next > m.clock.real_ns()) m.host->sleep_until(m.clock.real_time_at(next));
  poll_host();
  sync_real_time();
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
    poll_host();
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
    poll_host();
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
  frame().speaker.out_port(port, value, impl_->clock);
}

std::uint8_t Pc::in_port(std::uint16_t port) const { return port == 0x61 ? frame().speaker.port61() : 0xFF; }

void Pc::play_background(std::vector<ToneSegment> segments) {
  sync_real_time();
  frame().speaker.play_background(segments, impl_->clock.now_ns());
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

bool Pc::file_exists(std::string_view dos_name) const {
  return impl_->directory.exists(dos_name) || impl_->find_program(dos_name) != nullptr;
}

// ---------------------------------------------------------------------------
// DOS program start

ProgramResult Pc::run_program(std::string_view dos_name) {
  check_break();
  Impl& m = *impl_;
  const Program* program = m.find_program(dos_name);
  if (program == nullptr) {
    return ProgramResult::failed(ProgramResult::Failure::not_found, "no program " + std::string(dos_name));
  }
  advance_to(m.clock.now_ns());

  // The program's frame: a machine of its own to start from, as DOS gave a
  // started program; the keyboard, the captures and the clock go on.
  const std::string parent_title = frame().title;
  m.frames.push_back(std::make_unique<Frame>(
      program->name(), *m.host, m.recorder,
      [this](std::string_view line) { say(*impl_->messages, frame().name, line); }, m.options));
  frame().started_it = m.clock.start_program();
  m.keyboard.program_changed();
  m.recorder.program_changed(frame().name);
  m.host->set_title("");

  ProgramExit ended{0, 0};
  try {
    try {
      exit(program->main(*this));
    } catch (const ProgramExit&) {
      throw;
    } catch (const std::exception& e) {
      // A fault of the program itself: said on the screen too, so that a
      // window does not just vanish.
      fatal(e.what(), 2);
    }
  } catch (const ProgramExit& e) {
    ended = e;
  }

  // Back to the program that started it, as it was.
  const int interrupt = frame().interrupt;
  m.clock.end_program(std::move(frame().started_it));
  m.frames.pop_back();
  m.keyboard.program_changed();
  m.recorder.program_changed(frame().name);
  m.host->set_title(parent_title);
  m.host->program_ended();
  if (m.closed) {
    // The window was closed: the visit ends here too, and this program's
    // screen does not come back; what it keeps is kept first.
    keep_before_closing();
    end(0, 0);
  }
  // A signal that ended it ends this program next, as it came to both.
  if (interrupt != 0) note_interrupt(interrupt);
  return ProgramResult::exited(ended.signal != 0 ? 128 + ended.signal : ended.status);
}

// ---------------------------------------------------------------------------
// Printer

bool Pc::printer_write(std::span<const std::uint8_t> bytes) { return frame().printer.write(bytes); }

PrintOutcome Pc::printer_end_job(const PrintJob& job) { return frame().printer.end_job(job); }

// For now the DOS current directory, where the pictures are too.
const std::filesystem::path& Pc::data_folder() const { return impl_->options.directory; }

// ---------------------------------------------------------------------------
// Messages

void Pc::set_title(std::string_view activity) {
  frame().title = std::string(activity);
  impl_->host->set_title(activity);
}

void Pc::report(std::string_view message) const { say(*impl_->messages, frame().name, message); }

void Pc::set_message_stream(std::ostream& stream) { impl_->messages = &stream; }

// ---------------------------------------------------------------------------
// Program end

void Pc::exit(int status) { end(status, 0); }

void Pc::fatal(std::string_view message, int status) {
  Frame& f = frame();
  // Through the BIOS, not the console: the line goes to the host once, on
  // the message stream.
  Video& v = f.video;
  if (v.cursor_column() != 0) {
    v.teletype('\r');
    v.teletype('\n');
  }
  for (const char c : message) v.teletype(static_cast<std::uint8_t>(c));
  v.teletype('\r');
  v.teletype('\n');
  f.console.new_line();
  std::fflush(stdout);
  report(message);
  f.message_to_hold = true;
  end(status, 0);
}

// The screen of a program that failed with a message stays in a window
// until a key is pressed, the window is closed or the time is up; keys
// typed before it was shown, or the one that ends it, are not handed on.
// The signal that ended the wait (SIGINT, SIGTERM, SIGHUP), or 0.
int Pc::hold_message() {
  Impl& m = *impl_;
  Frame& f = frame();
  if (m.options.video != VideoBackEnd::window || !m.host->interactive()) return 0;
  using Wall = std::chrono::steady_clock;
  const Wall::time_point give_up = m.host->now() + std::chrono::seconds(kMessageHoldSeconds);
  poll_host();
  m.keyboard.clear();
  f.break_requested = false;
  int signal = 0;
  for (;;) {
    m.host->present(screen());
    poll_host();
    signal = take_interrupt();
    const Wall::time_point now = m.host->now();
    if (m.keyboard.has_key() || f.break_requested || signal != 0 || now >= give_up) break;
    // Woken by host input; a signal is seen within a quarter of a second.
    m.host->sleep_until(std::min(give_up, now + std::chrono::milliseconds(250)));
  }
  m.keyboard.clear();
  f.break_requested = false;
  return signal;
}

void Pc::end(int status, int signal) {
  Impl& m = *impl_;
  Frame& f = frame();
  if (f.exiting) throw ProgramExit{status, signal};
  f.exiting = true;
  // A program that ends on its own just as SIGTERM or SIGHUP comes ends by
  // the signal all the same.
  if (signal == 0) {
    const int pending = take_interrupt();
    if (pending == SIGTERM || pending == SIGHUP) signal = pending;
  }
  // Ended by a signal, the program finishes what does not wait and gives
  // up what would; the program that started it is told next.
  if (signal != 0) {
    f.interrupt = signal;
    note_interrupt(signal);
  }
  m.clock.set_tick_vector([] {});
  if (f.message_to_hold && signal == 0) {
    f.speaker.silence(m.clock.now_ns());
    if (const int taken = hold_message(); taken == SIGTERM || taken == SIGHUP) signal = f.interrupt = taken;
  }
  m.recorder.last_screen(screen());
  if (f.video.mode() != 3) set_video_mode(3);
  f.speaker.silence(m.clock.now_ns());
  f.printer.close();
  f.console.new_line();
  if (m.frames.size() == 1) {
    // The last program of the visit: what was recorded is written whole, and
    // the window goes.
    m.recorder.flush_recording();
    m.host->shutdown();
  }
  std::fflush(stdout);
  if (signal != 0) (void)take_interrupt();  // said by the exit itself
  throw ProgramExit{status, signal};
}

// ---------------------------------------------------------------------------

int run_main(std::string program_name, const std::function<void(Pc&)>& program) {
  install_interrupt_handlers();
  Options options;
  try {
    options = options_from_environment();
  } catch (const std::exception& e) {
    say(program_name, e.what());
    return 2;
  }
  return run_main(std::move(options), std::move(program_name), {}, program);
}

int run_main(Options options, std::string program_name, std::span<const Program> programs,
             const std::function<void(Pc&)>& program) {
  install_interrupt_handlers();
  int status = 0;
  int signal = 0;
  try {
    Pc pc(std::move(options), program_name, nullptr, programs);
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
