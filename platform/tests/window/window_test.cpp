// The window back end for real: a virtual X server (Xvfb), the demo program
// on it, keys typed with xdotool, and screenshots of the screen.  Skipped
// when Xvfb is not installed.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "zub/testing/process.h"
#include "zub/testing/temp_dir.h"
#include "zub/testing/x_display.h"

#ifndef ZUB_WINDOW_DEMO
#error "ZUB_WINDOW_DEMO must name the window demo program"
#endif

namespace zub::platform {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using zub::test_support::asan_options_without_leaks;
using zub::test_support::TempDir;

constexpr std::uint32_t kGreen = 0x00AA00;
constexpr std::uint32_t kRed = 0xAA0000;
constexpr std::uint32_t kBrown = 0xAA5500;
constexpr std::uint32_t kBlue = 0x0000AA;

using test_support::Environment;
using test_support::find_in_path;
using test_support::Image;
using test_support::Process;
using test_support::XDisplay;

struct Rect {
  int x = 0;
  int y = 0;
  int w = 0;
  int h = 0;
};

// The smallest rectangle holding every pixel that is not black.
Rect picture_box(const Image& img) {
  int x0 = img.width;
  int y0 = img.height;
  int x1 = -1;
  int y1 = -1;
  for (int y = 0; y < img.height; ++y) {
    for (int x = 0; x < img.width; ++x) {
      if (img.at(x, y) != 0) {
        x0 = std::min(x0, x);
        y0 = std::min(y0, y);
        x1 = std::max(x1, x);
        y1 = std::max(y1, y);
      }
    }
  }
  if (x1 < 0) return {};
  return {x0, y0, x1 - x0 + 1, y1 - y0 + 1};
}

class WindowBackEnd : public ::testing::Test {
 protected:
  void SetUp() override {
    const XDisplay& x = XDisplay::get();
    if (!x.available()) {
      if (x.problem().empty()) GTEST_SKIP() << "Xvfb is not installed";
      FAIL() << x.problem();
    }
    xdotool = x.xdotool();
    fs::create_symlink(ZUB_WINDOW_DEMO, dir.path() / "window_demo");
  }

  // Starts the demo in the test directory; it sounds into audio.raw.
  // `extra` adds to or replaces the variables it gets.
  void start_demo(const Environment& extra = {}) {
    Environment env{{"DISPLAY", XDisplay::get().display()},
                                      {"ASAN_OPTIONS", asan_options_without_leaks()},
                                      {"ZUB_VIDEO", "window"},
                                      {"ZUB_CLOCK", "real"},
                                      {"ZUB_KEYS", ""},
                                      {"ZUB_CAPTURE", ""},
                                      {"ZUB_AUDIO_OUT", ""},
                                      {"SDL_AUDIODRIVER", "disk"},
                                      {"SDL_DISKAUDIOFILE", (dir.path() / "audio.raw").string()}};
    for (const auto& [name, value] : extra) env[name] = value;
    demo = std::make_unique<Process>(std::vector<std::string>{(dir.path() / "window_demo").string()}, env, dir.path(),
                                     dir.path() / "demo.out");
    ASSERT_TRUE(demo->started());
  }

  std::string tool(std::vector<std::string> argv) { return XDisplay::get().run(argv, dir.path()); }

  // The visible demo windows (ids).
  std::vector<std::string> windows() { return XDisplay::get().visible_windows(dir.path(), "^zub$"); }

  // Waits until exactly `count` demo windows are visible; the last one.
  std::string wait_for_window(std::size_t count = 1) {
    return XDisplay::get().wait_for_windows(count, dir.path(), "^zub$");
  }

  Rect geometry(const std::string& id) {
    std::istringstream in(tool({xdotool, "getwindowgeometry", "--shell", id}));
    std::map<std::string, int> v;
    std::string line;
    while (std::getline(in, line)) {
      const auto eq = line.find('=');
      if (eq != std::string::npos) v[line.substr(0, eq)] = std::atoi(line.c_str() + eq + 1);
    }
    return {v["X"], v["Y"], v["WIDTH"], v["HEIGHT"]};
  }

