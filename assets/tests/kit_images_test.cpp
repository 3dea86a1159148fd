// The activity's image sources and the value list made from them.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "kit_images.h"
#include "zub/activity/image_values.h"

namespace {

using zub::art::IndexedImage;
using zub::art::kit::ImageKind;
using zub::art::kit::ImageSpec;
using zub::art::kit::image_list;

// Checks the image sources against the rules in check_image, and the compiled value list against
// the sources. The tests take each image's name, size and value count from image_list() and read
// its PNG through load. The list has no markers between images, so the value tests walk it with
// one running index and depend on both lists having the same order. The rule tests spoil a loaded
// copy in memory and look for the matching complaint, so the files on disk stay as they are.
const std::string kSourceDir = std::string(ZUB_ASSETS_DIR) + "/kit";

// A failed read is recorded but does not stop the caller, which goes on with whatever the image
// then holds. Tests that index by fixed sizes must therefore assert the size first.
IndexedImage load(const std::string& name) {
    IndexedImage image;
    std::string error;
    EXPECT_TRUE(zub::art::read_indexed_png(kSourceDir + "/" + name + ".png", image, error)) << error;
    return image;
}

// An unknown name throws, since there is no entry to refer to; a misspelt name in a test table
// thus fails that test.
const ImageSpec& spec_named(const std::string& name) {
    for (const auto& spec : image_list()) {
        if (spec.name == name) {
            return spec;
        }
    }
    throw std::runtime_error("no image " + name);
}

std::string joined(const std::vector<std::string>& lines) {
    std::string all;
    for (const auto& l : lines) {
        all += l + "\n";
    }
    return all;
}

TEST(GapzImageSources, EverySourceKeepsItsRules) {
    ASSERT_EQ(image_list().size(), 24U);
    for (const auto& spec : image_list()) {
        const IndexedImage image = load(spec.name);
        const auto faults = zub::art::kit::check_image(spec, image);
        EXPECT_TRUE(faults.empty()) << joined(faults);
    }
}

// RECOLOUR_BIG_DIGIT paints from a seed point, bounded by colour 0, at the
// digit's own y and at 5 rows less: from either point the fill must reach the
// whole digit and nothing else.
TEST(GapzImageSources, RepaintFromEitherSeedCoversExactlyTheDigit) {
    for (int d = 0; d <= 9; ++d) {
        const IndexedImage digit = load("big_digit_" + std::to_string(d));
        // The fill below works with 21 and 19 as plain numbers, so any other size has to stop the
        // test here.
        ASSERT_EQ(digit.width, 21);
        ASSERT_EQ(digit.height, 19);
        // Seeds are indexed by the digit itself, so digit 0 has entry 0, although the image list
        // puts 0 after 9.
        const auto seed = zub::art::kit::kRecolourSeeds[static_cast<std::size_t>(d)];
        for (int raise : {0, 5}) {
            // Each fill starts from a fresh copy; paint left by the first seed would hide what the
            // second one misses.
            std::vector<std::uint8_t> screen = digit.pixels;
            std::vector<std::pair<int, int>> todo{{seed.dx, seed.dy - raise}};
            while (!todo.empty()) {
                // The pair is copied out, because pop_back destroys the element it came from.
                const auto [x, y] = todo.back();
                todo.pop_back();
                // Neighbours are pushed unchecked, so this must come before the indexing: (21,4)
                // would give index 105, which is pixel (0,5).
                if (x < 0 || y < 0 || x >= 21 || y >= 19) {
                    continue;
                }
                auto& p = screen[static_cast<std::size_t>(y * 21 + x)];
                // Colour 0 bounds the fill. Colour 2 is already painted, and without that test
                // neighbours would push each other for ever.
                if (p == 0 || p == 2) {
                    continue;
                }
                p = 2;
                todo.insert(todo.end(), {{x + 1, y}, {x - 1, y}, {x, y + 1}, {x, y - 1}});
            }
            for (std::size_t i = 0; i < screen.size(); ++i) {
                // A part of the digit that the fill missed is still 3 here and fails.
                const std::uint8_t expected = digit.pixels[i] == 3 ? 2 : digit.pixels[i];
                ASSERT_EQ(screen[i], expected)
                    << "digit " << d << " filled from (" << seed.dx << "," << seed.dy - raise
                    << "): pixel (" << i % 21 << "," << i / 21 << ")";
            }
        }
    }
}

TEST(GapzImageValues, ListHoldsTheImagesInOrderWithTheirCounts) {
    const auto values = zub::activity::image_values();
    ASSERT_EQ(values.size(), 2068U);
    const std::vector<std::pair<std::string, int>> expected{
        {"pose_left_a", 281},   {"pose_right_a", 287},  {"pose_left_b", 300},
        {"pose_right_b", 300},  {"big_digit_1", 60},    {"big_digit_2", 60},
        {"big_digit_3", 60},    {"big_digit_4", 60},    {"big_digit_5", 60},
        {"big_digit_6", 60},    {"big_digit_7", 60},    {"big_digit_8", 60},
        {"big_digit_9", 60},    {"big_digit_0", 60},    {"small_digit_1", 30},
        {"small_digit_2", 30},  {"small_digit_3", 30},  {"small_digit_4", 30},
        {"small_digit_5", 30},  {"small_digit_6", 30},  {"small_digit_7", 30},
        {"small_digit_8", 30},  {"small_digit_9", 30},  {"small_digit_0", 30},
    };
    std::size_t at = 0;
    for (std::size_t k = 0; k < expected.size(); ++k) {
        EXPECT_EQ(image_list()[k].name, expected[k].first);
        EXPECT_EQ(image_list()[k].value_count, expected[k].second);
        // Entries 0 to 3 are the poses, 4 to 13 the big digits and 14 to 23 the small ones.
        const int height = k < 4 ? 51 : (k < 14 ? 19 : 14);
        EXPECT_EQ(values[at], height) << expected[k].first << " starts with its height";
        // The next image starts right after this one's values: the second pose at 281, the third
        // at 568, the first big digit at 1168 and the first small digit at 1768.
        at += static_cast<std::size_t>(expected[k].second);
    }
    EXPECT_EQ(at, values.size());
}

// Loads each image from the built-in values as the activity does (word 0 the
// width in bits, the values into words 1 onwards, pixel bytes from word 2 with
// the low byte first) and compares it with its source, pixel by pixel.  This
// also shows that the compiled list is up to date with the sources.
TEST(GapzImageValues, ValuesRebuildEverySourceImage) {
    const auto values = zub::activity::image_values();
    std::size_t at = 0;
    for (const auto& spec : image_list()) {
        const IndexedImage source = load(spec.name);
        // One word more than the values, for the width in word 0.
        std::vector<std::uint16_t> words(static_cast<std::size_t>(spec.value_count + 1), 0);
        words[0] = static_cast<std::uint16_t>(2 * spec.width);
        for (int i = 0; i < spec.value_count; ++i) {
            // The index runs on from image to image. The cast keeps the bits, so -1 becomes
            // 0xFFFF.
            words[static_cast<std::size_t>(i + 1)] = static_cast<std::uint16_t>(values[at++]);
        }
        // A wrong height means the walk is out of step, and the pixels after it would be misread.
        ASSERT_EQ(words[1], spec.height);
        std::vector<std::uint8_t> bytes;
        for (std::size_t w = 2; w < words.size(); ++w) {
            bytes.push_back(static_cast<std::uint8_t>(words[w] & 0xFF));
            bytes.push_back(static_cast<std::uint8_t>(words[w] >> 8));
        }
        // Four pixels to a byte, rounded up: a width of 21 gives (21 + 3) / 4 = 6 bytes a row.
        const int stride = (words[0] / 2 + 3) / 4;
        for (int y = 0; y < spec.height; ++y) {
            for (int x = 0; x < spec.width; ++x) {
                const std::size_t b = static_cast<std::size_t>(y * stride + x / 4);
                // The leftmost pixel is in the top two bits: x = 5 is in byte 1, shifted down by
                // 4. Pixels past the carried words count as 0, so the source must be blank there.
                const int pixel = b < bytes.size() ? (bytes[b] >> (6 - 2 * (x % 4))) & 3 : 0;
                ASSERT_EQ(pixel, source.at(x, y)) << spec.name << " at (" << x << "," << y << ")";
            }
        }
    }
}

// The breakages are plain function pointers, so their lambdas cannot capture anything.
struct Breakage {
    const char* image;
    const char* what;
    void (*apply)(IndexedImage&);
    const char* message;  // part of the expected complaint
};

// There is no range check; x and y must lie inside the image.
void set(IndexedImage& image, int x, int y, std::uint8_t c) {
    image.pixels[static_cast<std::size_t>(y * image.width + x)] = c;
}

TEST(GapzImageRules, RefusesASourceThatBreaksARule) {
    const Breakage cases[] = {
        {"big_digit_7", "seed point off the stroke",
         [](IndexedImage& i) { set(i, 14, 8, 0); }, "repaint point (14,8)"},
        {"big_digit_9", "raised seed point off the stroke",
         [](IndexedImage& i) { set(i, 8, 3, 0); }, "repaint point (8,3)"},
        {"big_digit_1", "stroke cut in two",
         [](IndexedImage& i) { for (int x = 0; x < 21; ++x) set(i, x, 13, 0); }, "separate pieces"},
        {"big_digit_0", "a stray dot",
         [](IndexedImage& i) { set(i, 0, 0, 3); }, "separate pieces"},
        {"big_digit_2", "a second colour",
         [](IndexedImage& i) { set(i, 7, 10, 2); }, "may not use"},
        {"pose_left_a", "a pixel the list does not carry",
         [](IndexedImage& i) { set(i, 33, 46, 2); }, "must be blank"},
        {"pose_right_b", "the last row used",
         [](IndexedImage& i) { set(i, 10, 50, 3); }, "must be blank"},
        {"pose_left_b", "green on a pose",
         [](IndexedImage& i) { set(i, 20, 20, 1); }, "may not use"},
        {"small_digit_4", "brown on a small digit",
         [](IndexedImage& i) { set(i, 6, 6, 3); }, "may not use"},
        {"small_digit_8", "empty",
         [](IndexedImage& i) { std::fill(i.pixels.begin(), i.pixels.end(), 0); }, "empty"},
        {"big_digit_5", "one column short",
         [](IndexedImage& i) {
             // Rebuilt row by row, because lowering the width alone would shift every row after
             // the first.
             IndexedImage narrow;
             narrow.width = 20;
             narrow.height = 19;
             narrow.palette = i.palette;
             for (int y = 0; y < 19; ++y)
                 for (int x = 0; x < 20; ++x) narrow.pixels.push_back(i.at(x, y));
             i = narrow;
         },
         "must be 21x19"},
        {"big_digit_3", "palette not the CGA colours",
         [](IndexedImage& i) { i.palette[3] = {0xFF, 0xFF, 0x55}; }, "palette entry 3"},
        {"small_digit_1", "palette index above 3",
         [](IndexedImage& i) { set(i, 0, 0, 4); }, "index 4"},
    };
    for (const auto& c : cases) {
        IndexedImage image = load(c.image);
        // The untouched source must pass first, or the complaint might not come from the breakage.
        ASSERT_TRUE(zub::art::kit::check_image(spec_named(c.image), image).empty()) << c.image;
        c.apply(image);
        const auto faults = zub::art::kit::check_image(spec_named(c.image), image);
        ASSERT_FALSE(faults.empty()) << c.image << ": " << c.what << " was accepted";
        // One breakage may bring several complaints, so the text is sought in all of them
        // together.
        EXPECT_NE(joined(faults).find(c.message), std::string::npos)
            << c.image << ": " << c.what << "\n" << joined(faults);
    }
}

TEST(GapzImageRules, MissingSourcesGiveNoValues) {
    std::vector<std::string> errors;
    const auto values = zub::art::kit::build_value_list(kSourceDir + "/no-such-directory", errors);
    EXPECT_TRUE(values.empty());
    // One error for each image: the build does not stop at the first missing file.
    EXPECT_EQ(errors.size(), 24U);
}

}  // namespace
