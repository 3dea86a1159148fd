// The picture and shape library: the CGA screen and picture buffers, CPR
// picture files, the shape table, the picture font and random dissolves.
//
// All library state (row tables, shape table, font shape, dissolve order,
// random generator) lives in one PictureLibrary, which draws on the display
// memory and calls the BIOS and DOS services of the Pc it is given.
//
// Coordinates: x in pixels (shapes and text use byte column x / 4), y in
// rows, widths in bytes of four pixels, heights in rows.  Callers keep
// their rectangles on the screen; where one still reaches outside rows
// 0-199 or byte columns 0-79, the part outside is read as 0 and not
// written, so no operation touches memory outside a picture or the display.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "zub/picture/cpr.h"
#include "zub/picture/picture_buffer.h"
#include "zub/platform/pc.h"

namespace zub::picture {

using ShapeHandle = std::int16_t;
using DissolveList = std::vector<std::int16_t>;

inline constexpr int kMaxShapes = 200;
inline constexpr int kDissolveCells = 8000;
// Exit status when a picture file is missing, unreadable or too large.
inline constexpr int kPictureFileExitStatus = 4;
// Far memory available to shape pixel blocks before INIT_SHAPE reports that
// none is left (settable for tests with set_shape_memory_limit).
inline constexpr std::size_t kDefaultShapeMemory = std::size_t{64} << 20;
// The rows of the font picture (chrset.cpr) that hold one half of the
// character codes: three colour bands of 32 rows, four rows of 40 cells
// each.  Codes 0-127 are in the first such rows, 128-255 in the next.
inline constexpr int kFontHalfRows = 96;

// One slot of the shape table.
struct Shape {
  std::vector<std::uint8_t> pixels;  // height rows of width bytes, top row first
  std::int16_t height = 0;
  std::int16_t width = 0;
};

class PictureLibrary {
 public:
  explicit PictureLibrary(platform::Pc& pc);

  platform::Pc& pc() { return pc_; }

  // Runs just before the library ends the program with a fatal message
  // (full shape table, no memory, missing picture file; Pc::fatal), e.g.
  // to remove a tick hook.
  void set_before_exit(std::function<void()> cleanup) { before_exit_ = std::move(cleanup); }
  void set_shape_memory_limit(std::size_t bytes) { shape_memory_limit_ = bytes; }

  // ---- Screen and picture buffers ----------------------------------------
  void INIT_ROW_TABLES();
  void SET_VIDEO_MODE(std::uint8_t mode);
  void SET_PALETTE(std::uint8_t palette);
  void SET_BACKGROUND(std::uint8_t colour);
  void SET_CURSOR(std::int16_t row, std::int16_t column);
  void SHOW_PICTURE(std::span<const std::uint8_t> picture);
  void SHOW_RAW_PICTURE(std::span<const std::uint8_t> picture);
  void XOR_BOX(std::uint8_t pattern, std::int16_t width, std::int16_t height, std::int16_t x, std::int16_t y);
  void CLEAR_BOX(std::int16_t width, std::int16_t height, std::int16_t x, std::int16_t y);
  void CLEAR_BOX_FAST(std::int16_t x, std::int16_t y, std::int16_t width, std::int16_t height);
  void SCROLL_LEFT(std::int16_t x, std::int16_t y, std::int16_t width, std::int16_t height);
  void SCROLL_RIGHT(std::int16_t x, std::int16_t y, std::int16_t width, std::int16_t height);
  void SCROLL_UP(std::int16_t x, std::int16_t y, std::int16_t width, std::int16_t height, std::int16_t n);
  void SCROLL_DOWN(std::int16_t x, std::int16_t y, std::int16_t width, std::int16_t height, std::int16_t n);
  void DELAY(std::int16_t n);

  const RowOffsetTable& row_offsets() const { return row_offsets_; }
  const std::array<FarAddress, kRows>& screen_rows() const { return screen_rows_; }