  std::optional<Image> screenshot() { return XDisplay::get().screenshot(dir.path()); }

  // Waits until the screen shows the test card inside `area` with the
  // given size; the last screenshot.
  std::optional<Image> wait_for_picture(const Rect& area, int w, int h) {
    std::optional<Image> img;
    const auto give_up = std::chrono::steady_clock::now() + 30s;
    while (std::chrono::steady_clock::now() < give_up) {
      img = screenshot();
      if (img) {
        const Rect box = picture_box(*img);
        if (box.w == w && box.h == h && box.x >= area.x && box.y >= area.y) return img;
      }
      std::this_thread::sleep_for(150ms);
    }
    return img;
  }

  // What the demo wrote to its standard output and error.
  std::string demo_output() const {
    std::ifstream in(dir.path() / "demo.out");
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
  }

  // Gives the window the keyboard and presses the keys, one at a time.
  void press(const std::string& id, const std::vector<std::string>& keys) {
    XDisplay::get().press(id, keys, dir.path());
  }

  std::vector<std::string> key_log() {
    std::ifstream in(dir.path() / "window_demo_keys.txt");
    std::vector<std::string> lines;
    std::string line;
    while (std::getline(in, line)) lines.push_back(line);
    return lines;
  }

  std::vector<std::string> wait_for_keys(std::size_t count) {
    const auto give_up = std::chrono::steady_clock::now() + 30s;
    auto lines = key_log();
    while (lines.size() < count && std::chrono::steady_clock::now() < give_up) {
      std::this_thread::sleep_for(50ms);
      lines = key_log();
    }
    return lines;
  }

