#include "zub/config/settings.h"

#include <algorithm>

#include "zub/platform/options.h"
#include "zub/platform/small_file.h"
#include "zub/printer/paper.h"

namespace zub::config {
namespace {

namespace fs = std::filesystem;
using namespace std::string_literals;

// A value an option does not take: what it wants instead ("wants ...").
struct BadValue : std::invalid_argument {
  using std::invalid_argument::invalid_argument;
};

// The text in double quotes for a message.  Control characters (C0, DEL,
// and C1 as UTF-8 writes them) are shown as \xNN, never sent to the terminal
// as they are: a value could otherwise move the cursor or retitle the window.
std::string quoted(std::string_view text) {
  constexpr char kHex[] = "0123456789abcdef";
  const auto hex = [&](unsigned char c) { return std::string{'\\', 'x', kHex[c / 16], kHex[c % 16]}; };
  std::string out = "\"";
  for (std::size_t i = 0; i < text.size(); ++i) {
    const auto c = static_cast<unsigned char>(text[i]);
    const unsigned char next = i + 1 < text.size() ? static_cast<unsigned char>(text[i + 1]) : '\0';
    if (c < 0x20 || c == 0x7F) {
      out += hex(c);
    } else if (c == 0xC2 && next >= 0x80 && next <= 0x9F) {
      out += hex(c) + hex(next);
      ++i;
    } else {
      out += static_cast<char>(c);
    }
  }
  return out + "\"";
}

std::string yes_no(std::string_view v, const fs::path&) {
  if (v == "yes" || v == "true" || v == "1") return "1";
  if (v == "no" || v == "false" || v == "0") return "0";
  throw BadValue("wants yes or no, not " + quoted(v));
}

// Within the sizes the window takes.
std::string window_size(std::string_view v, const fs::path&) {
  using namespace platform;
  if (!parse_window_size(v))
    throw BadValue("wants a width and height in pixels such as 1280x960, at least " + std::to_string(kMinWindowWidth) +
                   "x" + std::to_string(kMinWindowHeight) + ", not " + quoted(v));
  return std::string(v);
}

std::string palette(std::string_view v, const fs::path&) {
  if (!platform::parse_screen_colours(v))
    throw BadValue("wants standard, cyan-magenta or high-contrast, not " + quoted(v));
  return std::string(v);
}

std::string volume(std::string_view v, const fs::path&) {
  if (!platform::parse_volume(v)) throw BadValue("wants a number from 0 to 100, not " + quoted(v));
  return std::string(v);
}

// Checked as the programs check ZUB_PRINTER and ZUB_PAPER.
std::string printer(std::string_view v, const fs::path&) {
  try {
    return platform::parse_printer_destination(v).text();
  } catch (const std::runtime_error&) {
    throw BadValue("wants pdf, cups, cups:QUEUE or raw:FILE, not " + quoted(v));
  }
}

std::string paper(std::string_view v, const fs::path&) {
  const auto p = printer::parse_paper(v);
  if (!p) throw BadValue("wants a4 or letter, not " + quoted(v));
  return std::string(printer::paper_name(*p));
}

std::string path(std::string_view v, const fs::path& base) {
  if (v.empty()) throw BadValue("wants a file or folder");
  return (base / v).lexically_normal().string();
}

// A text of one line (a child's name): not empty, no control characters.
std::string one_line(std::string_view v, const fs::path&) {
  if (v.find_first_not_of(" \t") == std::string_view::npos) throw BadValue("wants a name such as \"Ann Lee\"");
  for (const char c : v)
    if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) throw BadValue("wants a name of one line");
  return std::string(v);
}

// An option is a setting (also a key of the settings file), or a command
// for zub itself that only the command line gives.
enum class Kind { setting, command };

struct Option {
  std::string_view name;      // --name, and the key in the settings file
  std::string_view argument;  // the value as --help shows it; empty for a switch
  std::string_view variable;  // the setting it gives; empty for the game folder and the commands
  std::string (*check)(std::string_view value, const fs::path& base);
  std::string_view help;
  Kind kind = Kind::setting;
};

constexpr Option kOptions[] = {
    {"fullscreen", "", "ZUB_FULLSCREEN", yes_no, "start in full screen (F11 switches in the game)"},
    {"window", "WxH", "ZUB_WINDOW_SIZE", window_size, "the window's size in pixels, such as 1280x960"},
    {"palette", "COLOURS", "ZUB_PALETTE", palette, "standard, cyan-magenta or high-contrast pictures"},
    {"mute", "", "ZUB_MUTE", yes_no, "start with the sound off (F8 turns it on and off)"},
    {"volume", "N", "ZUB_VOLUME", volume, "sound volume from 0 to 100 (the default)"},
    {"printer", "WHERE", "ZUB_PRINTER", printer, "pdf (a PDF file), cups, cups:QUEUE or raw:FILE"},
    {"paper", "a4|letter", "ZUB_PAPER", paper, "the paper printouts are made for"},
    {"certificates", "DIR", "ZUB_CERTIFICATES", path, "the certificates' folder (~/Documents/Zub certificates)"},
    {"data-dir", "DIR", "", path, "the game folder (default ~/.local/share/zub)"},
    {"headless", "", "ZUB_VIDEO", yes_no, "no window and no sound, on a clock that never waits"},
    {"keys", "FILE", "ZUB_KEYS", path, "type the keys of a key script"},
    {"capture", "DIR", "ZUB_CAPTURE", path, "a PNG picture of each screen that waits for a key"},
    {"report", "", "", yes_no, "make the progress report (zub-report) and open it", Kind::command},
    {"child", "NAME", "", one_line, "with --report: one child's report, \"Ann Lee\"", Kind::command},
    {"open-certificates", "", "", yes_no, "open the folder of the certificates", Kind::command},
};

const Option* find_option(std::string_view name) {
  for (const Option& o : kOptions)
    if (o.name == name) return &o;
  return nullptr;
}

std::string_view trim(std::string_view s) {
  const auto first = s.find_first_not_of(" \t\r");
  if (first == std::string_view::npos) return {};
  return s.substr(first, s.find_last_not_of(" \t\r") - first + 1);
}

std::string checked(const Option& o, std::string_view value, const fs::path& base, const std::string& where) {
  try {
    return o.check(value, base);
  } catch (const BadValue& e) {
    throw UsageError(where + " " + e.what());
  }
}

// A settings line without its comment: a line that starts with '#', or
// the part from a '#' after a space or tab on ("volume = 40  # quieter").
// A '#' inside a value ("cups:Room#2") stays.
std::string_view without_comment(std::string_view line) {
  for (std::size_t i = 0; i < line.size(); ++i)
    if (line[i] == '#' && (i == 0 || line[i - 1] == ' ' || line[i - 1] == '\t')) return line.substr(0, i);
  return line;
}

}  // namespace

