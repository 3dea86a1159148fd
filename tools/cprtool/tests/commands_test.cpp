// cprtool: which PNGs it takes, how it says no, and that its files are the
// library's encoding of the picture.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "png_io.h"
#include "zub/picture/cpr.h"
#include "zub/png/png.h"
#include "zub/testing/process.h"
#include "zub/testing/temp_dir.h"

namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<std::uint8_t>;

// Every test gets its own temporary directory. The helpers write source PNGs there and run the
// built program on them, while some checks call read_png directly.
class CprtoolTest : public ::testing::Test {
 protected:
  // An RGB PNG of the given size, every pixel from `colour(x, y)`.
  std::string rgb_png(const std::string& name, int w, int h, const std::function<std::uint32_t(int, int)>& colour) {
    // The empty palette is what makes this an RGB picture: its pixels are colours, not indices.
    zub::png::Image image{w, h, {}, {}};
    for (int y = 0; y < h; ++y) {
      for (int x = 0; x < w; ++x) image.pixels.push_back(colour(x, y));
    }
    const std::string path = (dir_.path() / name).string();
    // EXPECT is used because the ASSERT macros can't stand in a function that returns a value.
    EXPECT_EQ(zub::png::write_file(path, image), "");
    return path;
  }

  // An indexed PNG with the given palette and indices.
  std::string indexed_png(const std::string& name, const std::vector<std::uint32_t>& palette,
                          const std::function<std::uint8_t(int, int)>& index) {
    // With a palette present the pixels are indices into it. The size is fixed, since these
    // pictures test colours only.
    zub::png::Image image{320, 200, palette, {}};
    for (int y = 0; y < 200; ++y) {
      for (int x = 0; x < 320; ++x) image.pixels.push_back(index(x, y));
    }
    const std::string path = (dir_.path() / name).string();
    EXPECT_EQ(zub::png::write_file(path, image), "");
    return path;
  }

  // Runs cprtool; the exit status and what it wrote on standard error.
  std::pair<int, std::string> cprtool(const std::string& args) {
    // CPRTOOL is the program to run, defined outside this source. The arguments are one string
    // that the shell splits at spaces.
    const auto run = zub::test_support::run_shell(dir_.path(), std::string(CPRTOOL) + " " + args);
    return {run.status, run.err};
  }

  // A file that doesn't exist reads as no bytes, so a comparison with the expected contents fails
  // in the ordinary way.
  Bytes read(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  }

  zub::test_support::TempDir dir_;
};

// A test picture in palette 0 colours: colour number (x / 8 + y / 5) mod 4.
int pattern(int x, int y) { return (x / 8 + y / 5 + (x * y) % 7 / 6) % 4; }

TEST_F(CprtoolTest, ReadsExactPaletteColoursAndIndices) {
  cprtool::Image image;
  // Direct colours must come back as the very numbers they were made from, at every pixel.
  const auto rgb = rgb_png("rgb.png", 320, 200, [](int x, int y) { return cprtool::kPalette0[pattern(x, y)]; });
  ASSERT_EQ(cprtool::read_png(rgb, image), "");
  for (int y = 0; y < 200; ++y) {
    for (int x = 0; x < 320; ++x) ASSERT_EQ(image.colours[static_cast<std::size_t>(y * 320 + x)], pattern(x, y));
  }
  // Indices 0-3 under a palette of other colours: read by index.
  const auto grey = indexed_png("grey.png", {0x000000, 0x555555, 0xAAAAAA, 0xFFFFFF},
                                [](int x, int y) { return static_cast<std::uint8_t>(pattern(x, y)); });
  ASSERT_EQ(cprtool::read_png(grey, image), "");
  // One pixel is enough to tell the two ways of reading apart: pattern(8, 5) is 1 + 1 + 0 = 2, and
  // under this palette index 2 is a grey that palette 0 lacks, so reading by colour would be
  // refused.
  EXPECT_EQ(image.colours[5 * 320 + 8], pattern(8, 5));
  // The palette 0 colours in another order: read by colour.
  const auto shuffled = indexed_png("shuffled.png", {0xAA5500, 0x000000, 0xAA0000, 0x00AA00},
                                    [](int x, int y) { return static_cast<std::uint8_t>(pattern(x, y)); });
  ASSERT_EQ(cprtool::read_png(shuffled, image), "");
  // What each index means under the shuffled palette: index 0 is brown, colour 3; index 1 is
  // black, colour 0; index 2 is red, colour 2; index 3 is green, colour 1.
  const int by_colour[4] = {3, 0, 2, 1};
  // Steps of 7 and 3 sample the picture, yet still meet all four colours.
  for (int y = 0; y < 200; y += 7) {
    for (int x = 0; x < 320; x += 3) ASSERT_EQ(image.colours[static_cast<std::size_t>(y * 320 + x)], by_colour[pattern(x, y)]);
  }
}

