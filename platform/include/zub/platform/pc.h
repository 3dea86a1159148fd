// The virtual PC: the one narrow interface through which both programs, the
// picture library and the activity's run-time services reach the machine.
//
// It stands in for what the programs were written against on a 1980s PC:
// CGA display memory and the BIOS video services, the BIOS keyboard buffer,
// the system timer with its user tick interrupt (1Ch) and time-of-day clock,
// the PC speaker driven by PIT channel 2 and port 61h, DOS console and file
// services, DOS program start, the printer device and program exit.
//
// A Pc has no hidden global state: every test can make a fresh one.  The
// host side (a window, or nothing at all) is a Host back end (host.h).
// Behind this face each subsystem is a unit of its own (platform/src):
// video, console, keyboard and key script, clock, speaker, recorder, DOS
// files, printer.
//
// Programs.  A Pc carries a table of the programs of this build
// (program.h).  Starting one runs it on the same machine, in a program
// frame of its own: a screen, console, speaker, printer, tick vector and
// window title that are its own while it runs, as a program started by DOS
// had them; when it ends, by its end, a run-time error or Ctrl-Break, the
// frame unwinds and the program that started it goes on as it was.  The
// clock, the keyboard with its script, the DOS files, the captures and the
// recording go on through both.
//
// Waiting never burns the CPU.  Whenever the program polls something that
// is not ready (a key, the tick flag, an unchanged clock) or runs a busy
// loop, the Pc advances time: with the virtual clock it jumps straight to the
// next event; with the real clock it sleeps until then.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <iosfwd>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

#include "zub/platform/dos_file.h"
#include "zub/platform/host.h"
#include "zub/platform/keys.h"
#include "zub/platform/options.h"
#include "zub/platform/print_job.h"
#include "zub/platform/program.h"
#include "zub/platform/screen.h"

namespace zub::platform {

class Host;

// Input clock of the 8253 timer as the programs use it for tone divisors.
inline constexpr double kPitClockHz = 1193180.0;
// The real oscillator, which sets the tick rate: 1193182 / 65536 Hz.
inline constexpr double kTickHz = 1193182.0 / 65536.0;
// Ticks in one day; the BIOS time-of-day count wraps to 0 at this value.
inline constexpr std::uint32_t kTicksPerDay = 0x1800B0;
// Emulated length of one turn of an empty busy loop.  One NOTE_DELAY unit
// (501 turns) then lasts about 2.5 ms, the speed of a 4.77 MHz PC.
inline constexpr std::uint64_t kBusyTurnNs = 4990;

// How long a window keeps the screen of a program that failed with a
// message (Pc::fatal) when no key is pressed.
inline constexpr int kMessageHoldSeconds = 60;

// Thrown by Pc::exit after the machine has been restored; the frame of the
// program that ends catches it (run_program, or run_main() for the first
// program, which turns it into the process exit status).
struct ProgramExit {
  int status;
  // SIGTERM or SIGHUP when such a signal ended the program: run_main()
  // raises it again once everything is restored, as a program that ends by
  // it should.
  int signal = 0;
};

// Handler on the user timer-tick vector (1Ch).  A hook that wants to chain
// keeps the handler it replaced and calls it.
using TickHandler = std::function<void()>;

// One piece of a background tune: the speaker sounds 1193180 / divisor Hz
// for duration_ns (divisor 0 is silence).
struct ToneSegment {
  std::uint64_t duration_ns;
  std::uint16_t divisor;
};

// How a program start (EXEC) ended: the program's exit status, or why it
// did not run.  It reads as std::optional<int>: a value when the program ran.
class ProgramResult {
 public:
  enum class Failure {
    not_found,  // no program of that name
  };
  static ProgramResult exited(int status) { return ProgramResult(status, std::nullopt, {}); }
  static ProgramResult failed(Failure why, std::string message) { return ProgramResult(std::nullopt, why, std::move(message)); }

  bool has_value() const { return status_.has_value(); }
  explicit operator bool() const { return has_value(); }
  int operator*() const { return *status_; }
  int value() const { return status_.value(); }
  std::optional<Failure> failure() const { return failure_; }
  // Why it did not run, as one line; empty when it ran.
  const std::string& message() const { return message_; }
  friend bool operator==(const ProgramResult& r, int status) { return r.status_ == status; }

