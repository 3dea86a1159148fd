// Blokkit's block sources and the value list made from them.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "block_images.h"
#include "zub/blokkit/block_values.h"

namespace {

using zub::art::IndexedImage;
using zub::art::blokkit::block_list;
using zub::art::blokkit::check_block;
using zub::art::blokkit::kCell;

const std::string kSourceDir = std::string(ZUB_ASSETS_DIR) + "/blokkit";

IndexedImage load(const std::string& name) {
    IndexedImage image;
    std::string error;
    EXPECT_TRUE(zub::art::read_indexed_png(kSourceDir + "/" + name + ".png", image, error)) << error;
    return image;
}

std::string joined(const std::vector<std::string>& lines) {
    std::string all;
    for (const auto& l : lines) {
        all += l + "\n";
    }
    return all;
}

void set(IndexedImage& image, int x, int y, std::uint8_t c) {
    image.pixels[static_cast<std::size_t>(y * image.width + x)] = c;
}

TEST(BlokkitBlockSources, EverySourceKeepsItsRules) {
    ASSERT_EQ(block_list().size(), 3U);
    const IndexedImage unit = load("unit_cube");
    for (const auto& entry : block_list()) {
        const auto faults = check_block(entry, load(entry.name), unit);
        EXPECT_TRUE(faults.empty()) << joined(faults);
    }
}

// Ten units put one frame line over the next (as the animation closes them
// up) look like the rod everywhere but on the grooves, and ten rods side by
// side like the flat: the join changes only the lines between the cells.
TEST(BlokkitBlockSources, JoinedBlocksDifferFromTheirPartsOnlyOnTheGrooves) {
    const IndexedImage unit = load("unit_cube");
    const IndexedImage rod = load("ten_rod");
    const IndexedImage flat = load("hundred_flat");
    const auto compare = [](const IndexedImage& joined_block, const IndexedImage& part, int across,
                            int down) {
        int grooves = 0;
        for (int y = 0; y < joined_block.height; ++y) {
            for (int x = 0; x < joined_block.width; ++x) {
                // The part that covers (x, y) last, drawn left to right and
                // top to bottom, and where in it the pixel lies.
                const int px = across > 1 ? std::min(x / kCell, 9) : 0;
                const int py = down > 1 ? std::min(y / kCell, 9) : 0;
                const std::uint8_t stacked = part.at(x - kCell * px, y - kCell * py);
                const bool edge = x == 0 || y == 0 || x == joined_block.width - 1 ||
                                  y == joined_block.height - 1;
                const bool groove = !edge && ((across > 1 && x % kCell == 0) || (down > 1 && y % kCell == 0));
                if (groove) {
                    ++grooves;
                    EXPECT_NE(joined_block.at(x, y), stacked) << "groove at (" << x << "," << y << ")";
                } else {
                    EXPECT_EQ(joined_block.at(x, y), stacked) << "(" << x << "," << y << ")";
                }
            }
        }
        return grooves;
    };
    EXPECT_EQ(compare(rod, unit, 1, 10), 9 * (kCell - 1));
    EXPECT_EQ(compare(flat, rod, 10, 1), 9 * (10 * kCell - 1));
}

// Loads each block from the built-in values as the activity does (word 0 the
// width in bits, the values into words 1 onwards, pixel bytes from word 2 with
// the low byte first) and compares it with its source, pixel by pixel.  This
// also shows that the compiled list is up to date with the sources.
TEST(BlokkitBlockValues, ValuesRebuildEverySourceImage) {
    const auto values = zub::blokkit::block_values();
    ASSERT_EQ(values.size(), static_cast<std::size_t>(zub::art::blokkit::kTotalBlockValues));
    std::size_t at = 0;
    for (const auto& entry : block_list()) {
        const IndexedImage source = load(entry.name);
        std::vector<std::uint16_t> words(static_cast<std::size_t>(entry.value_count + 1), 0);
        words[0] = static_cast<std::uint16_t>(2 * entry.width);
        for (int i = 0; i < entry.value_count; ++i) {
            words[static_cast<std::size_t>(i + 1)] = static_cast<std::uint16_t>(values[at++]);
        }
        ASSERT_EQ(words[1], entry.height);
        std::vector<std::uint8_t> bytes;
        for (std::size_t w = 2; w < words.size(); ++w) {
            bytes.push_back(static_cast<std::uint8_t>(words[w] & 0xFF));
            bytes.push_back(static_cast<std::uint8_t>(words[w] >> 8));
        }
        const int stride = (entry.width + 3) / 4;
        ASSERT_GE(bytes.size(), static_cast<std::size_t>(stride * entry.height)) << entry.name;
        for (int y = 0; y < entry.height; ++y) {
            for (int x = 0; x < entry.width; ++x) {
                const std::size_t b = static_cast<std::size_t>(y * stride + x / 4);
                ASSERT_EQ((bytes[b] >> (6 - 2 * (x % 4))) & 3, source.at(x, y))
                    << entry.name << " at (" << x << "," << y << ")";
            }
        }
    }
    EXPECT_EQ(at, values.size());
}

TEST(BlokkitBlockRules, RefusesASourceThatBreaksARule) {
    struct Breakage {
        const char* image;
        const char* what;
        void (*apply)(IndexedImage&);
        const char* message;  // part of the expected complaint
    };
    const Breakage cases[] = {
        {"unit_cube", "a black pixel", [](IndexedImage& i) { set(i, 2, 2, 0); }, "is black"},
        {"ten_rod", "a gap in the frame", [](IndexedImage& i) { set(i, 0, 30, 1); }, "frame"},
        {"hundred_flat", "a cell unlike the unit",
         [](IndexedImage& i) { set(i, 32, 32, 2); }, "unit's face"},
        {"ten_rod", "brown grooves",
         [](IndexedImage& i) {
             for (int k = 1; k < 10; ++k)
                 for (int x = 1; x < kCell; ++x) set(i, x, kCell * k, 3);
         },
         "join of the units would not show"},
        {"hundred_flat", "a groove of another colour",
         [](IndexedImage& i) { set(i, 15, 32, 1); }, "one colour"},
        {"ten_rod", "one row short",
         [](IndexedImage& i) {
             i.height -= 1;
             i.pixels.resize(static_cast<std::size_t>(i.width * i.height));
         },
         "must be 6x51"},
        {"unit_cube", "palette not the CGA colours",
         [](IndexedImage& i) { i.palette[1] = {0x55, 0xFF, 0x55}; }, "palette entry 1"},
    };
    const IndexedImage unit = load("unit_cube");
    for (const auto& c : cases) {
        const auto& entry = *std::find_if(block_list().begin(), block_list().end(),
                                         [&](const auto& s) { return s.name == c.image; });
        IndexedImage image = load(c.image);
        ASSERT_TRUE(check_block(entry, image, unit).empty()) << c.image;
        c.apply(image);
        const auto faults = check_block(entry, image, unit);
        ASSERT_FALSE(faults.empty()) << c.image << ": " << c.what << " was accepted";
        EXPECT_NE(joined(faults).find(c.message), std::string::npos)
            << c.image << ": " << c.what << "\n" << joined(faults);
    }
}

TEST(BlokkitBlockRules, MissingSourcesGiveNoValues) {
    std::vector<std::string> errors;
    const auto values = zub::art::blokkit::build_block_values(kSourceDir + "/no-such-directory", errors);
    EXPECT_TRUE(values.empty());
    EXPECT_EQ(errors.size(), 3U);
}

}  // namespace
