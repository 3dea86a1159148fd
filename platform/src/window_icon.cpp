/*
 * Works out where the icon PNG lies relative to the share folder, and turns that PNG into packed
 * ARGB pixels whether it stores palette numbers or direct colours.
 */
#include "window_icon.h"

#include "zub/png/png.h"

namespace zub::platform {

std::filesystem::path window_icon_path(const std::filesystem::path& share_dir) {
  std::filesystem::path share = share_dir.lexically_normal();
  // "prefix/share/zub/" ends in an empty file name; without this step the last parent_path would
  // only drop the slash and the icons would be sought inside zub.
  if (!share.has_filename()) share = share.parent_path();  // a trailing slash
  return share.parent_path() / "icons" / "hicolor" / "64x64" / "apps" / "io.github.oldzuber.Zub.png";
}

std::optional<IconPixels> load_window_icon(const std::filesystem::path& png_file) {
  std::error_code ec;
  if (png_file.empty() || !std::filesystem::is_regular_file(png_file, ec)) return std::nullopt;
  png::Image image;
  if (!png::read_file(png_file, image).empty()) return std::nullopt;
  IconPixels icon{image.width, image.height, {}};
  icon.argb.reserve(image.pixels.size());
  for (const std::uint32_t p : image.pixels) {
    std::uint32_t rgb = p;
    std::uint32_t alpha = 0xFF;
    if (image.indexed()) {
      // One pixel number outside the palette rejects the whole picture.
      if (p >= image.palette.size()) return std::nullopt;
      rgb = image.palette[p];
      // The alpha list may be shorter than the palette; colours past its end stay opaque.
      if (p < image.palette_alpha.size()) alpha = image.palette_alpha[p];
    }
    icon.argb.push_back(alpha << 24 | (rgb & 0xFFFFFF));
  }
  return icon;
}

}  // namespace zub::platform