 private:
  ProgramResult(std::optional<int> status, std::optional<Failure> failure, std::string message)
      : status_(status), failure_(failure), message_(std::move(message)) {}
  std::optional<int> status_;
  std::optional<Failure> failure_;
  std::string message_;
};

class Pc {
 public:
  // A Pc with the given options and back end, carrying the programs of
  // `programs` (the table must outlive the Pc).  Without a back end it makes
  // the one the options ask for; where a window is asked for and none can
  // be opened, it says so in one line on standard error and throws
  // ProgramExit{2}.  program_name names the first program's captures and
  // messages.
  Pc(Options options, std::string program_name, std::unique_ptr<Host> host = nullptr,
     std::span<const Program> programs = {});
  ~Pc();
  Pc(const Pc&) = delete;
  Pc& operator=(const Pc&) = delete;

  // The options in effect.
  const Options& options() const;
  // The program that runs now.
  const std::string& program_name() const;

  // ---- Display memory and BIOS video (interrupt 10h) -------------------
  // 16384 bytes of CGA memory.  Mode 4: the interleaved 320x200 layout.
  // Mode 3: 80x25 (character, attribute) pairs from offset 0.
  std::span<std::uint8_t, kDisplayBytes> display();
  std::span<const std::uint8_t, kDisplayBytes> display() const;

  void set_video_mode(std::uint8_t mode);  // service 00h; clears the screen
  std::uint8_t video_mode() const;
  void select_palette(std::uint8_t palette);  // service 0Bh, BH = 1
  void set_background(std::uint8_t colour);   // service 0Bh, BH = 0
  std::uint8_t active_page() const { return 0; }  // service 0Fh (BH)
  void set_cursor(std::uint8_t page, std::uint8_t row, std::uint8_t column);  // service 02h
  std::uint8_t cursor_row() const;
  std::uint8_t cursor_column() const;
  // Teletype output (service 0Eh) at the cursor: CR, LF, BS and BEL act,
  // other codes are drawn; the screen scrolls at the bottom.  In mode 4 the
  // glyph is drawn in colour 3 on colour 0 over its 8x8 cell.
  void teletype(std::uint8_t c);
  // What the monitor shows now (memory, mode, palette, cursor).
  ScreenView screen() const;

  // ---- DOS console ----------------------------------------------------
  // Console output: each byte through teletype, mirrored to host stdout.
  void console_write(std::string_view text);
  // One key without echo (DOS 08h): the character code; for an extended
  // key 0, and the scan code on the next call.
  std::uint8_t console_read_key();
  // One blank-separated word as scanf("%s") reads it from the console: DOS
  // line input (echo, Backspace, Enter) refills the line as needed; the
  // rest of the line stays for the next read.
  std::string console_read_word();

  // ---- BIOS keyboard (interrupt 16h) -----------------------------------
  // Service 01h: is a key waiting?  Does not remove it.  A poll that finds
  // nothing lets time pass up to the next event.
  bool key_ready();
  // Service 00h: the next key, waiting for one if need be (a wait that
  // sleeps until the key, with the ticks caught up on waking).
  Key read_key();
  // Put a key into the 16-key buffer as the keyboard interrupt does; false
  // (and the key lost) when the buffer is full.
  bool push_key(Key key);
  // Empties the buffer: keys typed before now are no answers to what comes.
  // A key script is not touched: its keys are typed when the program looks
  // for one.
  void clear_keys();
  // Ctrl-Break: the program that runs ends at the next call into the Pc.
  void request_break();
  // The person closed the window: the program ends as at Ctrl-Break, and
  // the programs that started it end too (the whole visit), without
  // showing their screens again.
  void request_close();
  // What the running program keeps when the window is closed while it
  // runs (the answers given so far): called once, just before it ends for
  // that, and not at any other end.  It may write files; no key comes and
  // nothing it draws is shown.  An empty function keeps nothing.
  void keep_on_close(std::function<void()> keep);

  // ---- Timer -----------------------------------------------------------
  TickHandler get_tick_vector() const;          // DOS 35h, 1Ch
  void set_tick_vector(TickHandler handler);    // DOS 25h, 1Ch
  // BIOS time-of-day count (ticks since midnight).  Reading a value equal
  // to the previous read waits for the next tick first.
  std::uint32_t time_of_day_ticks();
  // The same as seconds since midnight (tick granularity).
  double seconds_since_midnight();
  // A poll of something that was not ready: let time pass to the next
  // event (tick, key, host input).
  void idle();
  // Emulated time since the session began, in nanoseconds.
  std::uint64_t now_ns() const;
  // Milliseconds since this program started (for seeding).
  std::uint64_t program_ms() const;

