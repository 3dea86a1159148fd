// The window's icon: found beside the share folder as the icon theme is
// installed, read with its transparent background, none where it is not.
#include <gtest/gtest.h>

#include <filesystem>

#include "window_icon.h"
#include "zub/testing/temp_dir.h"

namespace zub::platform {
namespace {

namespace fs = std::filesystem;

TEST(WindowIcon, TheInstalledIconIsFoundFromTheShareFolderAndKeepsItsTransparency) {
  const fs::path icon = window_icon_path(fs::path(ZUB_SOURCE_DIR) / "dist" / "zub");
  EXPECT_EQ(icon, fs::path(ZUB_SOURCE_DIR) / "dist/icons/hicolor/64x64/apps/io.github.oldzuber.Zub.png");
  EXPECT_EQ(window_icon_path("/usr/share/zub/"), "/usr/share/icons/hicolor/64x64/apps/io.github.oldzuber.Zub.png");
  const auto pixels = load_window_icon(icon);
  ASSERT_TRUE(pixels.has_value());
  ASSERT_EQ(pixels->width, 64);
  ASSERT_EQ(pixels->height, 64);
  ASSERT_EQ(pixels->argb.size(), 64u * 64u);
  // The face on a clear ground: the corner shows through, the middle not.
  EXPECT_EQ(pixels->argb.front() >> 24, 0u);
  EXPECT_EQ(pixels->argb[32 * 64 + 32] >> 24, 0xFFu);
}

TEST(WindowIcon, NoneWhereThereIsNoReadablePicture) {
  zub::test_support::TempDir dir;
  dir.write("broken.png", "not a picture");
  for (const fs::path& file : {fs::path(), dir.path() / "missing.png", dir.path() / "broken.png", dir.path()})
    EXPECT_FALSE(load_window_icon(file).has_value()) << file;
}

}  // namespace
}  // namespace zub::platform
