// CGA display memory and the BIOS video services (interrupt 10h): display
// mode, palette and background, the text cursor, and teletype output.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "zub/platform/screen.h"

namespace zub::platform {

class Video {
 public:
  Video();

  std::span<std::uint8_t, kDisplayBytes> memory() { return memory_; }
  std::span<const std::uint8_t, kDisplayBytes> memory() const { return memory_; }

  // Service 00h: clears the screen; mode 4 starts with palette 1.
  void set_mode(std::uint8_t mode);
  std::uint8_t mode() const { return mode_; }
  void select_palette(std::uint8_t palette) { palette_ = palette & 1; }
  void set_background(std::uint8_t colour) { background_ = colour & 0x1F; }
  void set_cursor(std::uint8_t row, std::uint8_t column);
  std::uint8_t cursor_row() const { return cursor_row_; }
  std::uint8_t cursor_column() const { return cursor_column_; }
  // Service 0Eh at the cursor: CR, LF, BS and BEL act, other codes are
  // drawn (in mode 4 in colour 3 on colour 0); the screen scrolls at the
  // bottom.
  void teletype(std::uint8_t c);

  ScreenView view() const;

 private:
  bool graphics() const { return mode_ == 4 || mode_ == 5; }
  void scroll();
  void line_feed();

  std::vector<std::uint8_t> storage_;
  std::span<std::uint8_t, kDisplayBytes> memory_;
  std::uint8_t mode_ = 3;
  std::uint8_t palette_ = 1;
  std::uint8_t background_ = 0;
  std::uint8_t cursor_row_ = 0;
  std::uint8_t cursor_column_ = 0;
};

}  // namespace zub::platform
