// A visit in the real window, under a virtual X server: a fatal message
// stays on the screen until a key is pressed; an activity plays in the
// visit's one window, and closing it while the activity runs ends the whole
// visit.  Keys come from a key script up to the
// point of the test (on the virtual clock, so no time is lost), then from
// xdotool.  Skipped where Xvfb is not installed.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>

#include "zub/testing/process.h"
#include "zub/testing/temp_dir.h"
#include "zub/testing/x_display.h"

#ifndef ZUB_CLOSE_WINDOW
#error "ZUB_CLOSE_WINDOW must name the program that closes a window"
#endif

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using zub::test_support::Environment;
using zub::test_support::Image;
using zub::test_support::Process;
using zub::test_support::TempDir;
using zub::test_support::XDisplay;

// The text colour of the text screen (light grey on black).
constexpr std::uint32_t kTextGrey = 0xAAAAAA;

class LauncherWindow : public ::testing::Test {
 protected:
  void SetUp() override {
    const XDisplay& x = XDisplay::get();
    if (!x.available()) {
      if (x.problem().empty()) GTEST_SKIP() << "Xvfb is not installed";
      FAIL() << x.problem();
    }
    game = dir.path() / "game";
    fs::create_directory(game);
    for (const auto& entry : fs::directory_iterator(ZUB_GAME_DIR_FOR_TESTS))
      if (entry.path().extension() == ".cpr") fs::copy_file(entry.path(), game / entry.path().filename());
  }

  void start(const std::string& keys, const Environment& changes = {}) {
    dir.write("keys.txt", keys);
    Environment env{{"DISPLAY", XDisplay::get().display()},
                          {"ASAN_OPTIONS", zub::test_support::asan_options_without_leaks()},
                          {"ZUB_VIDEO", "window"},
                          {"ZUB_CLOCK", "virtual"},
                          {"ZUB_KEYS", (dir.path() / "keys.txt").string()},
                          {"ZUB_CAPTURE", ""},
                          {"ZUB_AUDIO_OUT", ""},
                          {"ZUB_PRINTER", ""},
                          {"HOME", dir.path().string()},
                          {"XDG_CONFIG_HOME", ""},
                          {"SDL_AUDIODRIVER", "dummy"}};
    for (const auto& [name, value] : changes) env[name] = value;
    launcher = std::make_unique<Process>(
        std::vector<std::string>{(fs::path(ZUB_GAME_DIR_FOR_TESTS) / "zub").string(), "--data-dir", game.string()},
        env, game, dir.path() / "launcher.out");
    ASSERT_TRUE(launcher->started());
  }

  std::string output() const { return dir.read("launcher.out"); }

  TempDir dir;
  fs::path game;
  std::unique_ptr<Process> launcher;
};

// Where the screenshot shows text-screen grey, in rows from `top` on: the
// box around it.
struct Box {
  int x0 = 1 << 30, y0 = 1 << 30, x1 = -1, y1 = -1;
  bool empty() const { return x1 < 0; }
};
Box grey_box(const Image& img, int top = 0, int bottom = 1 << 30) {
  Box b;
  for (int y = top; y < std::min(img.height, bottom); ++y)
    for (int x = 0; x < img.width; ++x)
      if (img.at(x, y) == kTextGrey) {
        b.x0 = std::min(b.x0, x);
        b.y0 = std::min(b.y0, y);
        b.x1 = std::max(b.x1, x);
        b.y1 = std::max(b.y1, y);
      }
  return b;
}

TEST_F(LauncherWindow, AFatalMessageStaysOnTheScreenUntilAKey) {
  // out.dat cannot be written (a folder stands in its way, as in a folder
  // the child may not write): choosing Gapzo ends the visit with the
  // message, which must be there to read.
  fs::create_directories(game / "out.dat" / "keep");
  start("Ann<Enter>Lee<Enter>x<Down><Enter>");
  const XDisplay& x = XDisplay::get();
  const std::string window = x.wait_for_windows(1, dir.path());
  ASSERT_FALSE(window.empty()) << output();

  // The text screen with one line, "Error: Cannot open data file out.dat"
  // (36 characters of the 80 in the 960 pixels of the window): it stays.
  std::optional<Image> shot;
  Box text;
  const auto give_up = std::chrono::steady_clock::now() + 20s;
  while (std::chrono::steady_clock::now() < give_up) {
    shot = x.screenshot(dir.path());
    if (shot) text = grey_box(*shot);
    if (!text.empty() && output().find("Error: Cannot open data file out.dat") != std::string::npos) break;
    std::this_thread::sleep_for(200ms);
  }
  ASSERT_FALSE(text.empty()) << "no text on the screen; " << output();
  std::this_thread::sleep_for(1500ms);
  EXPECT_FALSE(launcher->wait(10ms).has_value()) << "the window waits for the key";
  shot = x.screenshot(dir.path());
  ASSERT_TRUE(shot.has_value());
  text = grey_box(*shot);
  const double cell_width = 960.0 / 80;
  const int row_height = 720 / 25;
  const Box line = grey_box(*shot, text.y0, text.y0 + row_height);
  EXPECT_NEAR(line.x1 - line.x0 + 1, 35.5 * cell_width, cell_width) << "a line of 36 characters";
  const Box below = grey_box(*shot, text.y0 + row_height);
  EXPECT_LT(below.x1 - below.x0, cell_width) << "under it only the cursor";
  EXPECT_NE(output().find("launcher: Error: Cannot open data file out.dat"), std::string::npos) << output();

  x.press(window, {"space"}, dir.path());
  EXPECT_EQ(launcher->wait(10s), 1) << output();
  EXPECT_TRUE(x.visible_windows(dir.path()).empty());
}

