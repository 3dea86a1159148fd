// zub_kit_images_gen: turns the activity kit's image sources (PNG) into the C++
// source of its built-in list of values.
//
//   zub_kit_images_gen <source directory> <output .cpp>
//
// Every source is checked first; a source that breaks a rule is refused with
// a message naming the file and the rule, and nothing is written.

#include <iostream>
#include <string>
#include <vector>

#include "kit_images.h"
#include "values_source.h"

int main(int argc, char** argv) {
    using namespace zub::art;
    const ValuesTarget target{
        .program = "zub_kit_images_gen",
        .sources = "assets/kit",
        .what = "image sources",
        .header = "zub/activity/image_values.h",
        .name_space = "zub::activity",
        .array = "kImageValues",
        .function = "image_values",
    };
    if (argc != 3) {
        std::cerr << "usage: " << target.program << " <source directory> <output .cpp>\n";
        return 2;
    }
    std::vector<ValuesPart> parts;
    for (const kit::ImageSpec& spec : kit::image_list()) {
        parts.push_back({spec.name, spec.width, spec.height, spec.value_count});
    }
    std::vector<std::string> errors;
    const auto values = kit::build_value_list(argv[1], errors);
    return finish_values_source(target, parts, values, errors, kit::kTotalValues, argv[2]);
}