  // ---- Processor and speaker -------------------------------------------
  // An empty loop of `turns` turns: costs kBusyTurnNs each in emulated time.
  void busy_loop(std::uint64_t turns);
  // I/O ports: 42h, 43h (PIT channel 2) and 61h (speaker gate and data).
  void out_port(std::uint16_t port, std::uint8_t value);
  std::uint8_t in_port(std::uint16_t port) const;
  // Plays the segments one after the other from now on, in the background.
  void play_background(std::vector<ToneSegment> segments);

  // ---- DOS files (current directory) -----------------------------------
  // Names are DOS names, matched without regard to case; a new file gets
  // the lower-case name.  A file the current directory does not hold is
  // read from the read-only folder of the game's files (options.share_dir);
  // files are written, replaced and deleted in the current directory only.  Names with a path separator are refused.  A break
  // is not taken while files are opened, so that a file deleted to be
  // written anew is written before the program ends.
  std::optional<DosFile> open_file(std::string_view dos_name, FileMode mode,
                                   Translation translation);
  bool delete_file(std::string_view dos_name);
  // The same; `stayed` is why a file of that name is still in the current
  // directory (empty when none is left there).
  bool delete_file(std::string_view dos_name, std::error_code& stayed);
  // A file of that name can be read, or a program of that name started.
  bool file_exists(std::string_view dos_name) const;

  // ---- DOS program start (EXEC) ----------------------------------------
  // Starts the program of that DOS name (matched without regard to case)
  // from the table of programs and waits for its end: it runs in a frame of
  // its own (see the top of this file) in the same current directory, and
  // goes on from where this program stands (clock, key script, keys typed
  // ahead, captures, recording, window).  Returns its exit status (128 + N
  // when signal N ended it), or not_found when the table has no such
  // program.  When the window was closed or a signal came while it ran,
  // this program ends next.
  ProgramResult run_program(std::string_view dos_name);

  // ---- Printer (PRN) ---------------------------------------------------
  // Bytes of the printout being sent (the job); false when the printer
  // refused them (a job larger than any printout; said on standard error).
  bool printer_write(std::span<const std::uint8_t> bytes);
  // The printout is complete: the job goes where the user sends printouts
  // (a PDF file, a print queue, a printer port), named and turned as the
  // description says.  Returns what became of it, for the program to tell
  // the user.  A job still open when the program ends is ended then.
  PrintOutcome printer_end_job(const PrintJob& job);

  // ---- The game's data folder -------------------------------------------
  // The folder on the host where what a visit leaves for the family is
  // kept: the printouts (certificates/) and the progress record.
  const std::filesystem::path& data_folder() const;

  // ---- Messages to the host's user --------------------------------------
  // The activity that runs, named in the window's title ("Zub — Gapzo").
  // Nothing on the PC's screen changes.
  void set_title(std::string_view activity);
  // One line on the host's standard error, after the program's name: what
  // the person running the machine should know and the screen cannot show.
  void report(std::string_view message) const;
  // Where report() and fatal() write their lines: standard error, unless a
  // test wants them elsewhere.
  void set_message_stream(std::ostream& stream);

  // ---- Program end -----------------------------------------------------
  // Restores the tick vector and text mode, writes the last capture, ends
  // an open printout, silences the speaker (the last program of the visit
  // also ends the recording and closes the window), then throws
  // ProgramExit{status} to the program's frame.
  [[noreturn]] void exit(int status);
  // A failure that ends the program: the message (one line) on the screen,
  // on a line of its own in the current mode, for whoever sits in front of
  // it, and as report() says it; then the end as exit(status).  In a window
  // the screen with the message stays until a key is pressed or the window
  // is closed, at most kMessageHoldSeconds; keys typed before it count not.
  [[noreturn]] void fatal(std::string_view message, int status);

 private:
  struct Impl;

  struct Frame;

  void advance_to(std::uint64_t target_ns);
  int hold_message();
  void sync_real_time();
  void check_break();
  void keep_before_closing();
  void poll_host();
  bool look_for_key(bool blocked);
  void wait_for_input();
  Frame& frame() const;
  [[noreturn]] void end(int status, int signal);

  std::unique_ptr<Impl> impl_;
};

// The main() of a visit on the virtual PC: makes the Pc of the options
// (back end, clock, key script, captures, recording, printer) with the
// programs it carries, and runs the first program, `program`, on it;
// returns the exit status to hand back from main().  Errors of the set-up
// itself are reported on standard error with status 2.
int run_main(Options options, std::string program_name, std::span<const Program> programs,
             const std::function<void(Pc&)>& program);
// The same with the options the ZUB_* environment variables give.
int run_main(std::string program_name, const std::function<void(Pc&)>& program);

}  // namespace zub::platform
