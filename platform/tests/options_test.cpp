// Host settings come from ZUB_* environment variables.
#include <gtest/gtest.h>

#include <stdlib.h>

#include <stdexcept>
#include <string>

#include "zub/testing/temp_dir.h"
#include "zub/platform/options.h"

namespace zub::platform {
namespace {

using zub::test_support::TempDir;

// Sets the variables for one test and clears them after it.
class Environment : public ::testing::Test {
 protected:
  // The environment belongs to the whole process, so a value left behind would reach the next
  // test. gtest calls this after a failed assertion too. A variable that a test newly sets has to
  // be added to this list.
  void TearDown() override {
    for (const char* v : {"ZUB_VIDEO", "ZUB_CLOCK", "ZUB_TIME", "ZUB_KEYS", "ZUB_CAPTURE", "ZUB_AUDIO_OUT",
                          "ZUB_PRINTER", "ZUB_PAPER", "ZUB_SHARE_DIR",
                          "ZUB_FULLSCREEN", "ZUB_WINDOW_SIZE", "ZUB_MUTE", "ZUB_VOLUME", "ZUB_PALETTE", "LC_ALL", "LC_PAPER", "LANG", "DISPLAY", "WAYLAND_DISPLAY"})
      ::unsetenv(v);
  }
  // The last argument 1 replaces a value already there, so a test can set the same name several
  // times. setenv copies the text, so the string may go away afterwards.
  static void set(const char* name, const std::string& value) { ::setenv(name, value.c_str(), 1); }
};

// Three steps that build on each other: no display at all, then a display, then explicit settings
// while that display is still set.
TEST_F(Environment, HeadlessWithoutADisplayAndThenTheVirtualClock) {
  ::unsetenv("DISPLAY");
  ::unsetenv("WAYLAND_DISPLAY");
  const Options o = options_from_environment();
  EXPECT_EQ(o.video, VideoBackEnd::headless);
  EXPECT_EQ(o.clock, ClockKind::virtual_clock);
  EXPECT_TRUE(o.echo_console) << "the text screen on standard output when no window shows it";
  set("DISPLAY", ":5");
  const Options w = options_from_environment();
  EXPECT_EQ(w.video, VideoBackEnd::window);
  EXPECT_EQ(w.clock, ClockKind::real_clock);
  EXPECT_FALSE(w.echo_console) << "the window shows the text screen";
  set("ZUB_VIDEO", "headless");
  set("ZUB_CLOCK", "real");
  // DISPLAY is still ":5" here, so this shows that ZUB_VIDEO wins over the display found, and that
  // ZUB_CLOCK can give a headless run the real clock.
  const Options h = options_from_environment();
  EXPECT_EQ(h.video, VideoBackEnd::headless);
  EXPECT_EQ(h.clock, ClockKind::real_clock);
  // The echo goes with the missing window, not with the clock, which is real here as it was with
  // the window.
  EXPECT_TRUE(h.echo_console);
}

TEST_F(Environment, SettingsAreTakenAsGiven) {
  TempDir dir;
  // The script's text is what the options must hold, not the path that ZUB_KEYS names.
  dir.write("keys.txt", "12<Enter>");
  set("ZUB_KEYS", (dir.path() / "keys.txt").string());
  set("ZUB_TIME", "23:59:30");
  set("ZUB_CAPTURE", "/tmp/shots");
  set("ZUB_AUDIO_OUT", "out.wav");
  set("ZUB_PRINTER", "lpt.prn");
  const Options o = options_from_environment();
  EXPECT_EQ(o.key_script, "12<Enter>");
  // Seconds since midnight: 82800 + 3540 + 30 = 86370.
  EXPECT_EQ(o.start_seconds, 23u * 3600 + 59 * 60 + 30);
  EXPECT_EQ(o.capture_dir, "/tmp/shots");
  EXPECT_EQ(o.audio_out, "out.wav");
  // A plain file name without a prefix means raw output to that file.
  EXPECT_EQ(o.printer, PrinterDestination::raw("lpt.prn"));
  // The window and the sound: off, the back end's size, full loudness.
  EXPECT_FALSE(o.fullscreen);
  EXPECT_FALSE(o.window_size.has_value());
  EXPECT_FALSE(o.mute);
  EXPECT_EQ(o.volume, 100);
  EXPECT_EQ(o.colours, ScreenColours::standard);
  // Each round overwrites ZUB_PALETTE, and the options are read afresh from the environment on
  // every call.
  for (const auto& [name, colours] : {std::pair{"standard", ScreenColours::standard},
                                      std::pair{"cyan-magenta", ScreenColours::cyan_magenta},
                                      std::pair{"high-contrast", ScreenColours::high_contrast}}) {
    set("ZUB_PALETTE", name);
    EXPECT_EQ(options_from_environment().colours, colours) << name;
  }
  set("ZUB_FULLSCREEN", "1");
  set("ZUB_WINDOW_SIZE", "1024x768");
  set("ZUB_MUTE", "1");
  set("ZUB_VOLUME", "0");
  const Options w = options_from_environment();
  EXPECT_TRUE(w.fullscreen);
  EXPECT_EQ(w.window_size, (WindowSize{1024, 768}));
  EXPECT_TRUE(w.mute);
  // 0 is a valid loudness, the lower end of the range, and is kept apart from ZUB_MUTE; 100 below
  // is the upper end.
  EXPECT_EQ(w.volume, 0);
  set("ZUB_WINDOW_SIZE", "160x120");
  set("ZUB_VOLUME", "100");
  // 160x120 is still accepted, while 100x100 is among the refused values further down.
  EXPECT_EQ(options_from_environment().window_size, (WindowSize{160, 120})) << "the smallest";
  EXPECT_EQ(options_from_environment().volume, 100);
}

TEST_F(Environment, PrinterDestinationsAndPaper) {
  // Unset: a PDF file for each printout, on the locale's paper.
  set("LC_ALL", "C");
  // LC_ALL takes precedence over LC_PAPER and LANG, so the paper expected here does not depend on
  // the machine's own locale.
  Options o = options_from_environment();
  EXPECT_EQ(o.printer, PrinterDestination::pdf());
  EXPECT_EQ(o.paper, printer::Paper::a4);

  // `text` is what the user sets, `text_back` the full form the destination writes itself as; they
  // differ where the "raw:" prefix was left out.
  struct Case {
    std::string text;
    PrinterDestination destination;
    std::string text_back;
  };
  // Only the exact word "pdf" or "cups", or a "cups:" or "raw:" prefix, has a meaning of its own
  // here. So "/tmp/pdf" is a file, and "raw:cups" is the way to name a file called cups.
  const Case cases[] = {
      {"pdf", PrinterDestination::pdf(), "pdf"},
      {"cups", PrinterDestination::cups(), "cups"},
      {"cups:Office", PrinterDestination::cups("Office"), "cups:Office"},
      {"cups:Office Upstairs", PrinterDestination::cups("Office Upstairs"), "cups:Office Upstairs"},
      {"raw:/dev/usb/lp0", PrinterDestination::raw("/dev/usb/lp0"), "raw:/dev/usb/lp0"},
      {"raw:cups", PrinterDestination::raw("cups"), "raw:cups"},
      {"zub-printer.prn", PrinterDestination::raw("zub-printer.prn"), "raw:zub-printer.prn"},
      {"/tmp/pdf", PrinterDestination::raw("/tmp/pdf"), "raw:/tmp/pdf"},
  };
  for (const Case& c : cases) {
    set("ZUB_PRINTER", c.text);
    o = options_from_environment();
    EXPECT_EQ(o.printer, c.destination) << c.text;
    EXPECT_EQ(o.printer.text(), c.text_back) << c.text;
    // The written form must read back as the same destination: "zub-printer.prn" becomes
    // "raw:zub-printer.prn", which again gives raw("zub-printer.prn").
    EXPECT_EQ(parse_printer_destination(o.printer.text()), c.destination) << c.text;
  }

  set("ZUB_PAPER", "letter");
  // LC_ALL is still "C", which gave A4 above, so letter can only come from ZUB_PAPER.
  EXPECT_EQ(options_from_environment().paper, printer::Paper::letter);
  set("ZUB_PAPER", "A4");
  // The paper's name is taken in capitals here, unlike the palette's, where "High-Contrast" is
  // refused.
  EXPECT_EQ(options_from_environment().paper, printer::Paper::a4);
}

TEST_F(Environment, ValuesItDoesNotUnderstandAreRefusedByName) {
  // Near misses on purpose: values just outside a range, a part missing, text left over after a
  // valid start, and files or folders that do not exist.
  const std::pair<const char*, const char*> bad[] = {
      {"ZUB_VIDEO", "fullscreen"}, {"ZUB_CLOCK", "fast"}, {"ZUB_TIME", "25:00"},
      {"ZUB_TIME", "9"},           {"ZUB_TIME", "09:00x"}, {"ZUB_KEYS", "/no/such/keys.txt"},
      {"ZUB_PRINTER", "cups:"},    {"ZUB_PRINTER", "raw:"}, {"ZUB_PAPER", "b5"},
      {"ZUB_SHARE_DIR", "/no/such/folder"},
      {"ZUB_FULLSCREEN", "yes"},   {"ZUB_MUTE", "2"},
      {"ZUB_WINDOW_SIZE", "1024"}, {"ZUB_WINDOW_SIZE", "1024x"}, {"ZUB_WINDOW_SIZE", "100x100"},
      {"ZUB_WINDOW_SIZE", "1024x768x2"}, {"ZUB_WINDOW_SIZE", "-1024x768"},
      {"ZUB_VOLUME", "101"},       {"ZUB_VOLUME", "-1"},    {"ZUB_VOLUME", "50%"},
      {"ZUB_PALETTE", "1"},        {"ZUB_PALETTE", "High-Contrast"}, {"ZUB_PALETTE", "cyan"},
  };
  // One bad variable at a time, unset again at the end of the round, so that the error can only be
  // about the current one.
  for (const auto& [name, value] : bad) {
    set(name, value);
    try {
      options_from_environment();
      // ADD_FAILURE does not leave the test, so the variable is still unset and the remaining
      // values are tried.
      ADD_FAILURE() << name << "=" << value << " was accepted";
    } catch (const std::runtime_error& e) {
      // The message has to name the variable at fault, except for ZUB_KEYS, where it speaks of the
      // "key script". `name` is a plain char pointer, and the std::string makes this a comparison
      // of text, not of addresses.
      EXPECT_NE(std::string(e.what()).find(name == std::string("ZUB_KEYS") ? "key script" : name), std::string::npos)
          << e.what();
    }
    ::unsetenv(name);
  }
}

TEST_F(Environment, TheGamesFilesAreInTheInstalledShareFolderElseBesideTheProgram) {
  TempDir dir;
  // This test program's own folder, as the system tells it.
  const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe").parent_path();
  // ZUB_SHARE_DIR is not set by this test yet, so the default worked out from the program's folder
  // applies.
  EXPECT_EQ(options_from_environment().share_dir, default_share_dir(self));

  // The installed layout: prefix/bin/zub and prefix/share/zub.
  const std::filesystem::path bin = dir.path() / "bin";
  // Only bin is made at first, so that both outcomes can be seen with the same argument.
  std::filesystem::create_directories(bin);
  EXPECT_EQ(default_share_dir(bin), bin) << "no share/zub yet: the program's own folder";
  std::filesystem::create_directories(dir.path() / "share" / "zub");
  // The same call now gives another answer: the folder is looked for each time, beside bin and not
  // inside it.
  EXPECT_EQ(default_share_dir(bin), dir.path() / "share" / "zub");

  // Named: taken as a whole path.
  set("ZUB_SHARE_DIR", dir.path().string());
  // The named folder itself is expected, although it holds a share/zub that the default would have
  // picked.
  EXPECT_EQ(options_from_environment().share_dir, dir.path());
}

TEST_F(Environment, AKeyScriptIsReadUpTo1MbAndNoFurther) {
  TempDir dir;
  // Exactly at the limit of 1 << 20 = 1048576 bytes, and one byte over it in the next file.
  dir.write("1mb.txt", std::string(1 << 20, ' '));
  dir.write("more.txt", std::string((1 << 20) + 1, ' '));
  set("ZUB_KEYS", (dir.path() / "1mb.txt").string());
  EXPECT_EQ(options_from_environment().key_script->size(), 1u << 20);
  // An endless one (a device) is not read to its end.
  for (const std::string& script : {(dir.path() / "more.txt").string(), std::string("/dev/zero")}) {
    set("ZUB_KEYS", script);
    try {
      options_from_environment();
      ADD_FAILURE() << script << " was accepted";
    } catch (const std::runtime_error& e) {
      // The whole message is compared, so a change to its wording has to be made here too.
      EXPECT_EQ(std::string(e.what()), "the key script " + script + " is longer than 1 MB (1048576 bytes)");
    }
  }
}

}  // namespace
}  // namespace zub::platform
