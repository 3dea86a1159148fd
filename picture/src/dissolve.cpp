// Random dissolve transitions and the library's random numbers.
#include <algorithm>
#include <utility>

#include "zub/picture/library.h"

namespace zub::picture {

void PictureLibrary::SEED_RANDOM() {
  // Hundredths of a second since the program started, cut to 16 bits.
  seed_random(static_cast<std::uint16_t>(pc_.program_ms() / 10));
}

int PictureLibrary::next_random() {
  // A linear congruential generator returning 15 bits.
  random_state_ = random_state_ * 214013u + 2531011u;
  return static_cast<int>((random_state_ >> 16) & 0x7FFF);
}

void PictureLibrary::SHUFFLE_DISSOLVE_ORDER(std::uint16_t swaps) {
  for (int i = 0; i < kDissolveCells; ++i) dissolve_order_[static_cast<std::size_t>(i)] = static_cast<std::int16_t>(i);
  for (int k = 0; k < swaps; ++k) {
    const int i = next_random() % kDissolveCells;
    const int j = next_random() % kDissolveCells;
    std::swap(dissolve_order_[static_cast<std::size_t>(i)], dissolve_order_[static_cast<std::size_t>(j)]);
  }
}

namespace {

// What one dissolve step's own work costs on the emulated processor, a
// 4.77 MHz 8088, in turns of the empty delay loop (kBusyTurnNs = 4990 ns,
// 23.8 cycles).  Counted from the instructions a step needs, with the
// 8088's instruction timings: a word moved over its 8-bit bus costs 4 cycles
// more than on the 8086, and no instruction runs faster than its bus can
// fetch it and move its data, 4 cycles a byte.  The delay loop's own turns
// are the step's delay, counted apart.
//
// A shape step (DISSOLVE_SHAPE), list and pixels in far blocks, the screen
// row table of far addresses in the data segment:
//   list entry i         LODSW 16, MOV DI,AX 8                            24
//   16-bit divide        XOR DX,DX 8, DIV word [BP+width] 172 (the
//                        middle of 154-172, plus 9 to address the
//                        width; row in AX, column in DX)                 180
//   row table look-up    ADD AX,[BP+y] 22, two SHL AX,1 16, MOV BX,AX 8,
//                        LES BX,SS:rows[BX] 36, ADD BX,DX 8,
//                        ADD BX,[BP+c] 22                                112
//   pixel byte           PUSH DS 14, MOV DS,[BP+seg] 21,
//                        ADD DI,[BP+offset] 22, MOV AL,[DI] 13, POP DS 12,
//                        MOV ES:[BX],AL 16                                98
//   loop overhead        delay count loaded and tested (MOV CX,[BP+delay]
//                        21, JCXZ 8), DEC word [BP+left] 32, JNZ 16        77
//                                                        491 cycles = 20.6 turns
// A screen step (DISSOLVE_TO_BLACK), the dissolve order in the data segment:
//   list entry v         LODSW                                            16
//   16-bit divide        XOR DX,DX 8, DIV BP 153 (144-162; BP = 80)      161
//   row table look-ups   two SHL AX,1 16, MOV BX,AX 8, and for the top
//                        row and the row 100 lower LES DI,rows[BX] 33
//                        and ADD DI,DX 8                                 106
//   pixel bytes          two MOV byte ES:[DI],0 of 20                     40
//   loop overhead        as above                                         77
//                                                        400 cycles = 16.8 turns
// A picture step (DISSOLVE_IN_PICTURE) also reads its two bytes from the
// picture buffer: row-offset look-up 24, column and buffer offset added 32,
// segment switch and back 47, load 13, about 116 cycles a byte, the store
// of a loaded byte 4 cycles cheaper than that of 0: 624 cycles = 26.2 turns.
// A masked step (DISSOLVE_MASKED_SHAPE) also loads the mask byte from its
// block while DS is switched (MOV DS,[BP+seg] 21, ADD DI,[BP+shift] 22 from
// the image's block offset to the mask's, MOV AH,[DI] 13) and combines it
// with the screen byte (AND AH,ES:[BX] 16, XOR AL,AH 8): 571 cycles = 24.0
// turns.
constexpr std::uint64_t kShapeStepTurns = 21;
constexpr std::uint64_t kScreenStepTurns = 17;
constexpr std::uint64_t kPictureStepTurns = 26;
constexpr std::uint64_t kMaskedStepTurns = 24;

}  // namespace

// The wait after each step: the step's own work, then its delay in empty
// loop turns, on the emulated processor.
void PictureLibrary::dissolve_step_wait(std::int16_t delay, std::uint64_t work_turns) {
  pc_.busy_loop(work_turns + static_cast<std::uint64_t>(std::max<int>(0, delay)));
}

// Cell v is byte column v mod 80 of row v / 80 and of row v / 80 + 100.
void PictureLibrary::DISSOLVE_TO_BLACK(std::int16_t delay) {
  for (const std::int16_t v : dissolve_order_) {
    const int row = v / kBytesPerRow;
    const int column = v % kBytesPerRow;
    if (std::uint8_t* d = screen_byte(row, column)) *d = 0;
    if (std::uint8_t* d = screen_byte(row + 100, column)) *d = 0;
    dissolve_step_wait(delay, kScreenStepTurns);
  }
}

void PictureLibrary::DISSOLVE_IN_PICTURE(std::span<const std::uint8_t> picture, std::int16_t delay) {
  for (const std::int16_t v : dissolve_order_) {
    const int row = v / kBytesPerRow;
    const int column = v % kBytesPerRow;
    if (std::uint8_t* d = screen_byte(row, column)) *d = read_picture(picture, row, column);
    if (std::uint8_t* d = screen_byte(row + 100, column)) *d = read_picture(picture, row + 100, column);
    dissolve_step_wait(delay, kPictureStepTurns);
  }
}

DissolveList PictureLibrary::MAKE_DISSOLVE_LIST(ShapeHandle handle) const {
  const Shape& s = shape(handle);
  // 1. n = width x height, as a 16-bit count.
  const int n = static_cast<std::int16_t>(s.width * s.height);
  DissolveList list;
  if (n <= 0) return list;
  list.reserve(static_cast<std::size_t>(n));
  // 2. The numbers below n, in the order of the dissolve order.
  for (const std::int16_t v : dissolve_order_) {
    if (static_cast<int>(list.size()) == n) break;
    if (v < n) list.push_back(v);
  }
  return list;
}

void PictureLibrary::DISSOLVE_SHAPE(ShapeHandle handle, std::span<const std::int16_t> list, std::int16_t delay,
                                    std::int16_t x, std::int16_t y) {
  const Shape& s = shape(handle);
  const int n = s.width * s.height;
  const int c = x / 4;
  const std::size_t steps = std::min(list.size(), static_cast<std::size_t>(std::max(0, n)));
  for (std::size_t k = 0; k < steps; ++k) {
    const int i = list[k];
    if (i >= 0 && i < n) {
      if (std::uint8_t* d = screen_byte(y + i / s.width, c + i % s.width)) *d = s.pixels[static_cast<std::size_t>(i)];
    }
    dissolve_step_wait(delay, kShapeStepTurns);
  }
}

void PictureLibrary::DISSOLVE_MASKED_SHAPE(ShapeHandle mask, ShapeHandle image, std::span<const std::int16_t> list,
                                           std::int16_t delay, std::int16_t x, std::int16_t y) {
  const Shape& m = shape(mask);
  const Shape& s = shape(image);
  const int n = s.width * s.height;
  const int c = x / 4;
  const std::size_t steps = std::min(list.size(), static_cast<std::size_t>(std::max(0, n)));
  for (std::size_t k = 0; k < steps; ++k) {
    const int i = list[k];
    if (i >= 0 && i < n) {
      if (std::uint8_t* d = screen_byte(y + i / s.width, c + i % s.width)) {
        const std::uint8_t mb = static_cast<std::size_t>(i) < m.pixels.size() ? m.pixels[static_cast<std::size_t>(i)] : 0;
        *d = static_cast<std::uint8_t>((*d & mb) ^ s.pixels[static_cast<std::size_t>(i)]);
      }
    }
    dissolve_step_wait(delay, kMaskedStepTurns);
  }
}

}  // namespace zub::picture
