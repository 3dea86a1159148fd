// The activity kit's built-in image values: the host's poses and the digits.
#pragma once

#include <cstdint>
#include <span>

namespace zub::activity {

// The images' part of the built-in list, in list order: the poses left_a,
// right_a, left_b, right_b (281, 287, 300 and 300 values), the big digits
// 1-9 then 0 (60 values each) and the small digits 1-9 then 0 (30 each),
// 2068 values in all.  Each image's values are its height followed by the
// words of its pixel data as signed 16-bit numbers.
std::span<const std::int16_t> image_values();

}  // namespace zub::activity
