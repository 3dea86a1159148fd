// Names as the report tells children apart: "zoe  muller" is "Zoë Müller".
#pragma once

#include <string>
#include <string_view>

namespace zub::report {

// The name as a key for comparing names: blanks at the ends gone and runs
// of blanks between words cut to one, letters in lower case, and the Latin
// letters with accents and other marks (those of Latin-1 and Latin
// Extended-A) as their base letters ("ß" as "ss", "Æ" as "ae", "Ł" as "l").
// Other characters, and bytes that are not UTF-8, stay as they are.
std::string folded_name(std::string_view name);

}  // namespace zub::report
