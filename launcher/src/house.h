// The house scenes (greeting and goodbye) share the door, the balloon and
// the places they are drawn at.
#pragma once

#include <cstddef>
#include <cstdint>

namespace zub::launcher::house {

inline constexpr std::int16_t kDoorX = 144;
inline constexpr std::int16_t kDoorY = 53;
// Colour band of the balloon's text.
inline constexpr std::int16_t kBalloonBand = 0;
// Indices into the list Launcher::cut_house_shapes makes, in cutting order.
enum HouseShape : std::size_t { D1, D2, D3, D4, B1, B2, D5, FM };

}  // namespace zub::launcher::house
