// The .cpr files the build makes decode to exactly their PNG sources.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "indexed_png.h"
#include "zub/picture/cpr.h"
#include "zub/picture/picture_buffer.h"

namespace {

// Decodes the .cpr file that goes with each PNG source and compares all 320 x 200 pixels. The walk
// starts from the sources, so a source without its .cpr fails, while a .cpr without a source goes
// unnoticed. A failed ASSERT ends the whole test, leaving the remaining pictures unchecked.
TEST(PictureFiles, EveryCprDecodesToItsSource) {
    const std::string sources = std::string(ZUB_ASSETS_DIR) + "/pictures";
    int checked = 0;
    for (const auto& entry : std::filesystem::directory_iterator(sources)) {
        if (entry.path().extension() != ".png") continue;
        const std::string name = entry.path().stem().string();
        zub::art::IndexedImage image;
        std::string error;
        ASSERT_TRUE(zub::art::read_indexed_png(entry.path().string(), image, error)) << error;
        const std::string cpr_path = std::string(ZUB_GAME_DIR) + "/" + name + ".cpr";
        std::ifstream in(cpr_path, std::ios::binary);
        ASSERT_TRUE(in) << cpr_path << " was not made by the build";
        const std::vector<std::uint8_t> stream((std::istreambuf_iterator<char>(in)), {});
        zub::picture::PictureBuffer buffer;
        const auto rows = zub::picture::make_row_offset_table();
        const auto result = zub::picture::cpr::UNCOMPRESS(stream, buffer.span(), rows);
        // 200 rows of 80 bytes, at four pixels a byte.
        EXPECT_EQ(result.count, 16000) << name;
        EXPECT_TRUE(result.stop == zub::picture::cpr::Stop::end_byte ||
                    result.stop == zub::picture::cpr::Stop::picture_full)
            << name << ": the stream is not a whole picture";
        for (int y = 0; y < 200; ++y) {
            for (int x = 0; x < 320; ++x) {
                // Rows are found through the offset table, the same one the decoder was given, and
                // not by y * 80.
                const std::uint8_t byte = buffer.span()[rows[static_cast<std::size_t>(y)] +
                                                        static_cast<std::size_t>(x / 4)];
                const int pixel = (byte >> (6 - 2 * (x % 4))) & 3;
                ASSERT_EQ(pixel, image.at(x, y)) << name << ".cpr at (" << x << "," << y << ")";
            }
        }
        ++checked;
    }
    // Without this count an empty source directory would pass, and an added or removed picture
    // would go unseen.
    EXPECT_EQ(checked, 11) << "pictures the launcher reads";
}

}  // namespace
