// zub_blokkit_images_gen: turns Blokkit's block sources (PNG) into the C++
// source of their part of its built-in list of values.
//
//   zub_blokkit_images_gen <source directory> <output .cpp>
//
// Every source is checked first; a source that breaks a rule is refused with
// a message naming the file and the rule, and nothing is written.

#include <iostream>
#include <string>
#include <vector>

#include "block_images.h"
#include "values_source.h"

int main(int argc, char** argv) {
    using namespace zub::art;
    const ValuesTarget target{
        .program = "zub_blokkit_images_gen",
        .sources = "assets/blokkit",
        .what = "block sources",
        .header = "zub/blokkit/block_values.h",
        .name_space = "zub::blokkit",
        .array = "kBlockValues",
        .function = "block_values",
    };
    if (argc != 3) {
        std::cerr << "usage: " << target.program << " <source directory> <output .cpp>\n";
        return 2;
    }
    std::vector<ValuesPart> parts;
    for (const blokkit::BlockSpec& spec : blokkit::block_list()) {
        parts.push_back({spec.name, spec.width, spec.height, spec.value_count});
    }
    std::vector<std::string> errors;
    const auto values = blokkit::build_block_values(argv[1], errors);
    return finish_values_source(target, parts, values, errors, blokkit::kTotalBlockValues,
                                argv[2]);
}
