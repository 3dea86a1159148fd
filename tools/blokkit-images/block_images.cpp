/*
 * Checks the block pictures against the drawing rules and packs them into one list of 16-bit
 * values. build_block_values drives the work: it reads every source named by block_list, then
 * checks and packs them in that order. The first image serves as the reference face for all of
 * them, so the unit cube must stay at the head of the list. Faults gather in the caller's vector,
 * and values come back only when the call has added none.
 */
#include "block_images.h"

#include "kit_images.h"

namespace zub::art::blokkit {

namespace {

// The extra pixel in each direction is the closing line. The value count is one for the height
// plus the image bytes in pairs, rounded up. The ten rod is 6 x 51 pixels at 2 bytes a row, 102
// bytes, so 1 + 51 = 52 values; the flat's 663 bytes give 1 + 332 = 333.
BlockSpec spec(std::string name, int across, int down) {
    const int width = across * kCell + 1;
    const int height = down * kCell + 1;
    const int bytes = kit::row_bytes(width) * height;
    return {std::move(name), across, down, width, height, 1 + (bytes + 1) / 2};
}

std::vector<BlockSpec> make_list() {
    return {spec("unit_cube", 1, 1), spec("ten_rod", 1, 10), spec("hundred_flat", 10, 10)};
}

std::string at(int x, int y) { return "(" + std::to_string(x) + "," + std::to_string(y) + ")"; }

bool on_frame(const BlockSpec& spec, int x, int y) {
    return x == 0 || y == 0 || x == spec.width - 1 || y == spec.height - 1;
}

// Lines at multiples of kCell that aren't part of the frame. In the flat these are 5, 10 and so on
// to 45 in both directions; the unit cube has none, since 0 and 5 are both its frame.
bool on_groove(const BlockSpec& spec, int x, int y) {
    return !on_frame(spec, x, y) && (x % kCell == 0 || y % kCell == 0);
}

}  // namespace

// The list is built on the first call and kept, so the returned reference stays valid for the rest
// of the program.
const std::vector<BlockSpec>& block_list() {
    static const std::vector<BlockSpec> list = make_list();
    return list;
}

std::vector<std::string> check_block(const BlockSpec& spec, const IndexedImage& image,
                                     const IndexedImage& unit) {
    std::vector<std::string> faults;
    const std::string where = spec.name + ".png: ";
    // A wrong size ends the check at once, because the pixel rules below take their coordinates
    // from the spec.
    if (image.width != spec.width || image.height != spec.height) {
        faults.push_back(where + "must be " + std::to_string(spec.width) + "x" +
                         std::to_string(spec.height) + " pixels (" +
                         std::to_string(spec.cells_across) + "x" + std::to_string(spec.cells_down) +
                         " cells of " + std::to_string(kCell) + " pixels and a closing line), is " +
                         std::to_string(image.width) + "x" + std::to_string(image.height));
        return faults;
    }
    if (const std::string bad = check_cga_colours(image); !bad.empty()) {
        faults.push_back(where + bad);
        return faults;
    }
    // Reports only the first pixel, row by row, that breaks a rule, so a badly drawn area gives
    // one message per rule rather than hundreds.
    const auto first = [&](auto&& broken, const std::string& rule) {
        for (int y = 0; y < image.height; ++y) {
            for (int x = 0; x < image.width; ++x) {
                if (broken(x, y)) {
                    faults.push_back(where + "pixel " + at(x, y) + " " + rule);
                    return;
                }
            }
        }
    };
    first([&](int x, int y) { return image.at(x, y) == 0; },
          "is black; a block is solid, since it is put over its neighbours");
    first([&](int x, int y) { return on_frame(spec, x, y) && image.at(x, y) != kFrameColour; },
          "is on the frame, which must be brown all round");
    // The unit's own faults are reported by its own check, but here its size decides whether the
    // lookups below stay inside it.
    const bool unit_fits = unit.width == kCell + 1 && unit.height == kCell + 1;
    if (!unit_fits) {
        faults.push_back(where + "cannot compare its cells with unit_cube.png, which is not " +
                         std::to_string(kCell + 1) + "x" + std::to_string(kCell + 1));
    } else {
        // The remainders fold every cell onto the unit: pixel (12,7) is compared with the unit's
        // (2,2).
        first(
            [&](int x, int y) {
                return !on_frame(spec, x, y) && !on_groove(spec, x, y) &&
                       image.at(x, y) != unit.at(x % kCell, y % kCell);
            },
            "differs from the unit's face: every cell must show it");
    }
    if (spec.cells_across * spec.cells_down > 1) {
        // Picks one groove pixel as the colour that the others must match. A block several cells
        // wide has a vertical groove at (5,1); the rod is one cell wide, so its first groove is
        // the horizontal one at (1,5).
        const int groove_x = spec.cells_across > 1 ? kCell : 1;
        const int groove_y = spec.cells_across > 1 ? 1 : kCell;
        const std::uint8_t groove = image.at(groove_x, groove_y);
        if (groove == kFrameColour) {
            faults.push_back(where + "the grooves between the cells are brown like the frame: the "
                                     "join of the units would not show");
        }
        first([&](int x, int y) { return on_groove(spec, x, y) && image.at(x, y) != groove; },
              "is on a groove between cells, which must all be one colour");
    }
    return faults;
}

std::vector<std::int16_t> block_values(const BlockSpec& spec, const IndexedImage& image) {
    const auto packed = kit::pack_pixels(image);
    std::vector<std::int16_t> values;
    values.push_back(static_cast<std::int16_t>(spec.height));
    // The loop runs to the spec's count, not to the end of the packed bytes, and fills what is
    // lacking with zero. The flat has an odd 663 bytes, so the high half of its last word is zero.
    // The bytes 34h, 12h make 1234h, and FFh, FFh make -1.
    for (std::size_t lo = 0; static_cast<int>(values.size()) < spec.value_count; lo += 2) {
        const unsigned low = lo < packed.size() ? packed[lo] : 0U;
        const unsigned high = lo + 1 < packed.size() ? packed[lo + 1] : 0U;
        values.push_back(static_cast<std::int16_t>(static_cast<std::uint16_t>(low | (high << 8))));
    }
    return values;
}

std::vector<std::int16_t> build_block_values(const std::string& directory,
                                             std::vector<std::string>& errors) {
    std::vector<IndexedImage> images;
    // The caller's vector may already hold messages, so failure is judged by growth and not by
    // whether it is empty.
    const std::size_t errors_before = errors.size();
    for (const BlockSpec& spec : block_list()) {
        IndexedImage image;
        std::string error;
        // A failed read doesn't end the loop, so all unreadable sources are named in one run.
        if (!read_indexed_png(directory + "/" + spec.name + ".png", image, error)) {
            errors.push_back(error);
        }
        images.push_back(std::move(image));
    }
    if (errors.size() != errors_before) {
        return {};
    }
    std::vector<std::int16_t> all;
    for (std::size_t i = 0; i < block_list().size(); ++i) {
        auto faults = check_block(block_list()[i], images[i], images[0]);
        errors.insert(errors.end(), faults.begin(), faults.end());
        // Values are packed even for a block with faults; the test after the loop then discards
        // the whole list.
        const auto values = block_values(block_list()[i], images[i]);
        all.insert(all.end(), values.begin(), values.end());
    }
    if (errors.size() != errors_before) {
        return {};
    }
    return all;
}

}  // namespace zub::art::blokkit