  TempDir dir;
  std::string xdotool;
  std::unique_ptr<Process> demo;
};

// The test card: bands of colours 1, 2, 3 and 0 (palette 0, blue background)
// over the 320 pixels, a one-pixel checkerboard of colours 3 and 0 at
// x 144..175, y 0..15.  At a large enough size the checkerboard must show
// whole-factor enlarged pixels: most screen pixels carry one of its two
// colours exactly.
void expect_test_card(const Image& img, const Rect& box, bool crisp) {
  const int mid = box.y + box.h / 2;
  const std::array<std::uint32_t, 4> bands{kGreen, kRed, kBrown, kBlue};
  for (int i = 0; i < 4; ++i) {
    const int x = box.x + box.w * (2 * i + 1) / 8;
    EXPECT_EQ(img.at(x, mid), bands[static_cast<std::size_t>(i)]) << "band " << i << " at x " << x;
  }
  if (!crisp) return;
  // A plain smooth enlargement from 320x200 would blend nearly all of them.
  int pure = 0;
  int total = 0;
  const double sx = box.w / 320.0;
  const double sy = box.h / 200.0;
  for (int y = static_cast<int>(std::ceil(box.y + 1 * sy)); y < box.y + static_cast<int>(15 * sy); ++y) {
    for (int x = static_cast<int>(std::ceil(box.x + 145 * sx)); x < box.x + static_cast<int>(175 * sx); ++x) {
      const std::uint32_t c = img.at(x, y);
      pure += (c == kBrown || c == kBlue) ? 1 : 0;
      ++total;
    }
  }
  ASSERT_GT(total, 0);
  EXPECT_GT(pure * 100 / total, 55) << pure << " of " << total << " checkerboard pixels are unblended";
  // And both colours are there, alternating pixel by pixel in the source.
  const int cy = box.y + static_cast<int>(8.5 * sy);
  EXPECT_NE(img.at(box.x + static_cast<int>(150.5 * sx), cy), img.at(box.x + static_cast<int>(151.5 * sx), cy));
}

TEST_F(WindowBackEnd, ShowsTheScreenIn4To3CgaColoursLetterboxedInBlack) {
  start_demo();
  const std::string id = wait_for_window();
  ASSERT_FALSE(id.empty()) << "no window appeared; the demo said: " << demo_output();
  const Rect win = geometry(id);
  EXPECT_EQ(win.w, 960);
  EXPECT_EQ(win.h, 720);

  // Default size: the picture fills the 4:3 window exactly.
  auto img = wait_for_picture(win, 960, 720);
  ASSERT_TRUE(img);
  Rect box = picture_box(*img);
  EXPECT_EQ(box.x, win.x);
  EXPECT_EQ(box.y, win.y);
  ASSERT_EQ(box.w, 960);
  ASSERT_EQ(box.h, 720);
  expect_test_card(*img, box, true);

  // A wide window: a 4:3 picture, centred, with black bars at the sides.
  tool({xdotool, "windowsize", "--sync", id, "1100", "500"});
  img = wait_for_picture(win, 666, 500);
  ASSERT_TRUE(img);
  box = picture_box(*img);
  const Rect wide = geometry(id);
  ASSERT_EQ(wide.w, 1100);
  EXPECT_NEAR(box.w, 500 * 4 / 3, 1);
  EXPECT_EQ(box.h, 500);
  EXPECT_EQ(box.y, wide.y);
  EXPECT_NEAR(box.x - wide.x, (1100 - box.w) / 2, 1) << "the picture is centred";
  expect_test_card(*img, box, false);

  // A tall window: bars above and below.
  tool({xdotool, "windowsize", "--sync", id, "600", "900"});
  img = wait_for_picture(win, 600, 450);
  ASSERT_TRUE(img);
  box = picture_box(*img);
  const Rect tall = geometry(id);
  EXPECT_EQ(box.w, 600);
  EXPECT_EQ(box.h, 450);
  EXPECT_NEAR(box.y - tall.y, (900 - 450) / 2, 1);
  expect_test_card(*img, box, false);

  press(id, {"Escape"});
  EXPECT_EQ(demo->wait(30s), 0) << demo_output();
}

TEST_F(WindowBackEnd, TypedKeysArriveAsBiosKeys) {
  start_demo();
  const std::string id = wait_for_window();
  ASSERT_FALSE(id.empty()) << "no window appeared; the demo said: " << demo_output();
  tool({xdotool, "windowfocus", "--sync", id});
  tool({xdotool, "type", "--delay", "40", "aZ3! "});
  tool({xdotool, "key", "--delay", "40", "Return", "BackSpace", "Up", "Left", "F1", "F10", "shift+Tab", "ctrl+c",
        "ctrl+a", "KP_Home", "Num_Lock", "KP_7", "Num_Lock", "Escape"});
  const auto log = wait_for_keys(17);
  const std::vector<std::string> expected{
      "97 30",   // a
      "90 44",   // Z (shifted)
      "51 4",    // 3
      "33 2",    // ! (Shift-1)
      "32 57",   // Space
      "13 28",   // Enter
      "8 14",    // Backspace
      "0 72",    // Up
      "0 75",    // Left
      "0 59",    // F1
      "0 68",    // F10
      "0 15",    // Shift-Tab
      "3 46",    // Ctrl-C
      "1 30",    // Ctrl-A
      "0 71",    // keypad 7 with Num Lock off: Home
      "55 71",   // keypad 7 with Num Lock on: the digit with the keypad's scan code
      "27 1",    // Esc
  };
  EXPECT_EQ(log, expected);
  EXPECT_EQ(demo->wait(30s), 0) << demo_output();
}

// Frequency and length of the loud stretches of a mono 16-bit recording.
struct Note {
  double start_ms;
  double length_ms;
  double hz;
};

std::vector<Note> notes_in(const fs::path& raw, int rate) {
  std::ifstream in(raw, std::ios::binary);
  std::vector<std::int16_t> s;
  std::int16_t v = 0;
  while (in.read(reinterpret_cast<char*>(&v), sizeof v)) s.push_back(v);
  std::vector<Note> notes;
  std::size_t start = 0;
  std::size_t loud = 0;
  bool on = false;
  std::vector<double> crossings;
  for (std::size_t i = 1; i < s.size(); ++i) {
    if (std::abs(int{s[i]}) > 3000) {
      if (!on) {
        on = true;
        start = i;
        crossings.clear();
      }
      loud = i;
    }
    if (on && s[i - 1] < 0 && s[i] >= 0) {
      crossings.push_back(static_cast<double>(i - 1) + static_cast<double>(-s[i - 1]) / (s[i] - s[i - 1]));
    }
    if (on && i - loud > static_cast<std::size_t>(rate / 100)) {
      on = false;
      // The median period: a moment of device trouble does not move it.
      std::vector<double> periods;
      for (std::size_t k = 1; k < crossings.size(); ++k) periods.push_back(crossings[k] - crossings[k - 1]);
      double hz = 0.0;
      if (!periods.empty()) {
        std::nth_element(periods.begin(), periods.begin() + static_cast<std::ptrdiff_t>(periods.size() / 2),
                         periods.end());
        hz = rate / periods[periods.size() / 2];
      }
      notes.push_back({static_cast<double>(start) * 1000.0 / rate, static_cast<double>(loud - start) * 1000.0 / rate,
                       hz});
    }
  }
  return notes;
}

TEST_F(WindowBackEnd, ANoteSoundsThroughTheSoundDevice) {
  // SDL's file sound driver plays in real time into audio.raw.
  start_demo();
  const std::string id = wait_for_window();
  ASSERT_FALSE(id.empty()) << "no window appeared; the demo said: " << demo_output();
  // A first key, so that the program is waiting for the next one when the
  // note's key comes.
  press(id, {"x"});
  ASSERT_EQ(wait_for_keys(1).size(), 1u);
  std::this_thread::sleep_for(200ms);
  press(id, {"s"});
  ASSERT_EQ(wait_for_keys(2).size(), 2u);
  std::this_thread::sleep_for(700ms);  // the note lasts about 250 ms
  press(id, {"Escape"});
  ASSERT_EQ(demo->wait(30s), 0) << demo_output();
  const auto notes = notes_in(dir.path() / "audio.raw", 48000);
  ASSERT_EQ(notes.size(), 1u) << "one unbroken note";
  // PLAY_NOTE (9, 4, 100): divisor 2711 for 100 delay units of 501 turns.
  EXPECT_NEAR(notes[0].hz, 1193180.0 / 2711, 1.0);
  EXPECT_NEAR(notes[0].length_ms, 100 * 501 * 4990 / 1e6, 15.0);
}

// The samples SDL's file sound driver played into audio.raw.
std::vector<std::int16_t> samples_in(const fs::path& raw) {
  std::ifstream in(raw, std::ios::binary);
  std::vector<std::int16_t> s;
  std::int16_t v = 0;
  while (in.read(reinterpret_cast<char*>(&v), sizeof v)) s.push_back(v);
  return s;
}

int peak_of(const std::vector<std::int16_t>& samples) {
  int peak = 0;
  for (const std::int16_t v : samples) peak = std::max(peak, std::abs(int{v}));
  return peak;
}

TEST_F(WindowBackEnd, TheVolumeScalesTheSoundAndMuteOrF8SilencesIt) {
  struct Case {
    const char* what;
    Environment env;
    bool press_f8;
    double share;  // of the full level
  };
  const Case cases[] = {
      {"full", {}, false, 1.0},
      {"ZUB_VOLUME=50", {{"ZUB_VOLUME", "50"}}, false, 0.5},
      {"ZUB_VOLUME=0", {{"ZUB_VOLUME", "0"}}, false, 0.0},
      {"ZUB_MUTE=1", {{"ZUB_MUTE", "1"}}, false, 0.0},
      {"F8", {}, true, 0.0},
      {"ZUB_MUTE=1 and F8", {{"ZUB_MUTE", "1"}}, true, 1.0},
  };
  int full = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    fs::remove(dir.path() / "audio.raw");
    fs::remove(dir.path() / "window_demo_keys.txt");
    start_demo(c.env);
    const std::string id = wait_for_window();
    ASSERT_FALSE(id.empty()) << "no window appeared; the demo said: " << demo_output();
    press(id, {"x"});
    ASSERT_EQ(wait_for_keys(1).size(), 1u);
    if (c.press_f8) press(id, {"F8"});
    std::this_thread::sleep_for(200ms);
    press(id, {"s"});
    ASSERT_EQ(wait_for_keys(2).size(), 2u) << "F8 is not a key of the program";
    std::this_thread::sleep_for(700ms);
    press(id, {"Escape"});
    ASSERT_EQ(demo->wait(30s), 0) << demo_output();
    const auto samples = samples_in(dir.path() / "audio.raw");
    ASSERT_GT(samples.size(), 48000u / 2) << "the device played on";
    const int peak = peak_of(samples);
    if (c.share == 1.0) {
      if (full == 0) full = peak;
      EXPECT_GT(peak, 1000) << "a note sounded";
      EXPECT_NEAR(peak, full, full * 0.05);
    } else {
      EXPECT_NEAR(peak, full * c.share, full * 0.05);
    }
  }
}