CommandLine parse_command_line(std::span<const std::string_view> args, const fs::path& cwd) {
  CommandLine out;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string_view arg = args[i];
    if (arg == "--help" || arg == "-h" || arg == "--version") {
      (arg == "--version" ? out.version : out.help) = true;
      continue;
    }
    // --name VALUE, --name=VALUE, or a switch alone (--mute, --mute=no).
    const auto eq = arg.find('=');
    const Option* o = arg.starts_with("--") ? find_option(arg.substr(2, eq - 2)) : nullptr;
    if (o == nullptr)
      throw UsageError((arg.starts_with("-") ? "unknown option " : "unexpected argument ") + quoted(arg.substr(0, eq)) +
                       " (zub --help lists the options)");
    const std::string name = "--"s + std::string(o->name);
    std::string_view value = "yes";
    if (eq != std::string_view::npos) value = arg.substr(eq + 1);
    else if (!o->argument.empty() && i + 1 < args.size()) value = args[++i];
    else if (!o->argument.empty()) throw UsageError(name + " wants a value: " + name + " " + std::string(o->argument));
    out.values.insert_or_assign(std::string(o->name), checked(*o, value, cwd, name));
  }
  return out;
}

Values parse_settings(std::string_view text, const fs::path& file) {
  Values out;
  // A byte-order mark, as some editors write at the start of a UTF-8 file.
  if (text.starts_with("\xEF\xBB\xBF")) text.remove_prefix(3);
  std::size_t number = 0;
  while (!text.empty()) {
    const auto end = text.find('\n');
    const std::string_view line = trim(without_comment(text.substr(0, end)));
    text = end == std::string_view::npos ? std::string_view{} : text.substr(end + 1);
    const std::string where = file.string() + " line " + std::to_string(++number) + ":";
    if (line.empty()) continue;
    const auto eq = line.find('=');
    if (eq == std::string_view::npos) throw UsageError(where + " wants name = value, not " + quoted(line));
    const std::string_view name = trim(line.substr(0, eq));
    const Option* o = find_option(name);
    if (o == nullptr) throw UsageError(where + " unknown setting " + quoted(name));
    if (o->kind == Kind::command)
      throw UsageError(where + " " + quoted(name) + " is no setting: give it on the command line (zub --" +
                       std::string(name) + ")");
    out.insert_or_assign(std::string(name),
                         checked(*o, trim(line.substr(eq + 1)), file.parent_path(), where + " " + std::string(name)));
  }
  return out;
}

