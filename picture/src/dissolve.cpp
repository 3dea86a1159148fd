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

// The wait after each step: the step's delay in empty loop turns, plus the
// step's own work, on the emulated processor.
void PictureLibrary::dissolve_step_wait(std::int16_t delay) {
  pc_.busy_loop(static_cast<std::uint64_t>(std::max<int>(0, delay)) + kDissolveStepTurns);
}

// Cell v is byte column v mod 80 of row v / 80 and of row v / 80 + 100.
void PictureLibrary::DISSOLVE_TO_BLACK(std::int16_t delay) {
  for (const std::int16_t v : dissolve_order_) {
    const int row = v / kBytesPerRow;
    const int column = v % kBytesPerRow;
    if (std::uint8_t* d = screen_byte(row, column)) *d = 0;
    if (std::uint8_t* d = screen_byte(row + 100, column)) *d = 0;
    dissolve_step_wait(delay);
  }
}

void PictureLibrary::DISSOLVE_IN_PICTURE(std::span<const std::uint8_t> picture, std::int16_t delay) {
  for (const std::int16_t v : dissolve_order_) {
    const int row = v / kBytesPerRow;
    const int column = v % kBytesPerRow;
    if (std::uint8_t* d = screen_byte(row, column)) *d = read_picture(picture, row, column);
    if (std::uint8_t* d = screen_byte(row + 100, column)) *d = read_picture(picture, row + 100, column);
    dissolve_step_wait(delay);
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
    dissolve_step_wait(delay);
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
    dissolve_step_wait(delay);
  }
}

}  // namespace zub::picture
