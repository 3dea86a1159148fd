/*
 * Turns a view of CGA screen memory into an RGB image. Modes 4 and 5 become 320x200 pixels looked
 * up in a four-colour table; any other mode is drawn as 80x25 text, 640x200 pixels, from the
 * font's glyphs and the attribute bytes.
 */
#include "zub/platform/screen.h"

namespace zub::platform {

const std::array<std::uint32_t, 16> kCgaColours = {
    0x000000, 0x0000AA, 0x00AA00, 0x00AAAA, 0xAA0000, 0xAA00AA, 0xAA5500, 0xAAAAAA,
    0x555555, 0x5555FF, 0x55FF55, 0x55FFFF, 0xFF5555, 0xFF55FF, 0xFFFF55, 0xFFFFFF,
};

namespace {

// The four colours of mode 4: the background, then palette 0 (green, red,
// brown) or palette 1 (cyan, magenta, light grey); bit 4 of the background
// register selects the bright versions.
std::array<std::uint32_t, 4> mode4_colours(const ScreenView& v) {
  // This fixed set ignores the palette and the background register altogether.
  if (v.colours == ScreenColours::high_contrast) return {0x000000, 0x56B4E9, 0xD55E00, 0xF0E442};
  const int bright = (v.background & 0x10) != 0 ? 8 : 0;
  // The three foreground colours lie two apart in kCgaColours. Palette 0 in standard colours gives
  // 2, 4, 6, or 10, 12, 14 when bright; any other case gives 3, 5, 7, or 11, 13, 15.
  const int first = v.palette == 0 && v.colours == ScreenColours::standard ? 2 : 3;
  return {kCgaColours[v.background & 0x0F], kCgaColours[first + bright],
          kCgaColours[first + 2 + bright], kCgaColours[first + 4 + bright]};
}

}  // namespace

RgbImage render_screen(const ScreenView& view) {
  RgbImage img;
  if (view.mode == 4 || view.mode == 5) {
    img.width = 320;
    img.height = 200;
    img.pixels.resize(320 * 200);
    const auto colours = mode4_colours(view);
    for (int y = 0; y < 200; ++y)
      for (int x = 0; x < 320; ++x)
        img.pixels[static_cast<std::size_t>(y * 320 + x)] = colours[static_cast<std::size_t>(cga_pixel(view.memory, x, y))];
    return img;
  }
  // Text: 80x25 cells of 8x8, character then attribute.
  img.width = 640;
  img.height = 200;
  img.pixels.resize(640 * 200);
  for (int row = 0; row < 25; ++row) {
    for (int col = 0; col < 80; ++col) {
      // Each cell takes two bytes: row 1, column 2 starts at (80 + 2) * 2 = 164. The view's memory
      // must therefore hold at least 4000 bytes.
      const std::size_t cell = static_cast<std::size_t>((row * 80 + col) * 2);
      const auto glyph = font_glyph(view.memory[cell]);
      const std::uint8_t attr = view.memory[cell + 1];
      const std::uint32_t fg = kCgaColours[attr & 0x0F];
      // Only three bits select the background, so the top attribute bit has no effect here: 0x1F
      // and 0x9F both give white on blue.
      const std::uint32_t bg = kCgaColours[(attr >> 4) & 0x07];
      const bool cursor = row == view.cursor_row && col == view.cursor_column;
      for (int gy = 0; gy < 8; ++gy) {
        // The cursor is a solid bar in the cell's foreground colour over its two lowest lines; a
        // cursor position outside the 80x25 cells draws none.
        const std::uint8_t bits = (cursor && gy >= 6) ? 0xFF : glyph[static_cast<std::size_t>(gy)];
        for (int gx = 0; gx < 8; ++gx) {
          const bool on = (bits >> (7 - gx)) & 1;
          img.pixels[static_cast<std::size_t>((row * 8 + gy) * 640 + col * 8 + gx)] = on ? fg : bg;
        }
      }
    }
  }
  return img;
}

}  // namespace zub::platform