// The window's name, class and icon, as a desktop sees them.
class WindowLooks : public WindowBackEnd {
 protected:
  std::string property(const std::string& id, const std::string& name) {
    return tool({find_in_path("xprop").value_or("xprop"), "-id", id, name});
  }
  // Waits (at most 5 s) until the window's name is `title`.
  std::string wait_for_title(const std::string& id, const std::string& title) {
    const std::string wanted = "_NET_WM_NAME(UTF8_STRING) = \"" + title + "\"\n";
    std::string seen;
    const auto give_up = std::chrono::steady_clock::now() + 5s;
    while (std::chrono::steady_clock::now() < give_up) {
      seen = property(id, "_NET_WM_NAME");
      if (seen == wanted) break;
      std::this_thread::sleep_for(50ms);
    }
    return seen;
  }
  static std::string name_line(const std::string& title) {
    return "_NET_WM_NAME(UTF8_STRING) = \"" + title + "\"\n";
  }
};

TEST_F(WindowLooks, TitledZubWithTheActivityTheSoundSwitchAndTheIconAndClassOfTheMenuEntry) {
  ASSERT_TRUE(find_in_path("xprop")) << "xprop is missing (Debian package x11-utils)";
  // The installed layout: share/zub for the files, share/icons beside it.
  const fs::path share = dir.path() / "share";
  fs::create_directories(share / "zub");
  fs::create_directories(share / "icons/hicolor/64x64/apps");
  fs::copy_file(ZUB_ICON_FILE, share / "icons/hicolor/64x64/apps/io.github.oldzuber.Zub.png");
  start_demo({{"ZUB_SHARE_DIR", (share / "zub").string()}});
  const std::string id = wait_for_window();
  ASSERT_FALSE(id.empty()) << "no window appeared; the demo said: " << demo_output();
  EXPECT_EQ(property(id, "WM_CLASS"), "WM_CLASS(STRING) = \"zub\", \"zub\"\n");
  EXPECT_EQ(wait_for_title(id, "Zub"), name_line("Zub"));
  EXPECT_NE(property(id, "_NET_WM_ICON").find("Icon (64 x 64)"), std::string::npos) << property(id, "_NET_WM_ICON");

  press(id, {"n"});
  EXPECT_EQ(wait_for_title(id, "Zub \u2014 Demo"), name_line("Zub \u2014 Demo"));
  press(id, {"F8"});
  EXPECT_EQ(wait_for_title(id, "Zub \u2014 Demo \u2014 sound off"), name_line("Zub \u2014 Demo \u2014 sound off"));
  // For about two seconds.
  EXPECT_EQ(wait_for_title(id, "Zub \u2014 Demo"), name_line("Zub \u2014 Demo"));
  press(id, {"F8"});
  EXPECT_EQ(wait_for_title(id, "Zub \u2014 Demo \u2014 sound on"), name_line("Zub \u2014 Demo \u2014 sound on"));
  press(id, {"Escape"});
  EXPECT_EQ(demo->wait(30s), 0) << demo_output();
}

