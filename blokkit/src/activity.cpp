// Blokkit on the kit: its built-in list and its block images.
#include "zub/blokkit/activity.h"

#include "zub/blokkit/block_values.h"

namespace zub::blokkit {

namespace {

// A blank capture of a width x height rectangle: the width in bits, the
// height, and no pixels set.
template <std::size_t N>
void blank_capture(std::array<std::int16_t, N>& image, int width, int height) {
  image.fill(0);
  image[0] = static_cast<std::int16_t>(2 * width);
  image[1] = static_cast<std::int16_t>(height);
}

// Reads the values of the built-in list into words 1, 2, ... of `image`:
// the height, then the pixel words.
template <std::size_t N>
void read_words(Services& rt, std::array<std::int16_t, N>& image) {
  for (std::size_t i = 1; i < N; ++i) {
    const std::int32_t value = rt.read_integer();
    if (value < -32768 || value > 32767) {
      rt.fail(activity::RunError::overflow, "READ", "image value " + std::to_string(value));
    }
    image[i] = static_cast<std::int16_t>(value);
  }
}

}  // namespace

std::vector<DataItem> built_in_list() {
  std::vector<DataItem> list = activity::built_in_list();
  const std::span<const std::int16_t> values = block_values();
  list.reserve(list.size() + values.size());
  for (std::int16_t value : values) list.emplace_back(std::int32_t{value});
  return list;
}

Activity::Activity(Services& services) : Kit(services, built_in_list()) {}

void Activity::LOAD_BLOCK_IMAGES() {
  blank_capture(unit_cube, 8, 8);
  blank_capture(ten_rod, 8, 71);
  blank_capture(hundred_flat, 71, 71);
  read_words(rt_, unit_cube);
  read_words(rt_, ten_rod);
  read_words(rt_, hundred_flat);
  blocks_loaded = 1;
}

}  // namespace zub::blokkit
