// The activity kit's built-in images: which PNG sources there are,
// the rules each must keep, and the list of values made from them.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "indexed_png.h"

namespace zub::art::kit {

enum class ImageKind { pose, big_digit, small_digit };

struct ImageSpec {
    std::string name;      // source file name without ".png"
    ImageKind kind;
    int width;             // pixels
    int height;            // rows
    int value_count;       // values this image takes in the built-in list
    std::uint8_t colours;  // bit c set: colour c may be used
};

// The 24 images in the order of the built-in list: the poses left_a, right_a,
// left_b, right_b; the big digits 1-9 then 0; the small digits 1-9 then 0.
const std::vector<ImageSpec>& image_list();

// Total number of values of the list (the heights and pixel words of all 24).
inline constexpr int kTotalValues = 2068;

// Points (dx, dy) from the digit's top-left corner where the activity starts
// its flood fill to repaint a big digit, indexed by digit.  The fill is also
// started 5 rows higher, so both points must be on the digit's stroke.
struct SeedPoint {
    int dx;
    int dy;
};
inline constexpr std::array<SeedPoint, 10> kRecolourSeeds{{
    {7, 9}, {12, 10}, {7, 10}, {11, 10}, {8, 10}, {7, 8}, {7, 9}, {14, 8}, {13, 8}, {8, 8},
}};
inline constexpr int kSeedRaise = 5;

// Digit shown by a big or small digit image, from its name's last character.
int digit_of(const ImageSpec& spec);

// Bytes of one packed row: four 2-bit pixels a byte, padded to a whole byte.
int row_bytes(int width);

// The pixel data as the activity's image arrays hold it: rows top first, four
// pixels a byte with the leftmost in bits 7-6.
std::vector<std::uint8_t> pack_pixels(const IndexedImage& image);

// Number of 4-connected groups of pixels of the given colour.
int connected_groups(const IndexedImage& image, std::uint8_t colour);

// Every rule the source of one image breaks, as readable messages (empty when
// the source is fine): size, colours, blank pixels beyond the list's values,
// and for big digits one connected stroke through both seed points.
std::vector<std::string> check_image(const ImageSpec& spec, const IndexedImage& image);

// The image's values in the built-in list: the height, then the pixel data as
// little-endian 16-bit words (as signed numbers), cut or padded with zero
// words to the image's value count.
std::vector<std::int16_t> list_values(const ImageSpec& spec, const IndexedImage& image);

// Reads all 24 sources from a directory and checks them.  Returns the whole
// value list, or an empty list with every fault described in 'errors'.
std::vector<std::int16_t> build_value_list(const std::string& directory,
                                           std::vector<std::string>& errors);

}  // namespace zub::art::kit
