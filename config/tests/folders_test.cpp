// Where the settings file and the game folder are, and the game folder made.
#include <gtest/gtest.h>

#include <map>

#include "zub/config/folders.h"
#include "zub/testing/temp_dir.h"

namespace zub::config {
namespace {

namespace fs = std::filesystem;

TEST(Folders, FromTheEnvironmentOrTheUserDatabase) {
  struct Case {
    std::map<std::string, std::string> env;
    std::optional<std::string> home_of_user;
    std::string settings;
    std::string game;
  };
  const Case cases[] = {
      {{{"HOME", "/home/ann"}}, "/home/other", "/home/ann/.config/zub/zub.conf", "/home/ann/.local/share/zub"},
      {{{"HOME", "/home/ann"}, {"XDG_CONFIG_HOME", "/cfg"}, {"XDG_DATA_HOME", "/data"}}, "/home/other",
       "/cfg/zub/zub.conf", "/data/zub"},
      // Relative base folders are not used.
      {{{"HOME", "/home/ann"}, {"XDG_CONFIG_HOME", "cfg"}, {"XDG_DATA_HOME", "data"}}, std::nullopt,
       "/home/ann/.config/zub/zub.conf", "/home/ann/.local/share/zub"},
      {{}, "/home/ann", "/home/ann/.config/zub/zub.conf", "/home/ann/.local/share/zub"},
      {{{"XDG_DATA_HOME", "/data"}}, "/home/ann", "/home/ann/.config/zub/zub.conf", "/data/zub"},
      {{{"XDG_CONFIG_HOME", "/cfg"}, {"XDG_DATA_HOME", "/data"}}, std::nullopt, "/cfg/zub/zub.conf", "/data/zub"},
  };
  for (const Case& c : cases) {
    const FolderLookup lookup{[&](const std::string& name) -> std::optional<std::string> {
                                const auto it = c.env.find(name);
                                return it == c.env.end() ? std::nullopt : std::optional(it->second);
                              },
                              [&] { return c.home_of_user; }};
    EXPECT_EQ(settings_file(lookup), fs::path(c.settings)) << c.game;
    EXPECT_EQ(default_game_folder(lookup), fs::path(c.game)) << c.settings;
  }
}

TEST(Folders, NoHomeAnywhereIsSaid) {
  for (const std::optional<std::string>& home_of_user : {std::optional<std::string>(), std::optional<std::string>("")}) {
    const FolderLookup lookup{[](const std::string&) { return std::nullopt; }, [&] { return home_of_user; }};
    try {
      default_game_folder(lookup);
      ADD_FAILURE() << "a game folder without a home";
    } catch (const SetupError& e) {
      EXPECT_NE(std::string(e.what()).find("cannot find your home folder: HOME is not set"), std::string::npos)
          << e.what();
    }
    EXPECT_THROW(settings_file(lookup), SetupError);
  }
}

TEST(GameFolder, MadeWithTheFoldersAboveIt) {
  zub::test_support::TempDir dir;
  const fs::path game = dir.path() / "home" / ".local" / "share" / "zub";
  prepare_game_folder(game);
  EXPECT_TRUE(fs::is_directory(game));
  prepare_game_folder(game);  // there already: fine
  dir.write("file", "x");
  for (const fs::path& bad : {dir.path() / "file", dir.path() / "file" / "zub"}) {
    try {
      prepare_game_folder(bad);
      ADD_FAILURE() << bad;
    } catch (const SetupError& e) {
      EXPECT_NE(std::string(e.what()).find(bad.string()), std::string::npos) << e.what();
    }
  }
}

}  // namespace
}  // namespace zub::config