// Started from the desktop, a broken settings file is said in a dialog
// (and on the standard error nobody sees) before any window of the game;
// zub ends when the dialog is closed.
TEST_F(LauncherWindow, ABrokenSettingsFileIsShownInADialog) {
  fs::create_directories(dir.path() / "config" / "zub");
  dir.write("config/zub/zub.conf", "volume = 40\nsound = loud\n");
  start("", {{"XDG_CONFIG_HOME", (dir.path() / "config").string()}});
  const XDisplay& x = XDisplay::get();
  // The dialog has a name but no class, and its name is UTF-8, which
  // xdotool does not read: it is found in xwininfo's tree, as "Zub".
  std::string dialog;
  const auto give_up = std::chrono::steady_clock::now() + 15s;
  while (dialog.empty() && std::chrono::steady_clock::now() < give_up) {
    std::istringstream tree(x.run({"xwininfo", "-root", "-tree"}, dir.path()));
    for (std::string line; std::getline(tree, line);) {
      if (line.find(" \"Zub\": ") == std::string::npos) continue;
      std::istringstream words(line);
      words >> dialog;  // the window's id first
    }
    if (dialog.empty()) std::this_thread::sleep_for(100ms);
  }
  ASSERT_FALSE(dialog.empty()) << "no dialog; " << output();
  std::this_thread::sleep_for(500ms);
  EXPECT_FALSE(launcher->wait(10ms).has_value()) << "the dialog waits to be read";
  const std::string said =
      "zub: " + (dir.path() / "config" / "zub" / "zub.conf").string() + " line 2: unknown setting \"sound\"\n";
  EXPECT_EQ(output(), said);
  x.press(dialog, {"Return"}, dir.path());
  EXPECT_EQ(launcher->wait(10s), 2) << output();
  EXPECT_EQ(x.run({"xwininfo", "-root", "-tree"}, dir.path()).find("\"Zub\""), std::string::npos) << "the dialog went";
  EXPECT_FALSE(fs::exists(game / "out.dat")) << "no visit played";
}

// The setting palette reaches the window: the launcher's picture in the
// high-contrast colours, none of the standard green, red and brown.
TEST_F(LauncherWindow, ThePalettesSettingInTheWindow) {
  start("", {{"ZUB_PALETTE", "high-contrast"}});
  const XDisplay& x = XDisplay::get();
  const std::string window = x.wait_for_windows(1, dir.path());
  ASSERT_FALSE(window.empty()) << output();
  const auto has = [](const Image& img, std::uint32_t colour) {
    for (int y = 0; y < img.height; ++y)
      for (int x0 = 0; x0 < img.width; ++x0)
        if (img.at(x0, y) == colour) return true;
    return false;
  };
  std::optional<Image> shot;
  const auto give_up = std::chrono::steady_clock::now() + 20s;
  while (std::chrono::steady_clock::now() < give_up) {
    shot = x.screenshot(dir.path());
    if (shot && has(*shot, 0x56B4E9) && has(*shot, 0xF0E442)) break;
    std::this_thread::sleep_for(200ms);
  }
  ASSERT_TRUE(shot && has(*shot, 0x56B4E9) && has(*shot, 0xF0E442)) << "no high-contrast picture; " << output();
  for (const std::uint32_t standard : {0x00AA00u, 0xAA0000u, 0xAA5500u})
    EXPECT_FALSE(has(*shot, standard)) << std::hex << standard;
  x.run({ZUB_CLOSE_WINDOW, window}, dir.path());
  EXPECT_EQ(launcher->wait(10s), 0) << output();
}

TEST_F(LauncherWindow, ClosingTheWindowWhileAnActivityRunsEndsTheVisit) {
  // Gapzo runs, its first problem on the screen; the person closes the
  // window (as with its close button, or Alt+F4 under a window manager).
  start("Ann<Enter>Lee<Enter>x<Down><Enter>2N");
  const XDisplay& x = XDisplay::get();
  // The visit's one window, from the intro on; Gapzo names itself in its
  // title when it starts.
  const std::string window = x.wait_for_windows(1, dir.path());
  ASSERT_FALSE(window.empty()) << output();
  std::string title;
  const auto give_up = std::chrono::steady_clock::now() + 20s;
  while (title.find("Gapzo") == std::string::npos && std::chrono::steady_clock::now() < give_up) {
    std::this_thread::sleep_for(200ms);
    title = x.run({"xdotool", "getwindowname", window}, dir.path());
  }
  ASSERT_NE(title.find("Gapzo"), std::string::npos) << "Gapzo did not start; " << output();
  EXPECT_EQ(x.visible_windows(dir.path()), std::vector<std::string>{window}) << "the window never closed";
  std::this_thread::sleep_for(1s);  // the problem is on the screen, the script used up
  x.run({ZUB_CLOSE_WINDOW, window}, dir.path());

  EXPECT_EQ(launcher->wait(10s), 0) << output();
  EXPECT_TRUE(x.visible_windows(dir.path()).empty()) << "the window did not close";
  // No certificate was offered, so none was made; and the text screen
  // (the child's name) was not echoed, since the window showed it.
  EXPECT_FALSE(fs::exists(dir.path() / "Documents" / "Zub certificates")) << "no certificate";
  EXPECT_EQ(output().find("Ann"), std::string::npos) << output();
  const std::string out_dat = dir.read("game/out.dat");
  EXPECT_TRUE(out_dat.ends_with("\r\n1\r\n")) << "Gapzo was chosen: " << out_dat;
  for (const auto& entry : fs::directory_iterator(game)) {
    const std::string name = entry.path().filename().string();
    EXPECT_FALSE(name.starts_with(".zub-")) << "half-written: " << name;
    EXPECT_NE(name, "in.dat") << "no results were written";
  }
}

}  // namespace
