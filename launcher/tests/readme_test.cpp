// The example visit of the README, run as it stands there (read at test
// time, so that the text and the program cannot drift apart): it must reach
// the goodbye.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>

#include "zub/testing/process.h"
#include "zub/testing/temp_dir.h"

#ifndef ZUB_README
#error "ZUB_README must name the README"
#endif

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

using zub::test_support::read_text;

// The indented block of commands after the line that starts `lead`.
std::string example_after(const std::string& readme, const std::string& lead) {
  std::istringstream in(readme);
  std::string line;
  bool found = false;
  std::string block;
  while (std::getline(in, line)) {
    if (!found) {
      found = line.starts_with(lead);
      continue;
    }
    if (line.starts_with("    ")) {
      block += line.substr(4) + "\n";
    } else if (!line.empty() || !block.empty()) {
      if (!block.empty()) break;
    }
  }
  return block;
}

void replace_all(std::string& text, const std::string& from, const std::string& to) {
  for (std::size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
    text.replace(at, from.size(), to);
}

TEST(Readme, TheExampleVisitReachesTheGoodbye) {
  std::string commands = example_after(read_text(ZUB_README), "For example, a whole visit without a window");
  ASSERT_NE(commands.find("zub "), std::string::npos) << "no example visit found in " << ZUB_README;

  // The README's /tmp a folder of this test's own, zub the one of the build
  // and a fresh home for the game folder.
  zub::test_support::TempDir dir;
  const fs::path home = dir.path() / "home";
  fs::create_directory(home);
  replace_all(commands, "/tmp/", dir.path().string() + "/");

  const char* path = std::getenv("PATH");
  zub::test_support::Process shell(
      {"sh", "-e", "-c", commands},
      {{"PATH", std::string(ZUB_GAME_DIR_FOR_TESTS) + ":" + (path ? path : "/usr/bin:/bin")},
       {"HOME", home.string()}, {"XDG_DATA_HOME", ""}, {"XDG_CONFIG_HOME", ""},
       {"ZUB_CLOCK", ""}, {"ZUB_TIME", ""}, {"ZUB_PRINTER", ""}, {"ZUB_AUDIO_OUT", ""}, {"ZUB_VIDEO", ""},
       {"ZUB_SHARE_DIR", ""}, {"DISPLAY", ""}, {"WAYLAND_DISPLAY", ""}},
      dir.path(), dir.path() / "output.txt");
  ASSERT_TRUE(shell.started());
  EXPECT_EQ(shell.wait(60s), 0) << commands << "\n" << read_text(dir.path() / "output.txt");
  const fs::path game = home / ".local" / "share" / "zub";
  const std::string out_dat = read_text(game / "out.dat");
  EXPECT_TRUE(out_dat.ends_with("\r\n4\r\n")) << "Quit was chosen: " << out_dat;
  EXPECT_FALSE(read_text(game / "in.dat").empty()) << "the activity of the example left its results";
  EXPECT_TRUE(fs::exists(dir.path() / "shots" / "0001-launcher.png")) << "the screens were captured";
}

}  // namespace
