// The host's poses and the digit images, built from the built-in list.
#include "zub/activity/kit.h"

#include <algorithm>

namespace zub::activity {

// Rebuilds the host's poses and the digits as screen captures: each array is blanked with its size
// in words 0 and 1, then filled from word 1 on with the next values of the list. The list is read
// strictly forward, so the praise texts must be taken before this runs, and the order of the reads
// is fixed.
void Kit::blank_capture(std::span<std::int16_t> image, int width, int height) {
  std::fill(image.begin(), image.end(), std::int16_t{0});
  image[0] = static_cast<std::int16_t>(2 * width);
  image[1] = static_cast<std::int16_t>(height);
}

void Kit::read_image_words(std::span<std::int16_t> image, std::size_t count) {
  for (std::size_t i = 1; i <= count; ++i) {
    const std::int32_t value = rt_.read_integer();
    if (value < -32768 || value > 32767) {
      rt_.fail(RunError::overflow, "READ", "image value " + std::to_string(value));
    }
    image[i] = static_cast<std::int16_t>(value);
  }
}

void Kit::LOAD_IMAGES() {
  for (PoseImage* pose : {&pose_left_a, &pose_right_a, &pose_left_b, &pose_right_b}) {
    blank_capture(*pose, 46, 51);
  }
  // Each count is below the array's size; the words past it keep the zeros of blank_capture.
  read_image_words(pose_left_a, 281);
  read_image_words(pose_right_a, 287);
  read_image_words(pose_left_b, 300);
  read_image_words(pose_right_b, 300);

  for (BigDigitImage& image : big_digit) blank_capture(image, 21, 19);
  for (SmallDigitImage& image : small_digit) blank_capture(image, 14, 14);
  // The list holds the digits in the order 1 to 9, then 0.
  for (int n = 1; n <= 10; ++n) read_image_words(big_digit[n % 10], 60);
  for (int n = 1; n <= 10; ++n) read_image_words(small_digit[n % 10], 30);

  images_loaded = 1;
}

}  // namespace zub::activity
