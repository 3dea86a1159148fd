// Options, the settings file and how they combine with the environment.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "zub/config/settings.h"
#include "zub/testing/temp_dir.h"

namespace zub::config {
namespace {

namespace fs = std::filesystem;
using zub::test_support::TempDir;

CommandLine parse(const std::vector<std::string_view>& args, const fs::path& cwd = "/home/ann/work") {
  return parse_command_line(args, cwd);
}

// The message of the UsageError `f` throws, or "" when it throws none.
template <typename F>
std::string usage_error(F&& f) {
  // Only UsageError is turned into text. An exception of another type passes through and fails the
  // test by itself, and a call that throws nothing gives "", which no expected message equals.
  try {
    f();
  } catch (const UsageError& e) {
    return e.what();
  }
  return "";
}

TEST(CommandLine, OptionsGiveCheckedValues) {
  struct Case {
    std::vector<std::string_view> args;
    std::string name;
    std::string value;
  };
  // The values are kept in one form however they were typed: switches as 1 or 0, Letter in lower
  // case, and a bare printer name such as lpt.prn as raw:lpt.prn. Paths become absolute and are
  // reduced, so ../shots from /home/ann/work is /home/ann/shots, while a slash at the end stays.
  const Case cases[] = {
      {{"--fullscreen"}, "fullscreen", "1"},
      {{"--fullscreen=no"}, "fullscreen", "0"},
      {{"--mute"}, "mute", "1"},
      {{"--mute=false"}, "mute", "0"},
      {{"--headless"}, "headless", "1"},
      {{"--window", "1280x960"}, "window", "1280x960"},
      {{"--window=640x400"}, "window", "640x400"},
      {{"--window=160x120"}, "window", "160x120"},
      {{"--window=16384x16384"}, "window", "16384x16384"},
      {{"--volume", "0"}, "volume", "0"},
      {{"--volume=100"}, "volume", "100"},
      {{"--volume", "10", "--volume", "35"}, "volume", "35"},
      {{"--printer", "pdf"}, "printer", "pdf"},
      {{"--printer", "cups"}, "printer", "cups"},
      {{"--printer=cups:Office"}, "printer", "cups:Office"},
      {{"--printer", "raw:/dev/usb/lp0"}, "printer", "raw:/dev/usb/lp0"},
      {{"--printer", "lpt.prn"}, "printer", "raw:lpt.prn"},
      {{"--paper", "Letter"}, "paper", "letter"},
      {{"--paper=a4"}, "paper", "a4"},
      {{"--keys", "keys.txt"}, "keys", "/home/ann/work/keys.txt"},
      {{"--keys", "/tmp/k"}, "keys", "/tmp/k"},
      {{"--capture=../shots"}, "capture", "/home/ann/shots"},
      {{"--data-dir", "zub games/"}, "data-dir", "/home/ann/work/zub games/"},
      {{"--palette", "high-contrast"}, "palette", "high-contrast"},
      {{"--palette=cyan-magenta"}, "palette", "cyan-magenta"},
      {{"--palette=standard"}, "palette", "standard"},
  };
  for (const Case& c : cases) {
    const CommandLine cl = parse(c.args);
    // ASSERT leaves the test when the map is empty, since begin() could not be read then. It also
    // shows that --volume given twice leaves one entry, the later 35.
    ASSERT_EQ(cl.values.size(), 1u) << c.args[0];
    EXPECT_EQ(cl.values.begin()->first, c.name) << c.args[0];
    EXPECT_EQ(cl.values.begin()->second, c.value) << c.args[0];
    EXPECT_FALSE(cl.help || cl.version);
  }
}

// Asking for help or the version does not end the parsing: options before and after it are still
// read, so --volume 3 behind --version is kept.
TEST(CommandLine, HelpAndVersionAmongOtherOptions) {
  const CommandLine help = parse({"--mute", "-h"});
  EXPECT_TRUE(help.help);
  EXPECT_FALSE(help.version);
  const CommandLine version = parse({"--version", "--volume", "3"});
  EXPECT_TRUE(version.version);
  EXPECT_EQ(version.values.at("volume"), "3");
  // No arguments give no values. Defaults are not filled in here, so that a value in the map means
  // that the person gave it.
  EXPECT_TRUE(parse({}).values.empty());
}

TEST(CommandLine, BadOptionsAndValuesSayWhat) {
  struct Case {
    std::vector<std::string_view> args;
    std::string message;
  };
  // The rejected text is added to this in the rows below. The rows sit right at the limits: 159
  // and 119 are one below the least width and height, 16385 one above the greatest width.
  const std::string window = "--window wants a width and height in pixels such as 1280x960, at least 160x120, not ";
  // An unknown option is named without its value, so --colour=red and --colour red read the same.
  // The word after --volume is taken as its value even when it starts with a dash, so -1 is
  // refused as a number and not as an option; only a --volume with nothing after it lacks a value.
  // --help takes no value, so --help=yes is unknown.
  const Case cases[] = {
      {{"--colour", "red"}, "unknown option \"--colour\" (zub --help lists the options)"},
      {{"--colour=red"}, "unknown option \"--colour\" (zub --help lists the options)"},
      {{"-v"}, "unknown option \"-v\" (zub --help lists the options)"},
      {{"--help=yes"}, "unknown option \"--help\" (zub --help lists the options)"},
      {{"play"}, "unexpected argument \"play\" (zub --help lists the options)"},
      {{"--mute", "--volume"}, "--volume wants a value: --volume N"},
      {{"--mute=maybe"}, "--mute wants yes or no, not \"maybe\""},
      {{"--volume", "101"}, "--volume wants a number from 0 to 100, not \"101\""},
      {{"--volume", "-1"}, "--volume wants a number from 0 to 100, not \"-1\""},
      {{"--volume", "5x"}, "--volume wants a number from 0 to 100, not \"5x\""},
      {{"--volume="}, "--volume wants a number from 0 to 100, not \"\""},
      {{"--window", "1280"}, window + "\"1280\""},
      {{"--window", "159x200"}, window + "\"159x200\""},
      {{"--window", "320x119"}, window + "\"320x119\""},
      {{"--window", "16385x768"}, window + "\"16385x768\""},
      {{"--window", "640x"}, window + "\"640x\""},
      {{"--window", "640X400"}, window + "\"640X400\""},
      {{"--printer", "cups:"}, "--printer wants pdf, cups, cups:QUEUE or raw:FILE, not \"cups:\""},
      {{"--printer", "raw:"}, "--printer wants pdf, cups, cups:QUEUE or raw:FILE, not \"raw:\""},
      {{"--paper", "a5"}, "--paper wants a4 or letter, not \"a5\""},
      {{"--keys="}, "--keys wants a file or folder"},
      {{"--palette", "cyan"}, "--palette wants standard, cyan-magenta or high-contrast, not \"cyan\""},
  };
  for (const Case& c : cases) EXPECT_EQ(usage_error([&] { parse(c.args); }), c.message) << c.args[0];
}

TEST(SettingsFile, NameValueLinesCommentsAndBlanks) {
  // The text is parsed without a file on disk; the path in the last argument serves for messages
  // and as the base of relative paths. From /home/ann/.config/zub, keys/visit.txt stays below that
  // folder and ../games becomes /home/ann/.config/games.
  const Values v = parse_settings(
      "# Quiet in the evening\n"
      "\n"
      "volume = 40\r\n"
      "  printer=cups:Kitchen  \n"
      "\tfullscreen =\tyes\n"
      "mute = 0\n"
      "headless = true\n"
      "window = 960x720\n"
      "paper = Letter\n"
      "keys = keys/visit.txt\n"
      "capture = /tmp/shots\n"
      "data-dir = ../games\n"
      "volume = 45\n",
      "/home/ann/.config/zub/zub.conf");
  // The volume is set twice in the text, 40 and then 45, and the later line counts. Yes and true
  // both become 1, and the carriage return after 40 is not part of any value.
  const Values expected{{"volume", "45"},
                        {"printer", "cups:Kitchen"},
                        {"fullscreen", "1"},
                        {"mute", "0"},
                        {"headless", "1"},
                        {"window", "960x720"},
                        {"paper", "letter"},
                        {"keys", "/home/ann/.config/zub/keys/visit.txt"},
                        {"capture", "/tmp/shots"},
                        {"data-dir", "/home/ann/.config/games"}};
  EXPECT_EQ(v, expected);
  // A text that sets nothing is valid, whether it is empty or holds just comments and blank lines.
  EXPECT_TRUE(parse_settings("", "zub.conf").empty());
  EXPECT_TRUE(parse_settings("# nothing set\n\n", "zub.conf").empty());
}

// A byte-order mark that an editor put at the start, and comments after
// a value; a '#' within a value is part of it.
TEST(SettingsFile, AByteOrderMarkAndCommentsAfterValues) {
  struct Case {
    std::string text;
    Values expected;
  };
  // A '#' starts a comment at the start of a line or after a space or tab. So cups:Room#2 #
  // upstairs keeps its first '#' and loses the rest, together with the space before the second.
  const Case cases[] = {
      {"\xEF\xBB\xBFvolume = 40\n", {{"volume", "40"}}},
      {"\xEF\xBB\xBF# the family's\r\nmute = yes\r\n", {{"mute", "1"}}},
      {"volume = 40  # quieter in the evening\n", {{"volume", "40"}}},
      {"volume = 40\t# quieter\nmute = yes #\n", {{"volume", "40"}, {"mute", "1"}}},
      {"printer = cups:Room#2\n", {{"printer", "cups:Room#2"}}},
      {"printer = cups:Room#2 # upstairs\n", {{"printer", "cups:Room#2"}}},
      {"   # volume = 10\n", {}},
  };
  for (const Case& c : cases) EXPECT_EQ(parse_settings(c.text, "zub.conf"), c.expected) << c.text;
  // Only at the start is it a byte-order mark.
  EXPECT_EQ(usage_error([] { parse_settings("mute = yes\n\xEF\xBB\xBFvolume = 1\n", "zub.conf"); }),
            "zub.conf line 2: unknown setting \"\xEF\xBB\xBFvolume\"");
  // A comment is no value.
  EXPECT_EQ(usage_error([] { parse_settings("printer = # later\n", "zub.conf"); }),
            "zub.conf line 1: printer wants pdf, cups, cups:QUEUE or raw:FILE, not \"\"");
}

// Control characters of a line are written as \xNN in messages, never sent
// to the terminal as they are (an escape sequence could rewrite the screen).
TEST(SettingsFile, ControlCharactersAreNeverEchoedRaw) {
  struct Case {
    std::string text;
    std::string message;
  };
  // A hex escape in a literal takes in every hex digit that follows, so "\x9B" and "2J" are
  // written as two literals; joined, the 2 would become part of the escape. The two bytes C2 9B
  // are one control character and are both written out, while C3 AB is a letter and stays as it
  // is.
  const Case cases[] = {
      {"volume = \x1b[2J40\n", "zub.conf line 1: volume wants a number from 0 to 100, not \"\\x1b[2J40\""},
      {"mute = \x07\x7f\n", "zub.conf line 1: mute wants yes or no, not \"\\x07\\x7f\""},
      {"\x1b]0;owned\x07 = 1\n", "zub.conf line 1: unknown setting \"\\x1b]0;owned\\x07\""},
      {"paper \x1b[31m\n", "zub.conf line 1: wants name = value, not \"paper \\x1b[31m\""},
      // C1 controls as UTF-8 writes them (U+009B, a CSI); other letters stay.
      {"paper = \xC2\x9B" "2J\n", "zub.conf line 1: paper wants a4 or letter, not \"\\xc2\\x9b2J\""},
      {"paper = Zo\xC3\xAB\n", "zub.conf line 1: paper wants a4 or letter, not \"Zo\xC3\xAB\""},
  };
  for (const Case& c : cases)
    EXPECT_EQ(usage_error([&] { parse_settings(c.text, "zub.conf"); }), c.message) << c.text;
  // Values from the command line reach the terminal in the same kind of message, so they have to
  // be escaped too.
  const std::vector<std::string_view> args{"--volume", "\x1b[2J"};
  EXPECT_EQ(usage_error([&] { parse_command_line(args, "/"); }),
            "--volume wants a number from 0 to 100, not \"\\x1b[2J\"");
}

TEST(SettingsFile, BadLinesNameTheFileAndTheLine) {
  struct Case {
    std::string text;
    std::string message;
  };
  const std::string f = "/home/ann/.config/zub/zub.conf line ";
  const Case cases[] = {
      {"volume = loud\n", f + "1: volume wants a number from 0 to 100, not \"loud\""},
      {"# a comment\n\nvolume 40\n", f + "3: wants name = value, not \"volume 40\""},
      {"mute = yes\ncolour = red\n", f + "2: unknown setting \"colour\""},
      {"help = yes", f + "1: unknown setting \"help\""},
      {"--mute = yes", f + "1: unknown setting \"--mute\""},
      {"\r\n\r\n\r\nmute = perhaps\r\n", f + "4: mute wants yes or no, not \"perhaps\""},
      {"window = 1024x768\nwindow = big\n",
       f + "2: window wants a width and height in pixels such as 1280x960, at least 160x120, not \"big\""},
      {"= 3\n", f + "1: unknown setting \"\""},
      {"printer =\n", f + "1: printer wants pdf, cups, cups:QUEUE or raw:FILE, not \"\""},
  };
  for (const Case& c : cases)
    EXPECT_EQ(usage_error([&] { parse_settings(c.text, "/home/ann/.config/zub/zub.conf"); }), c.message) << c.text;
}

TEST(SettingsFile, MissingIsEmptyUnreadableIsAnError) {
  zub::test_support::TempDir dir;
  // A person who has never written a settings file is the usual case, so a missing file gives no
  // values and no error.
  EXPECT_TRUE(read_settings_file(dir.path() / "zub.conf").empty());
  dir.write("zub.conf", "volume = 7\n");
  // The extra parentheses keep the macro from splitting its argument at the comma inside the
  // braces.
  EXPECT_EQ(read_settings_file(dir.path() / "zub.conf"), (Values{{"volume", "7"}}));
  // Something with this name is there but cannot be read as a file. That must be told apart from a
  // missing one, or the person's settings would seem to be ignored without a word.
  fs::create_directory(dir.path() / "folder.conf");
  EXPECT_EQ(usage_error([&] { read_settings_file(dir.path() / "folder.conf"); }),
            "cannot read the settings file " + (dir.path() / "folder.conf").string() + ": Is a directory");
  // The 70000 characters are above 64 KB, which is 65536. They form a single comment line, so the
  // content would be valid and the length is the one reason to refuse it.
  dir.write("big.conf", std::string(70000, '#'));
  EXPECT_EQ(usage_error([&] { read_settings_file(dir.path() / "big.conf"); }),
            "the settings file " + (dir.path() / "big.conf").string() + " is longer than 64 KB");
}

// The value a variable has for the launcher: set by zub, or inherited.
std::optional<std::string> seen(const Plan& plan, const std::map<std::string, std::string>& env,
                                const std::string& name) {
  // The plan is asked first because its variables replace inherited ones of the same name. What it
  // does not mention keeps its inherited value, so a test holds whether combine() copies an
  // unchanged variable into the plan or leaves it out.
  if (const auto it = plan.variables.find(name); it != plan.variables.end()) return it->second;
  if (const auto it = env.find(name); it != env.end()) return it->second;
  return std::nullopt;
}

TEST(Combine, FileThenEnvironmentThenCommandLine) {
  struct Case {
    Values file;
    std::map<std::string, std::string> env;
    Values command_line;
    std::string variable;
    std::optional<std::string> expected;
  };
  // Each later source replaces the earlier one: 10 in the file, 20 in the environment and 30 on
  // the command line give 30. A setting that no source gives stays unset, except for the video,
  // which is then "window". The headless switch becomes a word in ZUB_VIDEO, so headless 0 on the
  // command line turns an inherited "headless" back into "window".
  const Case cases[] = {
      {{{"volume", "10"}}, {}, {}, "ZUB_VOLUME", "10"},
      {{{"volume", "10"}}, {{"ZUB_VOLUME", "20"}}, {}, "ZUB_VOLUME", "20"},
      {{{"volume", "10"}}, {{"ZUB_VOLUME", "20"}}, {{"volume", "30"}}, "ZUB_VOLUME", "30"},
      {{}, {{"ZUB_VOLUME", "20"}}, {{"volume", "30"}}, "ZUB_VOLUME", "30"},
      {{}, {}, {}, "ZUB_VOLUME", std::nullopt},
      {{{"palette", "high-contrast"}}, {}, {}, "ZUB_PALETTE", "high-contrast"},
      {{{"palette", "high-contrast"}}, {}, {{"palette", "standard"}}, "ZUB_PALETTE", "standard"},
      {{{"mute", "1"}}, {{"ZUB_MUTE", "0"}}, {}, "ZUB_MUTE", "0"},
      {{{"mute", "0"}}, {}, {{"mute", "1"}}, "ZUB_MUTE", "1"},
      {{{"fullscreen", "1"}}, {}, {}, "ZUB_FULLSCREEN", "1"},
      {{{"window", "800x600"}}, {{"ZUB_WINDOW_SIZE", "1024x768"}}, {}, "ZUB_WINDOW_SIZE", "1024x768"},
      {{{"printer", "cups:Kitchen"}}, {{"ZUB_PRINTER", "pdf"}}, {}, "ZUB_PRINTER", "pdf"},
      {{{"printer", "cups:Kitchen"}}, {{"ZUB_PRINTER", "pdf"}}, {{"printer", "raw:x.prn"}}, "ZUB_PRINTER", "raw:x.prn"},
      {{{"paper", "letter"}}, {}, {}, "ZUB_PAPER", "letter"},
      // The window unless something asks for none.
      {{}, {}, {}, "ZUB_VIDEO", "window"},
      {{{"headless", "1"}}, {}, {}, "ZUB_VIDEO", "headless"},
      {{{"headless", "1"}}, {{"ZUB_VIDEO", "window"}}, {}, "ZUB_VIDEO", "window"},
      {{}, {{"ZUB_VIDEO", "headless"}}, {}, "ZUB_VIDEO", "headless"},
      {{}, {{"ZUB_VIDEO", "headless"}}, {{"headless", "0"}}, "ZUB_VIDEO", "window"},
      {{}, {{"ZUB_VIDEO", "window"}}, {{"headless", "1"}}, "ZUB_VIDEO", "headless"},
      // Paths of the environment hold from where zub was started.
      {{}, {{"ZUB_KEYS", "visit/keys.txt"}}, {}, "ZUB_KEYS", "/home/ann/work/visit/keys.txt"},
      {{}, {{"ZUB_KEYS", "/tmp/keys.txt"}}, {}, "ZUB_KEYS", "/tmp/keys.txt"},
      {{{"keys", "/c/k.txt"}}, {{"ZUB_KEYS", "k.txt"}}, {}, "ZUB_KEYS", "/home/ann/work/k.txt"},
      {{}, {{"ZUB_CAPTURE", "shots"}}, {}, "ZUB_CAPTURE", "/home/ann/work/shots"},
      {{}, {{"ZUB_AUDIO_OUT", "visit.wav"}}, {}, "ZUB_AUDIO_OUT", "/home/ann/work/visit.wav"},
      {{}, {{"ZUB_SHARE_DIR", "my-pictures"}}, {}, "ZUB_SHARE_DIR", "/home/ann/work/my-pictures"},
      {{}, {{"ZUB_CAPTURE", "shots"}}, {{"capture", "/tmp/s"}}, "ZUB_CAPTURE", "/tmp/s"},
  };
  for (const Case& c : cases) {
    // The lookup refers to the current row, which is enough because combine() is called within the
    // same round.
    const Lookup env = [&](const std::string& name) -> std::optional<std::string> {
      const auto it = c.env.find(name);
      return it == c.env.end() ? std::nullopt : std::optional(it->second);
    };
    const Plan plan = combine(c.file, c.command_line, env, "/home/ann/work");
    // The check goes through seen(), so it is about what the launcher ends up with and not about
    // which variables the plan lists.
    EXPECT_EQ(seen(plan, c.env, c.variable), c.expected)
        << c.variable << " file " << c.file.size() << " env " << c.env.size() << " options " << c.command_line.size();
    // No row gives a data-dir, and none of the path variables, ZUB_SHARE_DIR among them, may be
    // taken for the game folder.
    EXPECT_FALSE(plan.data_dir);
  }
}

TEST(Combine, TheGameFolderFromTheFileOrTheCommandLine) {
  // Every variable is unset for this lookup, which leaves the file and the command line as the
  // only sources.
  const Lookup none = [](const std::string&) { return std::nullopt; };
  // The game folder is a field of the plan of its own, not one of its variables, and stays empty
  // when neither source names it.
  EXPECT_EQ(combine({{"data-dir", "/f"}}, {}, none, "/w").data_dir, fs::path("/f"));
  EXPECT_EQ(combine({{"data-dir", "/f"}}, {{"data-dir", "/c"}}, none, "/w").data_dir, fs::path("/c"));
  EXPECT_FALSE(combine({}, {}, none, "/w").data_dir);
}

TEST(VisitOptions, ThePlansSettingsOverTheEnvironmentsInTheGameFolder) {
  TempDir dir;
  dir.write("keys.txt", "ann<Enter>");
  Plan plan;
  plan.variables = {{"ZUB_VIDEO", "headless"},
                    {"ZUB_KEYS", (dir.path() / "keys.txt").string()},
                    {"ZUB_CAPTURE", (dir.path() / "shots").string()},
                    {"ZUB_PRINTER", "cups:Office"},
                    {"ZUB_PAPER", "letter"},
                    {"ZUB_FULLSCREEN", "1"},
                    {"ZUB_WINDOW_SIZE", "1024x768"},
                    {"ZUB_MUTE", "1"},
                    {"ZUB_VOLUME", "30"}};
  // ZUB_CLOCK is in the environment alone and must come through, while ZUB_VOLUME is in both and
  // the plan's 30 has to win over 90.
  const std::map<std::string, std::string> environment{{"ZUB_CLOCK", "real"}, {"ZUB_VOLUME", "90"}, {"ZUB_TIME", ""}};
  const Lookup env = [&](const std::string& name) -> std::optional<std::string> {
    const auto it = environment.find(name);
    // An empty variable is answered as unset, so the empty ZUB_TIME never reaches visit_options()
    // as a value to be parsed.
    if (it == environment.end() || it->second.empty()) return std::nullopt;
    return it->second;
  };
  const platform::Options o = visit_options(plan, env, dir.path() / "game");
  EXPECT_EQ(o.video, platform::VideoBackEnd::headless);
  EXPECT_EQ(o.clock, platform::ClockKind::real_clock) << "the environment's own stays";
  // The variable names a file, but the option holds its text, so the file is read while the
  // options are being made.
  EXPECT_EQ(o.key_script, "ann<Enter>");
  EXPECT_EQ(o.capture_dir, dir.path() / "shots");
  EXPECT_EQ(o.printer, platform::PrinterDestination::cups("Office"));
  EXPECT_EQ(o.paper, printer::Paper::letter);
  EXPECT_TRUE(o.fullscreen);
  // The parentheses keep the comma between the two numbers from ending the macro's argument.
  EXPECT_EQ(o.window_size, (platform::WindowSize{1024, 768}));
  EXPECT_TRUE(o.mute);
  EXPECT_EQ(o.volume, 30) << "the plan's over the environment's";
  EXPECT_EQ(o.directory, dir.path() / "game");

  // Everything else in the plan is as before, so the exception can be put down to the key file
  // alone: one that is named but missing is an error, not an empty script.
  plan.variables["ZUB_KEYS"] = (dir.path() / "missing.txt").string();
  EXPECT_THROW(visit_options(plan, env, dir.path()), std::runtime_error);
}

TEST(Help, NamesEveryOptionOnOneScreen) {
  const std::string help = help_text();
  for (const char* option : {"--fullscreen", "--window WxH", "--mute", "--volume N", "--printer", "--paper a4|letter",
                             "--data-dir DIR", "--headless", "--keys FILE", "--capture DIR", "--help", "--version",
                             "zub.conf"})
    EXPECT_NE(help.find(option), std::string::npos) << option;
  std::size_t lines = 0;
  std::size_t start = 0;
  // Each round takes one line, from start up to but not including its line end, and then moves
  // start just past that. The length is counted in bytes, so a letter of several bytes would count
  // more than once towards the 80.
  for (std::size_t end = help.find('\n'); end != std::string::npos; start = end + 1, end = help.find('\n', start)) {
    ++lines;
    EXPECT_LE(end - start, 80u) << help.substr(start, end - start);
  }
  // After the last round start is just behind the last line end. It equals the size only if
  // nothing follows, so a last line without its line end, which the loop would neither count nor
  // measure, is caught here.
  EXPECT_EQ(start, help.size()) << "the help ends with a new line";
  // Together with the limit of 80 this keeps the help within a terminal of 80 by 24, so that its
  // top does not scroll away.
  EXPECT_LE(lines, 24u);
}

}  // namespace
}  // namespace zub::config