  // ---- CPR picture files ---------------------------------------------------
  // The whole file.  A missing or unreadable file, or one of 64 KiB or more,
  // ends the program with a message naming it (kPictureFileExitStatus).
  std::vector<std::uint8_t> LOAD_FILE(std::string_view file_name);
  // Decodes into the picture; prints "UNCOMPRESS: Illegal data format
  // count = N" for an invalid code or a stream that ends too early.
  std::uint16_t UNCOMPRESS(std::span<const std::uint8_t> stream, std::span<std::uint8_t> picture);
  std::uint16_t COMPRESS(std::span<const std::uint8_t> picture, std::vector<std::uint8_t>& out,
                         std::int16_t longest);
  void SAVE_PICTURE(std::string_view file_name, std::span<const std::uint8_t> picture);
  void LOAD_PICTURE(std::string_view file_name, std::span<std::uint8_t> picture);
  // Loading a picture as every scene does it: LOAD_FILE, UNCOMPRESS, free the block.
  void load_picture_file(std::string_view file_name, std::span<std::uint8_t> picture);

  // ---- Shapes --------------------------------------------------------------
  // A handle outside 0 ... count - 1 throws std::out_of_range.
  ShapeHandle INIT_SHAPE(std::span<const std::uint8_t> picture, std::int16_t x, std::int16_t y,
                         std::int16_t width, std::int16_t height);
  void FREE_SHAPE(ShapeHandle handle);
  void FREE_ALL_SHAPES();
  ShapeHandle MIRROR_SHAPE(ShapeHandle handle, std::int16_t width, std::int16_t height);

  void DRAW_SHAPE(ShapeHandle handle, std::int16_t x, std::int16_t y);
  void XOR_SHAPE(ShapeHandle handle, std::int16_t x, std::int16_t y);
  void AND_SHAPE(ShapeHandle handle, std::int16_t x, std::int16_t y);
  void DRAW_SHAPE_FLIPPED(ShapeHandle handle, std::int16_t x, std::int16_t y);
  void XOR_SHAPE_FLIPPED(ShapeHandle handle, std::int16_t x, std::int16_t y);
  void AND_SHAPE_FLIPPED(ShapeHandle handle, std::int16_t x, std::int16_t y);
  void DRAW_SHAPE_INTO(std::span<std::uint8_t> picture, ShapeHandle handle, std::int16_t x, std::int16_t y);
  void DRAW_SHAPE_FLIPPED_INTO(std::span<std::uint8_t> picture, ShapeHandle handle, std::int16_t x,
                               std::int16_t y);
  void XOR_SHAPE_INTO(std::span<std::uint8_t> picture, ShapeHandle handle, std::int16_t x, std::int16_t y);
  void DRAW_SHAPE_FAST(ShapeHandle handle, std::int16_t x, std::int16_t y);
  void XOR_SHAPE_FAST(ShapeHandle handle, std::int16_t x, std::int16_t y);
  void XOR_SHAPE_FLIPPED_FAST(ShapeHandle handle, std::int16_t x, std::int16_t y);
  void MASK_SHAPE(ShapeHandle mask, ShapeHandle image, std::int16_t x, std::int16_t y);
  void MASK_SHAPE_FAST(ShapeHandle mask, ShapeHandle image, std::int16_t x, std::int16_t y);
  void MASK_SHAPE_OVER(std::span<const std::uint8_t> picture, ShapeHandle mask, ShapeHandle image,
                       std::int16_t x, std::int16_t y);
  void DRAW_SHAPE_PART(ShapeHandle handle, std::int16_t sx, std::int16_t sy, std::int16_t w, std::int16_t h,
                       std::int16_t x, std::int16_t y);
  void XOR_SHAPE_PART(ShapeHandle handle, std::int16_t sx, std::int16_t sy, std::int16_t w, std::int16_t h,
                      std::int16_t x, std::int16_t y);
  void DRAW_SHAPE_DOUBLE_INTO(std::span<std::uint8_t> picture, ShapeHandle handle, std::int16_t x,
                              std::int16_t y);

