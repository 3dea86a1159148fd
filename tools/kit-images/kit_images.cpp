/*
 * Turns a fixed table of image specs and their PNG sources into one flat run of 16-bit values. For
 * each spec in table order, build_value_list reads the source, has check_image test it, and
 * appends what list_values makes of it. Checking and output both go through pack_pixels, so the
 * bytes tested for blankness are the bytes that get cut off. A single fault in one source empties
 * the whole result, but the remaining sources are still examined.
 */
#include "kit_images.h"

#include <cstddef>

namespace zub::art::kit {

namespace {

// Valid for colours 0 to 7 only: bit 8 and above would be lost in the cast to a byte.
constexpr std::uint8_t colour_bit(int c) { return static_cast<std::uint8_t>(1U << c); }

std::vector<ImageSpec> make_list() {
    std::vector<ImageSpec> list;
    const std::uint8_t pose_colours = colour_bit(0) | colour_bit(2) | colour_bit(3);
    // A pose packs to 12 bytes x 51 rows = 612 bytes, or 306 words, and 307 values with its
    // height. The smaller counts here therefore cut off the lowest rows, at a different point for
    // different poses.
    list.push_back({"pose_left_a", ImageKind::pose, 46, 51, 281, pose_colours});
    list.push_back({"pose_right_a", ImageKind::pose, 46, 51, 287, pose_colours});
    list.push_back({"pose_left_b", ImageKind::pose, 46, 51, 300, pose_colours});
    list.push_back({"pose_right_b", ImageKind::pose, 46, 51, 300, pose_colours});
    constexpr std::array<int, 10> order{1, 2, 3, 4, 5, 6, 7, 8, 9, 0};
    for (int d : order) {
        // 6 bytes x 19 rows make 57 words, 58 values with the height, so a count of 60 adds two
        // zero words.
        list.push_back({"big_digit_" + std::to_string(d), ImageKind::big_digit, 21, 19, 60,
                        static_cast<std::uint8_t>(colour_bit(0) | colour_bit(3))});
    }
    for (int d : order) {
        // 4 bytes x 14 rows make 28 words, 29 values with the height, so one zero word is added.
        list.push_back({"small_digit_" + std::to_string(d), ImageKind::small_digit, 14, 14, 30,
                        static_cast<std::uint8_t>(colour_bit(0) | colour_bit(1))});
    }
    return list;
}

bool inside(const IndexedImage& image, int x, int y) {
    return x >= 0 && y >= 0 && x < image.width && y < image.height;
}

}  // namespace

const std::vector<ImageSpec>& image_list() {
    // Built at the first call and kept until the program ends, so callers may hold references to
    // the specs or views of their names.
    static const std::vector<ImageSpec> list = make_list();
    return list;
}

// Meaningful only for names that end in a digit, as "big_digit_7" gives 7; a pose name ends in a
// letter.
int digit_of(const ImageSpec& spec) { return spec.name.back() - '0'; }

int row_bytes(int width) { return (width + 3) / 4; }

std::vector<std::uint8_t> pack_pixels(const IndexedImage& image) {
    const int stride = row_bytes(image.width);
    std::vector<std::uint8_t> bytes(static_cast<std::size_t>(stride * image.height), 0);
    for (int y = 0; y < image.height; ++y) {
        for (int x = 0; x < image.width; ++x) {
            // The shifts run 6, 4, 2, 0 across a byte, so pixels 1, 2, 3, 0 pack to 0x6C. Unused
            // pairs at the end of a row stay zero.
            const auto shift = static_cast<unsigned>(6 - 2 * (x % 4));
            auto& b = bytes[static_cast<std::size_t>(y * stride + x / 4)];
            b = static_cast<std::uint8_t>(b | ((image.at(x, y) & 3U) << shift));
        }
    }
    return bytes;
}

int connected_groups(const IndexedImage& image, std::uint8_t colour) {
    std::vector<bool> seen(image.pixels.size(), false);
    const auto index = [&](int x, int y) {
        return static_cast<std::size_t>(y) * static_cast<std::size_t>(image.width) +
               static_cast<std::size_t>(x);
    };
    int groups = 0;
    std::vector<std::pair<int, int>> stack;
    for (int y = 0; y < image.height; ++y) {
        for (int x = 0; x < image.width; ++x) {
            if (seen[index(x, y)] || image.at(x, y) != colour) {
                continue;
            }
            ++groups;
            stack.emplace_back(x, y);
            // Marked when pushed, not when popped, so a pixel with several neighbours in the group
            // goes on the stack only once.
            seen[index(x, y)] = true;
            while (!stack.empty()) {
                const auto [px, py] = stack.back();
                stack.pop_back();
                constexpr std::array<std::pair<int, int>, 4> steps{{{1, 0}, {-1, 0}, {0, 1}, {0, -1}}};
                for (const auto& [sx, sy] : steps) {
                    const int nx = px + sx;
                    const int ny = py + sy;
                    // The bounds test must stay first: a negative coordinate would turn into a
                    // huge index in the lookups after it.
                    if (inside(image, nx, ny) && !seen[index(nx, ny)] &&
                        image.at(nx, ny) == colour) {
                        seen[index(nx, ny)] = true;
                        stack.emplace_back(nx, ny);
                    }
                }
            }
        }
    }
    return groups;
}

std::vector<std::string> check_image(const ImageSpec& spec, const IndexedImage& image) {
    std::vector<std::string> faults;
    const std::string where = spec.name + ".png: ";
    if (image.width != spec.width || image.height != spec.height) {
        faults.push_back(where + "must be " + std::to_string(spec.width) + "x" +
                         std::to_string(spec.height) + " pixels, is " +
                         std::to_string(image.width) + "x" + std::to_string(image.height));
        // Everything below relies on the spec's size, such as the seed points read at fixed
        // places, so no other rule is tested on a wrong-sized image.
        return faults;
    }
    if (const std::string bad = check_cga_colours(image); !bad.empty()) {
        faults.push_back(where + bad);
    }
    for (int y = 0; y < image.height; ++y) {
        for (int x = 0; x < image.width; ++x) {
            const int c = image.at(x, y);
            // A colour above 7 has no bit in the mask; the palette check above already refuses an
            // image that uses one.
            if (c < 8 && (spec.colours & colour_bit(c)) == 0) {
                faults.push_back(where + "pixel (" + std::to_string(x) + "," +
                                 std::to_string(y) + ") has colour " + std::to_string(c) +
                                 ", which this image may not use");
                y = image.height;  // one message is enough
                break;
            }
        }
    }
    // The list holds the height and then value_count - 1 words of pixels;
    // pixels after them never reach the activity, so they must be blank.
    const auto packed = pack_pixels(image);
    // One value is the height and each other value carries two bytes: 281 values carry 560 bytes.
    const std::size_t carried = static_cast<std::size_t>(2 * (spec.value_count - 1));
    for (std::size_t i = carried; i < packed.size(); ++i) {
        if (packed[i] != 0) {
            const int stride = row_bytes(image.width);
            const int y = static_cast<int>(i) / stride;
            // Turns the byte offset back into the first of its four pixels: in a pose, byte 560 is
            // row 46, byte 8 of 12, so (32,46).
            const int x = 4 * (static_cast<int>(i) % stride);
            faults.push_back(where + "pixels from (" + std::to_string(x) + "," + std::to_string(y) +
                             ") onwards must be blank: the built-in list carries only the first " +
                             std::to_string(carried) + " bytes of this image");
            break;
        }
    }
    if (spec.kind != ImageKind::pose) {
        // Big digits are drawn in colour 3 and small ones in colour 1. A small digit may fall into
        // several pieces but must not be empty.
        const auto ink = static_cast<std::uint8_t>(spec.kind == ImageKind::big_digit ? 3 : 1);
        const int groups = connected_groups(image, ink);
        if (groups == 0) {
            faults.push_back(where + "the digit is empty");
        } else if (spec.kind == ImageKind::big_digit && groups != 1) {
            faults.push_back(where + "the strokes form " + std::to_string(groups) +
                             " separate pieces; a flood fill from one point must reach the "
                             "whole digit, so they must be one 4-connected stroke");
        }
    }
    if (spec.kind == ImageKind::big_digit) {
        const SeedPoint seed = kRecolourSeeds[static_cast<std::size_t>(digit_of(spec))];
        // Both fill starts are tested: digit 0 has its seed at (7,9), so (7,4) must be on the
        // stroke too. The size check keeps these reads inside the image.
        for (int raise : {0, kSeedRaise}) {
            const int x = seed.dx;
            const int y = seed.dy - raise;
            if (image.at(x, y) != 3) {
                faults.push_back(where + "the repaint point (" + std::to_string(x) + "," +
                                 std::to_string(y) + ") is not on the stroke");
            }
        }
    }
    return faults;
}

std::vector<std::int16_t> list_values(const ImageSpec& spec, const IndexedImage& image) {
    const auto packed = pack_pixels(image);
    std::vector<std::int16_t> values;
    values.push_back(static_cast<std::int16_t>(spec.height));
    for (int k = 0; static_cast<int>(values.size()) < spec.value_count; ++k) {
        const std::size_t lo = static_cast<std::size_t>(2 * k);
        // Bytes past the packed data read as zero, which gives the padding; a smaller value_count
        // ends the loop early and gives the cut.
        const unsigned low = lo < packed.size() ? packed[lo] : 0U;
        const unsigned high = lo + 1 < packed.size() ? packed[lo + 1] : 0U;
        // The first byte is the low half: 0x34, 0x12 gives 0x1234. Words from 0x8000 up come out
        // negative with the same bits.
        values.push_back(static_cast<std::int16_t>(static_cast<std::uint16_t>(low | (high << 8))));
    }
    return values;
}

std::vector<std::int16_t> build_value_list(const std::string& directory,
                                           std::vector<std::string>& errors) {
    std::vector<std::int16_t> all;
    // Messages the caller already had in the list must not count as faults of this run.
    const std::size_t errors_before = errors.size();
    for (const ImageSpec& spec : image_list()) {
        IndexedImage image;
        std::string error;
        if (!read_indexed_png(directory + "/" + spec.name + ".png", image, error)) {
            errors.push_back(error);
            // Going on after a fault lets one run report the problems of all sources; the
            // incomplete list is dropped at the end.
            continue;
        }
        auto faults = check_image(spec, image);
        if (!faults.empty()) {
            errors.insert(errors.end(), faults.begin(), faults.end());
            continue;
        }
        const auto values = list_values(spec, image);
        all.insert(all.end(), values.begin(), values.end());
    }
    if (errors.size() != errors_before) {
        return {};
    }
    return all;
}

}  // namespace zub::art::kit
