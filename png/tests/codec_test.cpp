// PNG bytes and files to and from pictures in memory.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "zub/png/png.h"
#include "zub/testing/temp_dir.h"

namespace zub::png {
namespace {

Image random_image(int width, int height, std::size_t colours, std::uint32_t seed) {
  Image image{width, height, {}, {}};
  std::mt19937 rng(seed);
  const auto colour = [&] { return static_cast<std::uint32_t>(rng() & 0xFFFFFF); };
  for (std::size_t i = 0; i < colours; ++i) image.palette.push_back(colour());
  for (int i = 0; i < width * height; ++i)
    image.pixels.push_back(colours > 0 ? static_cast<std::uint32_t>(rng() % colours) : colour());
  return image;
}

TEST(Png, PicturesComeBackAsTheyWentWithEveryPaletteSize) {
  // Odd widths: rows of 1, 2 and 4 bits a pixel end in part of a byte.
  for (const std::size_t colours : {0u, 2u, 3u, 4u, 16u, 17u, 256u}) {
    const Image image = random_image(13, 7, colours, static_cast<std::uint32_t>(colours));
    std::vector<std::uint8_t> bytes;
    ASSERT_EQ(encode(image, bytes), "") << colours;
    Image back;
    ASSERT_EQ(decode(bytes, back), "") << colours;
    EXPECT_EQ(back.width, 13);
    EXPECT_EQ(back.height, 7);
    EXPECT_EQ(back.palette, image.palette) << colours;
    EXPECT_EQ(back.pixels, image.pixels) << colours;
  }
}

TEST(Png, AFourColourPictureTakesTwoBitsAPixel) {
  const Image image = random_image(320, 200, 4, 1);
  std::vector<std::uint8_t> bytes;
  ASSERT_EQ(encode(image, bytes), "");
  ASSERT_GT(bytes.size(), 26u);
  EXPECT_EQ(bytes[24], 2) << "bit depth";
  EXPECT_EQ(bytes[25], 3) << "colour type: palette";
}

TEST(Png, WhatIsNotAWholePngIsRefusedWithAReason) {
  std::vector<std::uint8_t> bytes;
  ASSERT_EQ(encode(random_image(40, 30, 0, 2), bytes), "");
  Image back;
  EXPECT_EQ(decode(std::vector<std::uint8_t>{'G', 'I', 'F', '8', '9', 'a', 0, 0}, back),
            "not a readable PNG file (it does not start as one)");
  const std::vector<std::uint8_t> cut(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(bytes.size() / 2));
  EXPECT_NE(decode(cut, back).find("not a readable PNG file"), std::string::npos);

  Image wrong = random_image(4, 4, 2, 3);
  wrong.pixels[5] = 2;
  EXPECT_EQ(encode(wrong, bytes), "a pixel's colour is not in the palette");
  wrong.pixels.pop_back();
  EXPECT_EQ(encode(wrong, bytes), "the picture's pixels do not fill its size");
}

TEST(Png, FilesAreWrittenWholeAndErrorsNameThem) {
  test_support::TempDir dir;
  const Image image = random_image(20, 10, 4, 4);
  ASSERT_EQ(write_file(dir.path() / "a.png", image), "");
  Image back;
  ASSERT_EQ(read_file(dir.path() / "a.png", back), "");
  EXPECT_EQ(back.pixels, image.pixels);
  const auto missing = dir.path() / "no" / "b.png";
  EXPECT_NE(write_file(missing, image).find(missing.string()), std::string::npos);
  EXPECT_NE(read_file(missing, back).find(missing.string()), std::string::npos);
  dir.write("c.png", "plain text");
  EXPECT_EQ(read_file(dir.path() / "c.png", back),
            (dir.path() / "c.png").string() + " is not a readable PNG file (it does not start as one)");
}

}  // namespace
}  // namespace zub::png
