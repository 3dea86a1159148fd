/*
 * Builds the Options of a run from named settings, looked up through a function so that they need
 * not come from the environment. A default is set first and a setting that is present replaces it;
 * the video back end is settled before the rest because the console echo and the default clock
 * follow from it. The small parsers accept a value only when the whole text fits. They return
 * nullopt or throw, and options_from turns a nullopt into an error naming the variable, so a bad
 * value ends the reading and is not passed over.
 */
#include "zub/platform/options.h"

#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <stdexcept>
#include <string_view>

#include "key_script.h"

namespace zub::platform {
namespace {

std::optional<std::string> env(const char* name) {
  const char* value = std::getenv(name);
  // A variable set to nothing counts as not set, so an empty DISPLAY does not ask for a window.
  if (value == nullptr || *value == '\0') return std::nullopt;
  return std::string(value);
}

// "HH:MM" or "HH:MM:SS", 24-hour.
std::uint32_t parse_time_of_day(const std::string& text) {
  unsigned h = 0, m = 0, s = 0;
  int used = 0;
  // `used` records how far the text matched, and %n does not count as a field. "07:30" gives 2
  // fields and used 5; "07:30:15" gives 3 and 8. "07:30:" also gives 2 and 5, but has 6 characters
  // and is refused.
  const int fields = std::sscanf(text.c_str(), "%2u:%2u%n:%2u%n", &h, &m, &used, &s, &used);
  if (fields < 2 || static_cast<std::size_t>(used) != text.size() || h > 23 || m > 59 || s > 59)
    throw std::runtime_error("ZUB_TIME must be a time of day as HH:MM or HH:MM:SS, not \"" + text + "\"");
  // Seconds since midnight: 07:30:15 is 25200 + 1800 + 15 = 27015.
  return h * 3600 + m * 60 + s;
}

// "0" or "1".
bool parse_switch(const char* name, const std::string& text) {
  if (text == "0") return false;
  if (text == "1") return true;
  throw std::runtime_error(std::string(name) + " must be 0 or 1, not \"" + text + "\"");
}

// A whole decimal number in [low, high], all of the text.
std::optional<int> parse_number(std::string_view text, int low, int high) {
  int n = 0;
  // from_chars stops at the first character that is no digit, so the end is compared too: "80%" is
  // refused, as are a leading space or plus sign.
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), n);
  if (text.empty() || ec != std::errc{} || end != text.data() + text.size() || n < low || n > high) return std::nullopt;
  return n;
}

}  // namespace

std::optional<WindowSize> parse_window_size(std::string_view text) {
  // The text is split at the first 'x'. In "1024x768x2" the height would be "768x2", which
  // parse_number refuses.
  const std::size_t x = text.find('x');
  if (x == std::string_view::npos) return std::nullopt;
  const auto w = parse_number(text.substr(0, x), kMinWindowWidth, kMaxWindowSide);
  const auto h = parse_number(text.substr(x + 1), kMinWindowHeight, kMaxWindowSide);
  if (!w || !h) return std::nullopt;
  return WindowSize{*w, *h};
}

std::optional<int> parse_volume(std::string_view text) { return parse_number(text, 0, 100); }

std::optional<ScreenColours> parse_screen_colours(std::string_view text) {
  if (text == "standard") return ScreenColours::standard;
  if (text == "cyan-magenta") return ScreenColours::cyan_magenta;
  if (text == "high-contrast") return ScreenColours::high_contrast;
  return std::nullopt;
}

std::filesystem::path executable_folder() {
  std::error_code ec;
  // The link names the running program whatever the current directory is. When it cannot be read,
  // the empty path tells default_share_dir that the folder is unknown.
  const std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", ec);
  return ec ? std::filesystem::path() : exe.parent_path();
}

std::filesystem::path default_share_dir(const std::filesystem::path& program_dir) {
  const std::filesystem::path installed = (program_dir / ZUB_DATA_DIR_FROM_PROGRAM_DIR).lexically_normal();
  std::error_code ec;
  // With an empty program folder, `installed` could be a relative path and match something in the
  // current directory, so it is not tried. The fallback is returned without a check that it
  // exists.
  if (!program_dir.empty() && std::filesystem::is_directory(installed, ec)) return installed;
  return program_dir;
}

// Gives a form that parse_printer_destination reads; a file given there without a prefix comes out
// with "raw:" before it.
std::string PrinterDestination::text() const {
  switch (kind) {
    case Kind::cups:
      return queue.empty() ? "cups" : "cups:" + queue;
    case Kind::raw:
      return "raw:" + file.string();
    case Kind::pdf:
      break;
  }
  return "pdf";
}