TEST_F(WindowLooks, WithoutAnIconTheWindowHasNoneAndStillOpens) {
  start_demo({{"ZUB_SHARE_DIR", dir.path().string()}});
  const std::string id = wait_for_window();
  ASSERT_FALSE(id.empty()) << "no window appeared; the demo said: " << demo_output();
  EXPECT_EQ(property(id, "_NET_WM_ICON"), "_NET_WM_ICON:  not found.\n");
  press(id, {"Escape"});
  EXPECT_EQ(demo->wait(30s), 0) << demo_output();
}

TEST_F(WindowLooks, TheWindowStartsAtTheSizeAskedFor) {
  struct Case {
    Environment env;
    int w;
    int h;
  };
  // (Full screen is the window manager's to carry out, and the virtual
  // screen has none: ZUB_FULLSCREEN=0 only.)
  const Case cases[] = {
      {{}, 960, 720},
      {{{"ZUB_WINDOW_SIZE", "800x600"}}, 800, 600},
      {{{"ZUB_FULLSCREEN", "0"}, {"ZUB_WINDOW_SIZE", "640x400"}}, 640, 400},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.w) + "x" + std::to_string(c.h));
    start_demo(c.env);
    const std::string id = wait_for_window();
    ASSERT_FALSE(id.empty()) << "no window appeared; the demo said: " << demo_output();
    Rect r = geometry(id);
    const auto give_up = std::chrono::steady_clock::now() + 5s;
    while ((r.w != c.w || r.h != c.h) && std::chrono::steady_clock::now() < give_up) {
      std::this_thread::sleep_for(50ms);
      r = geometry(id);
    }
    EXPECT_EQ(r.w, c.w);
    EXPECT_EQ(r.h, c.h);
    press(id, {"Escape"});
    EXPECT_EQ(demo->wait(30s), 0) << demo_output();
  }
}