TEST_F(CprtoolTest, RefusesWrongSizesAndColoursClearly) {
  struct Case {
    const char* what;
    std::string png;
    std::string message;
  };
  // Building the list also writes the pictures, so every source is in place before the first run.
  // Each message is only a part of the expected text, since the program puts its name and the path
  // in front.
  const std::vector<Case> cases = {
      {"size", rgb_png("small.png", 320, 199, [](int, int) { return 0u; }), "small.png is 320x199 pixels; a picture must be 320x200"},
      {"colour", rgb_png("bright.png", 320, 200, [](int x, int y) { return x == 17 && y == 3 ? 0x55FF55u : 0u; }),
       "bright.png: pixel (17, 3) has colour #55FF55, which is not in CGA palette 0"},
      {"index", indexed_png("index.png", {0, 0x111111, 0x222222, 0x333333, 0x444444, 0x555555},
                            [](int x, int y) { return static_cast<std::uint8_t>(x == 2 && y == 1 ? 5 : 1); }),
       "index.png: pixel (2, 1) has palette index 5; only indices 0-3 are allowed"},
      {"not a PNG", [&] {
         // The temporary stream is closed at the end of this statement, so the text is on disk
         // before the path is handed on.
         std::ofstream(dir_.path() / "text.png") << "hello";
         return (dir_.path() / "text.png").string();
       }(),
       "text.png is not a readable PNG file"},
      {"missing", (dir_.path() / "none.png").string(), "cannot open"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const auto [status, err] = cprtool("encode " + c.png + " " + (dir_.path() / "out.cpr").string());
    EXPECT_EQ(status, 1);
    EXPECT_NE(err.find(c.message), std::string::npos) << err;
    // encode reads and checks the PNG before it opens the output, so a refusal must leave no file.
    // All cases share this output name, so one stray file would make the later cases fail too.
    EXPECT_FALSE(fs::exists(dir_.path() / "out.cpr"));
  }
  // A missing path and an unknown command are usage errors, with status 2 instead of 1.
  EXPECT_EQ(cprtool("encode").first, 2);
  EXPECT_EQ(cprtool("frobnicate a b").first, 2);
}

TEST_F(CprtoolTest, EncodeDecodeAndInfoAgree) {
  const auto png = rgb_png("art.png", 320, 200, [](int x, int y) { return cprtool::kPalette0[pattern(x, y)]; });
  const fs::path cpr = dir_.path() / "art.cpr";
  ASSERT_EQ(cprtool("encode " + png + " " + cpr.string()).first, 0);

  // The file is the library's COMPRESS of the picture.
  zub::picture::PictureBuffer picture;
  // Packs the same pattern by hand, four pixels a byte, so the expected bytes don't depend on the
  // program under test.
  for (int y = 0; y < 200; ++y) {
    for (int x = 0; x < 320; ++x) {
      picture.span()[zub::picture::row_offset(y) + static_cast<std::size_t>(x / 4)] |=
          static_cast<std::uint8_t>(pattern(x, y) << (6 - 2 * (x % 4)));
    }
  }
  Bytes expected;
  // The length 15 is what encode uses when --longest isn't given; another value could give
  // different bytes.
  zub::picture::cpr::COMPRESS(picture, expected, 15, zub::picture::make_row_offset_table());
  EXPECT_EQ(read(cpr), expected);

  // Back to PNG, and again to the same file; the same through a raw picture.
  const fs::path back = dir_.path() / "back.png";
  ASSERT_EQ(cprtool("decode " + cpr.string() + " " + back.string()).first, 0);
  // Packing is deterministic, so a decoded picture that lost nothing must encode to the same bytes
  // again.
  ASSERT_EQ(cprtool("encode " + back.string() + " " + (dir_.path() / "again.cpr").string()).first, 0);
  EXPECT_EQ(read(dir_.path() / "again.cpr"), expected);
  ASSERT_EQ(cprtool("encode --raw " + png + " " + (dir_.path() / "art.pic").string()).first, 0);
  const Bytes raw = read(dir_.path() / "art.pic");
  // 7 header bytes and 16384 image bytes.
  ASSERT_EQ(raw.size(), 16391u);
  // Only the part after the header is compared with the picture.
  EXPECT_TRUE(std::equal(raw.begin() + 7, raw.end(), picture.span().begin()));
  // The raw route overwrites both back.png and again.cpr, so the last comparison is about this
  // route and not the earlier one.
  ASSERT_EQ(cprtool("decode " + (dir_.path() / "art.pic").string() + " " + back.string()).first, 0);
  ASSERT_EQ(cprtool("encode " + back.string() + " " + (dir_.path() / "again.cpr").string()).first, 0);
  EXPECT_EQ(read(dir_.path() / "again.cpr"), expected);

  // Status 0 needs both files to be sound, so this covers the stream and the raw form in one run.
  EXPECT_EQ(cprtool("info " + cpr.string() + " " + (dir_.path() / "art.pic").string()).first, 0);
  // The length is passed explicitly so that the string holds exactly four bytes. The last has its
  // top three bits set, the kind that info labels invalid (111), and so few bytes can't fill the
  // picture, so info must return 1.
  std::ofstream(dir_.path() / "bad.cpr", std::ios::binary) << std::string("\xC2\x01\x02\xE0", 4);
  EXPECT_EQ(cprtool("info " + (dir_.path() / "bad.cpr").string()).first, 1);
}

}  // namespace
