// PNG bytes and files to and from pictures in memory.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "packed.h"
#include "zub/png/png.h"
#include "zub/testing/temp_dir.h"

namespace zub::png {
namespace {

// Checks the PNG code by round trips and by exact bytes and messages. random_image builds pictures
// from fixed seeds, so a failure repeats; 0 colours gives a picture without a palette, whose
// pixels are colours rather than indexes. Pictures go through encode and decode, through pack and
// write_png with decode as the judge, through decode_packed_rows into the test's own memory, and
// through files in a temporary directory.
Image random_image(int width, int height, std::size_t colours, std::uint32_t seed) {
  Image image{width, height, {}, {}};
  std::mt19937 rng(seed);
  const auto colour = [&] { return static_cast<std::uint32_t>(rng() & 0xFFFFFF); };
  for (std::size_t i = 0; i < colours; ++i) image.palette.push_back(colour());
  for (int i = 0; i < width * height; ++i)
    image.pixels.push_back(colours > 0 ? static_cast<std::uint32_t>(rng() % colours) : colour());
  return image;
}

// The counts sit on both sides of the changes of depth: 2 colours take 1 bit, 3 and 4 take 2, 16
// take 4, 17 and 256 take 8, and 0 is RGB. At 2 bits, 13 pixels are 26 bits, so a row's fourth
// byte holds a single pixel.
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

// The encoder of builds without libpng (the web build's screen captures):
// libpng reads back what it wrote, pixel for pixel, with every palette
// size and with the RGB screens the captures hold.
TEST(Png, TheOwnEncodersFilesAreReadBackByLibpng) {
  // A screen of flat colour fields, as captures show.
  Image screen{320, 200, {}, {}};
  // One colour left of x 100, then fields of 8 by 8: at y 0, x 120 gives 15 % 5 = 0 and is
  // 0xFF55FF, while x 100 gives 12 % 5 = 2 and is black.
  for (int y = 0; y < 200; ++y)
    for (int x = 0; x < 320; ++x) screen.pixels.push_back(x < 100 ? 0x55FFFF : (y / 8 + x / 8) % 5 == 0 ? 0xFF55FF : 0x000000);
  std::vector<Image> images{screen};
  for (const std::size_t colours : {0u, 2u, 3u, 4u, 16u, 17u, 256u})
    images.push_back(random_image(13, 7, colours, static_cast<std::uint32_t>(colours) + 100));
  for (const Image& image : images) {
    SCOPED_TRACE(std::to_string(image.palette.size()) + " colours, " + std::to_string(image.width) + " wide");
    PackedImage packed;
    ASSERT_EQ(pack(image, packed), "");
    // Called directly, since encode goes through libpng in a build that can read the file back.
    const std::vector<std::uint8_t> bytes = write_png(packed);
    Image back;
    ASSERT_EQ(decode(bytes, back), "");
    EXPECT_EQ(back.width, image.width);
    EXPECT_EQ(back.height, image.height);
    EXPECT_EQ(back.palette, image.palette);
    EXPECT_EQ(back.pixels, image.pixels);
  }
  // The flat screen compresses to a few kilobytes (of 192 KB of pixels).
  PackedImage packed;
  ASSERT_EQ(pack(screen, packed), "");
  EXPECT_LT(write_png(packed).size(), 8000u);
}

TEST(Png, AFourColourPictureTakesTwoBitsAPixel) {
  const Image image = random_image(320, 200, 4, 1);
  std::vector<std::uint8_t> bytes;
  ASSERT_EQ(encode(image, bytes), "");
  // The signature takes 8 bytes, the first chunk's length and type 8, width and height 8, so the
  // depth is byte 24 and the colour type byte 25.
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
  // Half the file keeps the signature and header, so reading fails later, in the pixels; the
  // reason inside the brackets is left open.
  const std::vector<std::uint8_t> cut(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(bytes.size() / 2));
  EXPECT_NE(decode(cut, back).find("not a readable PNG file"), std::string::npos);

  Image wrong = random_image(4, 4, 2, 3);
  wrong.pixels[5] = 2;
  EXPECT_EQ(encode(wrong, bytes), "a pixel's colour is not in the palette");
  // Pixel 5 is still wrong, so the new message shows that the count is checked before the colours.
  wrong.pixels.pop_back();
  EXPECT_EQ(encode(wrong, bytes), "the picture's pixels do not fill its size");
}

TEST(Png, PackedRowsComeAsTheFilePacksThemEachToItsOwnPlace) {
  struct Case {
    std::vector<std::uint32_t> palette;
    int width;
    std::vector<std::uint32_t> pixels;  // two rows
    int bits;
    // The first pixel takes the highest bits: 0, 1, 2, 3 at 2 bits are 00 01 10 11, or 0x1B, and
    // the fifth pixel, 1, puts 01 at the top of the next byte, 0x40. The rest of that byte is the
    // six old bits.
    std::vector<std::uint8_t> packed;  // row 0, then row 1
  };
  // The bits past the last pixel of a row keep what was there (0xEE, of
  // which they are the low six bits 0x2E here).
  const Case cases[] = {
      {{0x000000, 0x55FFFF, 0xFF55FF, 0xFFFFFF}, 5, {0, 1, 2, 3, 1, 3, 3, 0, 0, 2}, 2,
       {0x1B, 0x40 | 0x2E, 0xF0, 0x80 | 0x2E}},
      {{0x000000, 0xFFFFFF}, 10, {1, 0, 1, 1, 0, 0, 0, 1, 1, 1, 0, 1, 0, 0, 0, 0, 0, 0, 0, 1}, 1,
       {0xB1, 0xC0 | 0x2E, 0x40, 0x40 | 0x2E}},
  };
  for (const Case& c : cases) {
    std::vector<std::uint8_t> bytes;
    ASSERT_EQ(encode(Image{c.width, 2, c.palette, c.pixels}, bytes), "");
    // Row 1 goes before row 0, each into a place wider than it: what lies
    // beyond a row stays as it was.
    std::vector<std::uint8_t> memory(8, 0xEE);
    // The order of the spans is the row order: row 0 goes to bytes 4 to 7, row 1 to bytes 0 to 3,
    // and each needs 2 of its 4.
    const std::span<std::uint8_t> places[] = {std::span(memory).subspan(4), std::span(memory).first(4)};
    ASSERT_EQ(decode_packed_rows(bytes, c.width, c.bits, places), "") << c.bits;
    const std::vector<std::uint8_t> expected{c.packed[2], c.packed[3], 0xEE, 0xEE, c.packed[0], c.packed[1], 0xEE, 0xEE};
    EXPECT_EQ(memory, expected) << c.bits;
  }
}

TEST(Png, PackedRowsOfAnotherPictureAreRefusedWithAReason) {
  std::vector<std::uint8_t> four_colours;
  ASSERT_EQ(encode(random_image(9, 3, 4, 5), four_colours), "");
  std::vector<std::uint8_t> true_colour;
  ASSERT_EQ(encode(random_image(9, 3, 0, 6), true_colour), "");
  // Takes off the 12 bytes of IEND and the last 8 of the pixel chunk, its CRC and 4 data bytes, so
  // the header still matches and the failure comes while reading.
  const std::vector<std::uint8_t> cut(four_colours.begin(), four_colours.end() - 20);
  struct Case {
    const std::vector<std::uint8_t>* file;
    int width, height, bits;
    std::size_t place;
    std::string reason;
  };
  const Case cases[] = {
      {&four_colours, 10, 3, 2, 3, "not the picture wanted: it is 9x3 with 2 bits a pixel, not 10x3 with 2"},
      {&four_colours, 9, 4, 2, 3, "not the picture wanted: it is 9x3 with 2 bits a pixel, not 9x4 with 2"},
      {&four_colours, 9, 3, 4, 5, "not the picture wanted: it is 9x3 with 2 bits a pixel, not 9x3 with 4"},
      {&four_colours, 9, 3, 2, 2, "not the picture wanted: a row of 3 bytes does not fit in 2"},
      {&true_colour, 9, 3, 8, 27, "not the picture wanted: it is no non-interlaced palette picture"},
      {&cut, 9, 3, 2, 3, "not a readable PNG file ("},
  };
  for (const Case& c : cases) {
    std::vector<std::uint8_t> memory(c.place * static_cast<std::size_t>(c.height), 0xEE);
    std::vector<std::span<std::uint8_t>> places;
    for (int y = 0; y < c.height; ++y)
      places.push_back(std::span(memory).subspan(c.place * static_cast<std::size_t>(y), c.place));
    const std::string reason = decode_packed_rows(*c.file, c.width, c.bits, places);
    // Compares the start alone, as the case of the cut file leaves libpng's words open.
    EXPECT_EQ(reason.substr(0, c.reason.size()), c.reason);
    // The cut file passes the layout checks, so rows may have been written before its error.
    if (c.file != &cut) {
      EXPECT_EQ(memory, std::vector<std::uint8_t>(memory.size(), 0xEE)) << c.reason << ": nothing written";
    }
  }
}

TEST(Png, FilesAreWrittenWholeAndErrorsNameThem) {
  test_support::TempDir dir;
  const Image image = random_image(20, 10, 4, 4);
  ASSERT_EQ(write_file(dir.path() / "a.png", image), "");
  Image back;
  ASSERT_EQ(read_file(dir.path() / "a.png", back), "");
  EXPECT_EQ(back.pixels, image.pixels);
  // The directory "no" was not made, so writing and reading both fail, and each message has to
  // hold the path.
  const auto missing = dir.path() / "no" / "b.png";
  EXPECT_NE(write_file(missing, image).find(missing.string()), std::string::npos);
  EXPECT_NE(read_file(missing, back).find(missing.string()), std::string::npos);
  dir.write("c.png", "plain text");
  EXPECT_EQ(read_file(dir.path() / "c.png", back),
            (dir.path() / "c.png").string() + " is not a readable PNG file (it does not start as one)");
}

}  // namespace
}  // namespace zub::png
