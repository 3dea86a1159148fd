// Number texts as the run-time prints them.
#pragma once

#include <string>
#include <string_view>

namespace zub::runtime::detail {

// PRINT's form of a number: sign position (blank or "-"), the digits as a
// single-precision value shows them (whole numbers without a point, at
// most 7 significant digits, ".5" without a leading zero, exponent form
// for very large or small values), then one blank.
std::string number_text(double value);

// PRINT USING's form of a number through a field of '#' characters: the
// number rounded to a whole number, right-aligned in the field (the minus
// sign takes one position); a number too wide for the field is printed
// whole with a "%" in front.  Returns false when the format is not a
// field of '#'.
bool using_text(std::string_view format, double value, std::string& out);

}  // namespace zub::runtime::detail
