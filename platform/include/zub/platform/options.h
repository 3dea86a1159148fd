// Host settings of the virtual PC, for the whole visit: zub makes them from
// its options and settings file over the ZUB_* environment variables (which
// options_from_environment() alone reads).  The programs' own logic never
// sees them.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "zub/platform/screen.h"
#include "zub/printer/paper.h"

namespace zub::platform {

enum class VideoBackEnd { headless, window };
enum class ClockKind { virtual_clock, real_clock };

// Where the printer device sends each printout (ZUB_PRINTER).
struct PrinterDestination {
  enum class Kind {
    pdf,   // a PDF file in the certificates folder of the game's data folder
    cups,  // the system's print service: the default printer, or `queue`
    raw,   // the printer bytes, unchanged, appended to `file` (a file or a device)
  };
  Kind kind = Kind::pdf;
  std::string queue;
  std::filesystem::path file;

  static PrinterDestination pdf() { return {}; }
  static PrinterDestination cups(std::string queue = "") { return {Kind::cups, std::move(queue), {}}; }
  static PrinterDestination raw(std::filesystem::path file) { return {Kind::raw, {}, std::move(file)}; }
  // The setting's text: "pdf", "cups", "cups:QUEUE" or "raw:FILE".
  std::string text() const;
  friend bool operator==(const PrinterDestination&, const PrinterDestination&) = default;
};

// A destination as ZUB_PRINTER gives it: "pdf", "cups", "cups:QUEUE",
// "raw:FILE", or a bare file name, which means "raw:" that file.  Throws
// std::runtime_error with a clear text for "cups:" or "raw:" without a name.
PrinterDestination parse_printer_destination(std::string_view text);

struct WindowSize {
  int width = 0;
  int height = 0;
  friend bool operator==(const WindowSize&, const WindowSize&) = default;
};

// Window sizes a setting may ask for.
inline constexpr int kMinWindowWidth = 160;
inline constexpr int kMinWindowHeight = 120;
inline constexpr int kMaxWindowSide = 16384;

// Setting values, as the programs and zub's options read them; nothing when
// the text is not one.
// "WxH" in pixels (e.g. "1024x768") within the sizes above.
std::optional<WindowSize> parse_window_size(std::string_view text);
// The loudness in per cent, 0 to 100.
std::optional<int> parse_volume(std::string_view text);
// The colours of the pictures: "standard", "cyan-magenta" or
// "high-contrast".
std::optional<ScreenColours> parse_screen_colours(std::string_view text);

struct Options {
  VideoBackEnd video = VideoBackEnd::headless;
  ClockKind clock = ClockKind::virtual_clock;
  // Time of day at which the virtual clock starts, in seconds (ZUB_TIME).
  std::uint32_t start_seconds = 9 * 3600;
  // The key script (ZUB_KEYS): its text, when one is used.
  std::optional<std::string> key_script;
  // Where the script came from (its file), for messages.
  std::string key_script_name;
  // Screen captures (ZUB_CAPTURE): a directory, when wanted.
  std::optional<std::filesystem::path> capture_dir;
  // Speaker recording (ZUB_AUDIO_OUT): a WAV file, when wanted.
  std::optional<std::filesystem::path> audio_out;
  // Where printouts go (ZUB_PRINTER) and on what paper (ZUB_PAPER; the
  // locale's paper when not set).  A relative raw file is taken from the
  // DOS current directory.
  PrinterDestination printer;
  printer::Paper paper = printer::Paper::a4;
  // The folder PDF printouts go to, a whole path (ZUB_CERTIFICATES; zub
  // sets the family's "Zub certificates" folder).  Empty: the certificates
  // folder of the DOS current directory.
  std::filesystem::path certificates_dir;
  // The DOS current directory: where files are looked for and written.
  std::filesystem::path directory = ".";
  // The read-only folder of the game's installed files (ZUB_SHARE_DIR), a
  // whole path: a file not in the current directory is read from here.
  // Empty: none.
  std::filesystem::path share_dir;
  // The window's start state (ZUB_FULLSCREEN, ZUB_WINDOW_SIZE): full
  // screen, and its size in pixels (none: the back end's own).
  bool fullscreen = false;
  std::optional<WindowSize> window_size;
  // Sound (ZUB_MUTE, ZUB_VOLUME): silent at the start, and the loudness
  // of the speaker in per cent (100: full).
  bool mute = false;
  int volume = 100;
  // The colours the pictures are shown in (ZUB_PALETTE), in the window, the
  // browser and the captures.
  ScreenColours colours = ScreenColours::standard;
  // Mirror console output to the host's standard output.
  bool echo_console = true;

  // A quiet headless machine with the virtual clock, as tests want it.
  static Options headless_virtual() {
    Options o;
    o.echo_console = false;
    return o;
  }
};

// The folder of the game's installed files when ZUB_SHARE_DIR does not
// name one: `share/zub` of the installed layout, found from the folder of
// the program (`bin`) by the install's relative path, where it exists, else
// the program's own folder (a build tree keeps the program beside the
// pictures).
std::filesystem::path default_share_dir(const std::filesystem::path& program_dir);

// The folder of this process's executable; empty where the system does not
// tell it.
std::filesystem::path executable_folder();

// Reads the ZUB_* variables of the environment.  Throws std::runtime_error
// with a clear text for a value it does not understand or a key script it
// cannot read (or one longer than 1 MB).
Options options_from_environment();
// The same from `lookup` (a variable's value, nothing when unset): zub's
// settings over the environment.
Options options_from(const std::function<std::optional<std::string>(const std::string&)>& lookup);

}  // namespace zub::platform
