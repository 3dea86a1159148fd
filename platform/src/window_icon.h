// The window's icon: the application icon of the desktop menu entry, at
// 64x64, from the icon theme installed beside the game's share folder
// (prefix/share/zub -> prefix/share/icons/hicolor/64x64/apps; the build
// tree puts a copy at build/icons beside build/game).
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <vector>

namespace zub::platform {

struct IconPixels {
  int width = 0;
  int height = 0;
  std::vector<std::uint32_t> argb;  // 0xAARRGGBB, row by row
};

// Where the icon is looked for, given the share folder.
std::filesystem::path window_icon_path(const std::filesystem::path& share_dir);

// The icon's pixels; nullopt when there is no readable PNG file there.
std::optional<IconPixels> load_window_icon(const std::filesystem::path& png_file);

}  // namespace zub::platform