TEST_F(WindowLooks, WithoutASoundDeviceOneLineIsSaidOnceAVisitAndNothingElse) {
  // ALSA without its configuration finds no device, and would say so at
  // length on standard error.
  start_demo({{"SDL_AUDIODRIVER", "alsa"}, {"ALSA_CONFIG_PATH", (dir.path() / "no-such.conf").string()}});
  const std::string id = wait_for_window();
  ASSERT_FALSE(id.empty()) << "no window appeared; the demo said: " << demo_output();
  // A note in the first program, and one in a program it starts.
  press(id, {"s", "c", "s", "Escape"});
  ASSERT_EQ(wait_for_keys(4).size(), 4u);
  press(id, {"Escape"});
  EXPECT_EQ(demo->wait(30s), 0) << demo_output();
  EXPECT_EQ(demo_output(), "zub: no sound device; playing silently\n");
}

// A window asked for, or chosen because a display is named, where no
// display answers: one line that says what to do, and status 2.
TEST(NoDisplay, AWindowThatCannotOpenIsSaidInOneLineWithStatus2) {
  TempDir dir;
  struct Case {
    Environment env;
    std::string line;
  };
  const std::string nobody = "no display answers at DISPLAY=\":4711\"";
  const Case cases[] = {
      {{{"ZUB_VIDEO", "window"}, {"DISPLAY", ":4711"}}, nobody},
      {{{"ZUB_VIDEO", ""}, {"DISPLAY", ":4711"}}, nobody},
      {{{"ZUB_VIDEO", "window"}, {"DISPLAY", ""}}, "no display answers (neither DISPLAY nor WAYLAND_DISPLAY names one)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    Environment env{{"WAYLAND_DISPLAY", ""}, {"XDG_RUNTIME_DIR", (dir.path() / "none").string()},
                    {"ASAN_OPTIONS", asan_options_without_leaks()},
                    {"SDL_VIDEODRIVER", ""}, {"ZUB_KEYS", ""}, {"ZUB_CAPTURE", ""},
                    {"ZUB_AUDIO_OUT", ""}};
    for (const auto& [name, value] : c.env) env[name] = value;
    fs::remove(dir.path() / "out.txt");
    Process demo({ZUB_WINDOW_DEMO}, env, dir.path(), dir.path() / "out.txt");
    ASSERT_TRUE(demo.started());
    EXPECT_EQ(demo.wait(20s), 2);
    EXPECT_EQ(dir.read("out.txt"), "zub: cannot open a window: " + c.line +
                                       "; use --headless (ZUB_VIDEO=headless) to play without one\n");
    EXPECT_FALSE(dir.exists("window_demo_keys.txt"));
  }
  // Headless asked for: no window wanted, none missed.
  fs::remove(dir.path() / "out.txt");
  Process headless({ZUB_WINDOW_DEMO}, {{"ZUB_VIDEO", "headless"}, {"DISPLAY", ":4711"}, {"ZUB_KEYS", ""}},
                   dir.path(), dir.path() / "out.txt");
  EXPECT_EQ(headless.wait(20s), 3) << "it ran until the (empty) key script was used up: " << dir.read("out.txt");
}

