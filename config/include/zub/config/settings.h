// What the person asks of zub: command-line options and the settings file,
// turned into the ZUB_* settings the programs read and the game folder.
//
// Each option is also a key of the settings file, with the same name and
// value; the settings file gives the defaults, the environment overrides it,
// and the command line overrides both.
#pragma once

#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>

#include "zub/platform/options.h"

namespace zub::config {

// A bad option, a bad settings line or an unreadable settings file: the
// one line zub says before it ends with status 2.
struct UsageError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// Checked values by option name ("volume" -> "40"): paths made absolute,
// switches as "1" or "0".
using Values = std::map<std::string, std::string, std::less<>>;

struct CommandLine {
  bool help = false;
  bool version = false;
  Values values;
};

// Reads the arguments after the program name; a relative path is taken from
// `cwd`.  Throws UsageError.
CommandLine parse_command_line(std::span<const std::string_view> args, const std::filesystem::path& cwd);

// Reads the text of a settings file: `name = value` lines, empty lines and
// comments from a '#' (at the line's start, or after a space or tab) to the
// end of the line; a UTF-8 byte-order mark at the start is skipped.  `file`
// names it in messages; a relative path in it is taken from the file's
// folder.  Throws UsageError naming the line, its control characters
// written as \xNN.
Values parse_settings(std::string_view text, const std::filesystem::path& file);

// The settings file, or nothing when there is none.  Throws UsageError when
// it is there but cannot be read (a named pipe, a folder and a link to
// nothing are not read), or holds a bad line.
Values read_settings_file(const std::filesystem::path& file);

// A variable of the environment zub was started in; unset and empty are the
// same, as for the programs.
using Lookup = std::function<std::optional<std::string>(const std::string& name)>;

struct Plan {
  // The ZUB_* settings of the visit over those of the environment.
  std::map<std::string, std::string> variables;
  // The game folder when an option or the settings file names it.
  std::optional<std::filesystem::path> data_dir;
};

// The settings file's values, overridden by the environment, overridden by
// the command line.  Paths in ZUB_KEYS, ZUB_CAPTURE and ZUB_AUDIO_OUT are
// made absolute from `cwd`, since the visit plays in the game folder.
Plan combine(const Values& file, const Values& command_line, const Lookup& environment,
             const std::filesystem::path& cwd);

// The settings of the visit in `game_folder`: the plan's ZUB_* values over
// the environment's, read as the virtual PC reads them.  Throws
// std::runtime_error for a value it does not understand or a key script it
// cannot read.
platform::Options visit_options(const Plan& plan, const Lookup& environment,
                                const std::filesystem::path& game_folder);

// The lines of `zub --help`.
std::string help_text();

}  // namespace zub::config