Values read_settings_file(const fs::path& file) {
  // A settings file is a few lines; a bigger one is not one.
  constexpr std::size_t kLimit = 64 * 1024;
  const platform::SmallFile settings = platform::read_small_file(file, kLimit);
  if (settings.missing) return {};
  if (!settings.error.empty())
    throw UsageError("cannot read the settings file " + file.string() + ": " + settings.error);
  if (settings.text.size() > kLimit) throw UsageError("the settings file " + file.string() + " is longer than 64 KB");
  return parse_settings(settings.text, file);
}

Plan combine(const Values& file, const Values& command_line, const Lookup& environment, const fs::path& cwd) {
  Plan plan;
  for (const Option& o : kOptions) {
    if (o.kind == Kind::command) continue;
    const std::string variable(o.variable);
    std::optional<std::string> value;
    if (const auto it = command_line.find(o.name); it != command_line.end()) value = it->second;
    else if (!variable.empty() && environment(variable)) continue;  // the environment's own stays
    else if (const auto f = file.find(o.name); f != file.end()) value = f->second;
    if (!value) continue;
    if (variable.empty()) plan.data_dir = *value;
    else if (o.name == "headless") plan.variables[variable] = *value == "1" ? "headless" : "window";
    else plan.variables[variable] = *value;
  }
  // The window unless asked otherwise, also where no display answers: then
  // the programs say so instead of playing unseen.
  if (!plan.variables.contains("ZUB_VIDEO") && !environment("ZUB_VIDEO")) plan.variables["ZUB_VIDEO"] = "window";
  for (const std::string variable : {"ZUB_KEYS", "ZUB_CAPTURE", "ZUB_AUDIO_OUT", "ZUB_SHARE_DIR", "ZUB_CERTIFICATES"}) {
    const auto value = environment(variable);
    if (!plan.variables.contains(variable) && value && fs::path(*value).is_relative())
      plan.variables[variable] = (cwd / *value).lexically_normal().string();
  }
  return plan;
}

platform::Options visit_options(const Plan& plan, const Lookup& environment, const fs::path& game_folder) {
  platform::Options options = platform::options_from([&](const std::string& name) -> std::optional<std::string> {
    if (const auto it = plan.variables.find(name); it != plan.variables.end()) {
      if (it->second.empty()) return std::nullopt;
      return it->second;
    }
    return environment(name);
  });
  options.directory = game_folder;
  return options;
}

std::string help_text() {
  std::string text =
      "Usage: zub [OPTION]...\n"
      "Starts Zub, arithmetic practice with Old Zuber.\n\n";
  const auto line = [&](const Option& o) {
    std::string left = "  --" + std::string(o.name) + (o.argument.empty() ? "" : " " + std::string(o.argument));
    left.resize(std::max<std::size_t>(left.size() + 1, 22), ' ');
    text += left + std::string(o.help) + "\n";
  };
  for (const Option& o : kOptions)
    if (o.kind == Kind::setting) line(o);
  text += "For parents and teachers (the report's own program: man zub-report):\n";
  for (const Option& o : kOptions)
    if (o.kind == Kind::command) line(o);
  text +=
      "  --help, --version   this text; the version\n\n"
      "Settings go into ~/.config/zub/zub.conf ($XDG_CONFIG_HOME/zub/zub.conf), read\n"
      "after /etc/xdg/zub/zub.conf, as \"name = value\" lines (yes or no for switches);\n"
      "ZUB_* variables override them, options override all. More: man 6 zub.\n";
  return text;
}

}  // namespace zub::config