TEST_F(WindowBackEnd, AStartedProgramDrawsInTheSameWindowAndGivesItBack) {
  start_demo();
  const std::string id = wait_for_window();
  ASSERT_FALSE(id.empty()) << "no window appeared; the demo said: " << demo_output();
  tool({xdotool, "windowmove", "--sync", id, "100", "80"});
  tool({xdotool, "windowsize", "--sync", id, "800", "600"});
  const Rect placed = geometry(id);
  press(id, {"c"});
  ASSERT_EQ(wait_for_keys(1).size(), 1u);
  // The started program's test card, in the one window, where it was.
  ASSERT_TRUE(wait_for_picture(placed, 800, 600));
  EXPECT_EQ(windows(), std::vector<std::string>{id});

  // The started program takes keys, and ends; the first one goes on in the
  // same window, which never closed.
  press(id, {"x"});
  ASSERT_EQ(wait_for_keys(2).size(), 2u);
  press(id, {"Escape"});
  ASSERT_EQ(wait_for_keys(3).size(), 3u);
  EXPECT_EQ(windows(), std::vector<std::string>{id});
  press(id, {"y"});
  ASSERT_EQ(wait_for_keys(4).size(), 4u);
  press(id, {"Escape"});
  EXPECT_EQ(demo->wait(30s), 0) << demo_output();
  // Keys went to whichever program ran.
  EXPECT_EQ(key_log(), (std::vector<std::string>{"99 46", "120 45", "27 1", "121 21", "27 1"})) << demo_output();
}

TEST_F(WindowBackEnd, CtrlBreakEndsTheProgramCleanly) {
  start_demo();
  const std::string id = wait_for_window();
  ASSERT_FALSE(id.empty()) << "no window appeared; the demo said: " << demo_output();
  // The program takes keys; then Ctrl-Break ends it, without a key.
  press(id, {"x"});
  ASSERT_EQ(wait_for_keys(1).size(), 1u);
  press(id, {"ctrl+Pause"});
  EXPECT_EQ(demo->wait(30s), 0) << demo_output();
  EXPECT_EQ(key_log(), std::vector<std::string>{"120 45"}) << "the break is not a key";
  EXPECT_NE(demo_output().find("^C"), std::string::npos);
  EXPECT_TRUE(windows().empty());
}

}  // namespace
}  // namespace zub::platform
