// Blokkit's built-in block image values.
#pragma once

#include <cstdint>
#include <span>

namespace zub::blokkit {

// The blocks' part of Blokkit's built-in list, in list order: the unit cube
// (8 x 8, 9 values), the ten rod (8 x 71, 72 values) and the hundred flat
// (71 x 71, 640 values), 721 values in all.  Each image's values are its
// height followed by the words of its pixel data as signed 16-bit numbers.
std::span<const std::int16_t> block_values();

}  // namespace zub::blokkit