PrinterDestination parse_printer_destination(std::string_view text) {
  if (text == "pdf") return PrinterDestination::pdf();
  if (text == "cups") return PrinterDestination::cups();
  if (text.starts_with("cups:")) {
    if (text.size() == 5) throw std::runtime_error("ZUB_PRINTER=cups: wants the name of a printer queue after the colon");
    return PrinterDestination::cups(std::string(text.substr(5)));
  }
  if (text.starts_with("raw:")) {
    if (text.size() == 4) throw std::runtime_error("ZUB_PRINTER=raw: wants a file or device after the colon");
    return PrinterDestination::raw(std::string(text.substr(4)));
  }
  if (text.empty()) throw std::runtime_error("ZUB_PRINTER is empty: give pdf, cups, cups:QUEUE or raw:FILE");
  // Whatever matched no form above is a file name. The words are compared in lower case only, so
  // "PDF" means a file of that name, and a file called "pdf" has to be given as "raw:pdf".
  return PrinterDestination::raw(std::string(text));
}

Options options_from_environment() {
  return options_from([](const std::string& name) { return env(name.c_str()); });
}

Options options_from(const std::function<std::optional<std::string>(const std::string&)>& lookup) {
  Options o;
  const bool display_available = lookup("DISPLAY").has_value() || lookup("WAYLAND_DISPLAY").has_value();
  o.video = display_available ? VideoBackEnd::window : VideoBackEnd::headless;
  if (auto v = lookup("ZUB_VIDEO")) {
    if (*v == "headless") o.video = VideoBackEnd::headless;
    else if (*v == "window") o.video = VideoBackEnd::window;
    else throw std::runtime_error("ZUB_VIDEO must be \"window\" or \"headless\", not \"" + *v + "\"");
  }
  // The text screen goes to standard output only when no window shows it:
  // a desktop session's log is no place for children's names.
  o.echo_console = o.video == VideoBackEnd::headless;

  // This reads the back end as ZUB_VIDEO left it: with a display present but ZUB_VIDEO=headless,
  // the clock is virtual unless ZUB_CLOCK says otherwise.
  o.clock = o.video == VideoBackEnd::window ? ClockKind::real_clock : ClockKind::virtual_clock;
  if (auto c = lookup("ZUB_CLOCK")) {
    if (*c == "virtual") o.clock = ClockKind::virtual_clock;
    else if (*c == "real") o.clock = ClockKind::real_clock;
    else throw std::runtime_error("ZUB_CLOCK must be \"real\" or \"virtual\", not \"" + *c + "\"");
  }

  if (auto t = lookup("ZUB_TIME")) o.start_seconds = parse_time_of_day(*t);

  if (auto k = lookup("ZUB_KEYS")) {
    // Only the text is read here, so a missing or overlong file fails now; a mistake within the
    // script shows when the Keyboard parses it.
    o.key_script = read_key_script(*k);
    o.key_script_name = *k;
  }
  if (auto d = lookup("ZUB_CAPTURE")) o.capture_dir = *d;
  if (auto a = lookup("ZUB_AUDIO_OUT")) o.audio_out = *a;
  if (auto p = lookup("ZUB_PRINTER")) o.printer = parse_printer_destination(*p);
  // A relative folder is resolved against the current directory of this moment, so a later change
  // of directory does not move it.
  if (auto c = lookup("ZUB_CERTIFICATES")) o.certificates_dir = std::filesystem::absolute(*c).lexically_normal();
  o.share_dir = default_share_dir(executable_folder());
  if (auto d = lookup("ZUB_SHARE_DIR")) {
    std::error_code ec;
    // With an error code the test does not throw: a folder that cannot be examined gets the same
    // message as one that is not there.
    if (!std::filesystem::is_directory(*d, ec))
      throw std::runtime_error("ZUB_SHARE_DIR must name a folder of the game's files; there is none at \"" + *d + "\"");
    o.share_dir = std::filesystem::absolute(*d);
  }
  if (auto f = lookup("ZUB_FULLSCREEN")) o.fullscreen = parse_switch("ZUB_FULLSCREEN", *f);
  if (auto w = lookup("ZUB_WINDOW_SIZE")) {
    o.window_size = parse_window_size(*w);
    if (!o.window_size)
      throw std::runtime_error("ZUB_WINDOW_SIZE must be WIDTHxHEIGHT in pixels, at least " +
                               std::to_string(kMinWindowWidth) + "x" + std::to_string(kMinWindowHeight) +
                               " (e.g. 1024x768), not \"" + *w + "\"");
  }
  if (auto m = lookup("ZUB_MUTE")) o.mute = parse_switch("ZUB_MUTE", *m);
  if (auto p = lookup("ZUB_PALETTE")) {
    const auto colours = parse_screen_colours(*p);
    if (!colours)
      throw std::runtime_error("ZUB_PALETTE must be standard, cyan-magenta or high-contrast, not \"" + *p + "\"");
    o.colours = *colours;
  }
  if (auto v = lookup("ZUB_VOLUME")) {
    const auto volume = parse_volume(*v);
    if (!volume) throw std::runtime_error("ZUB_VOLUME must be a whole number from 0 to 100, not \"" + *v + "\"");
    o.volume = *volume;
  }
  o.paper = printer::default_paper();
  if (auto p = lookup("ZUB_PAPER")) {
    const std::optional<printer::Paper> paper = printer::parse_paper(*p);
    if (!paper) throw std::runtime_error("ZUB_PAPER must be \"a4\" or \"letter\", not \"" + *p + "\"");
    o.paper = *paper;
  }
  return o;
}

}  // namespace zub::platform
