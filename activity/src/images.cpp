// The host's poses and the digit images, built from the built-in list.
#include "zub/activity/kit.h"

namespace zub::activity {

namespace {

// A blank capture of a width x height rectangle: the width in bits, the
// height, and no pixels set.
template <std::size_t N>
void blank_capture(std::array<std::int16_t, N>& image, int width, int height) {
  image.fill(0);
  image[0] = static_cast<std::int16_t>(2 * width);
  image[1] = static_cast<std::int16_t>(height);
}

// Reads `count` values of the built-in list into words 1, 2, ... of `image`.
template <std::size_t N>
void read_words(Services& rt, std::array<std::int16_t, N>& image, std::size_t count) {
  for (std::size_t i = 1; i <= count; ++i) {
    const std::int32_t value = rt.read_integer();
    if (value < -32768 || value > 32767) {
      rt.fail(RunError::overflow, "READ", "image value " + std::to_string(value));
    }
    image[i] = static_cast<std::int16_t>(value);
  }
}

}  // namespace

void Kit::LOAD_IMAGES() {
  for (PoseImage* pose : {&pose_left_a, &pose_right_a, &pose_left_b, &pose_right_b}) {
    blank_capture(*pose, 46, 51);
  }
  read_words(rt_, pose_left_a, 281);
  read_words(rt_, pose_right_a, 287);
  read_words(rt_, pose_left_b, 300);
  read_words(rt_, pose_right_b, 300);

  for (BigDigitImage& image : big_digit) blank_capture(image, 21, 19);
  for (SmallDigitImage& image : small_digit) blank_capture(image, 14, 14);
  // The list holds the digits in the order 1 to 9, then 0.
  for (int n = 1; n <= 10; ++n) read_words(rt_, big_digit[n % 10], 60);
  for (int n = 1; n <= 10; ++n) read_words(rt_, small_digit[n % 10], 30);

  images_loaded = 1;
}

}  // namespace zub::activity
