// The C++ source of an activity's built-in list of image values, as the
// image generators (zub_kit_images_gen, zub_blokkit_images_gen) write it:
// one array of 16-bit values, commented image by image, and the function
// that hands it out.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace zub::art {

// What one generator writes: its own name (for messages and the header
// comment), where its PNG sources are, and the names in the generated code.
struct ValuesTarget {
    std::string_view program;     // "zub_kit_images_gen"
    std::string_view sources;     // "assets/kit"
    std::string_view what;        // "image sources", in the refusal message
    std::string_view header;      // "zub/activity/image_values.h"
    std::string_view name_space;  // "zub::activity"
    std::string_view array;       // "kImageValues"
    std::string_view function;    // "image_values"
};

// One image of the list, for its comment line.
struct ValuesPart {
    std::string_view name;
    int width;
    int height;
    int value_count;
};

// The end of a generator's run: reports the faults found in the sources (and
// writes nothing), or checks the number of values (against `expected` and
// against the parts' value counts) and writes the source to
// `output` (through a temporary file; an unchanged file keeps its time stamp
// so that nothing is recompiled).  Returns the exit status.
int finish_values_source(const ValuesTarget& target, std::span<const ValuesPart> parts,
                         const std::vector<std::int16_t>& values,
                         const std::vector<std::string>& errors, std::size_t expected,
                         const std::string& output);

}  // namespace zub::art