  int shape_count() const { return static_cast<int>(shapes_.size()); }
  const Shape& shape(ShapeHandle handle) const;

  // ---- Font and text -------------------------------------------------------
  void LOAD_FONT();
  // Text ends at its end or at a zero byte, whichever comes first.
  void DRAW_TEXT(std::string_view text, std::int16_t x, std::int16_t y, std::int16_t band);
  void XOR_TEXT(std::string_view text, std::int16_t x, std::int16_t y, std::int16_t band);
  void XOR_CHAR(std::uint8_t c, std::int16_t x, std::int16_t y, std::int16_t band);
  ShapeHandle font_shape() const { return font_shape_; }

  // ---- Dissolves and random numbers ----------------------------------------
  void SEED_RANDOM();
  // The next number of the library's generator, 0 ... 32767; the launcher
  // draws its own random choices from it too.
  int next_random();
  void seed_random(std::uint16_t seed) { random_state_ = seed; }
  void SHUFFLE_DISSOLVE_ORDER(std::uint16_t swaps);
  void DISSOLVE_TO_BLACK(std::int16_t delay);
  void DISSOLVE_IN_PICTURE(std::span<const std::uint8_t> picture, std::int16_t delay);
  DissolveList MAKE_DISSOLVE_LIST(ShapeHandle handle) const;
  void DISSOLVE_SHAPE(ShapeHandle handle, std::span<const std::int16_t> list, std::int16_t delay,
                      std::int16_t x, std::int16_t y);
  void DISSOLVE_MASKED_SHAPE(ShapeHandle mask, ShapeHandle image, std::span<const std::int16_t> list,
                             std::int16_t delay, std::int16_t x, std::int16_t y);
  const std::array<std::int16_t, kDissolveCells>& dissolve_order() const { return dissolve_order_; }

 private:
  enum class Op { copy, exclusive_or, logical_and };
  enum class Rows { top_down, upside_down };
  enum class Moves { bytes, quads };

  [[noreturn]] void fatal(std::string_view message, int status);
  Shape& slot(ShapeHandle handle);
  ShapeHandle add_shape(Shape shape);

  // Byte of row `row`, byte column `column` of the screen (through the
  // screen row table) or of a picture (through the row-offset table); null
  // when the place lies outside rows 0-199, columns 0-79 or the memory.
  std::uint8_t* screen_byte(int row, int column);
  static std::uint8_t* picture_byte(std::span<std::uint8_t> picture, const RowOffsetTable& rows, int row,
                                    int column);
  std::uint8_t read_picture(std::span<const std::uint8_t> picture, int row, int column) const;

  void draw(ShapeHandle handle, std::span<std::uint8_t> target, bool to_screen, int x, int y, Op op, Rows rows,
            Moves moves);
  void draw_masked(ShapeHandle mask, ShapeHandle image, std::span<const std::uint8_t> background, int x, int y,
                   Moves moves);
  void draw_part(ShapeHandle handle, int sx, int sy, int w, int h, int x, int y, Op op);
  void draw_glyph(std::uint8_t code, int x, int y, int band, Op op);
  void draw_text(std::string_view text, int x, int y, int band, Op op);
  void pixel_box(int width, int height, int x, int y, const std::function<void(std::uint8_t&, int)>& per_byte);
  void dissolve_step_wait(std::int16_t delay, std::uint64_t work_turns);

  platform::Pc& pc_;
  std::function<void()> before_exit_;
  RowOffsetTable row_offsets_{};
  std::array<FarAddress, kRows> screen_rows_{};
  std::vector<Shape> shapes_;
  std::size_t shape_memory_used_ = 0;
  std::size_t shape_memory_limit_ = kDefaultShapeMemory;
  ShapeHandle font_shape_ = -1;
  std::array<std::int16_t, kDissolveCells> dissolve_order_{};
  std::uint32_t random_state_ = 1;
};

}  // namespace zub::picture
