/*
 * Turns a double into the text that print_number and print_using pass on to print. number_text
 * lets the value decide the width, while using_text fits the digits to the length of its format.
 */
#include "number_format.h"

#include <cmath>
#include <cstdio>

namespace zub::runtime::detail {

std::string number_text(double value) {
  std::string text = value < 0 ? "-" : " ";
  const double magnitude = std::fabs(value);
  // Below 1e7 a whole number has at most seven digits, so it prints in full and fits the buffer.
  if (magnitude < 1e7 && magnitude == std::floor(magnitude)) {
    char digits[16];
    std::snprintf(digits, sizeof digits, "%.0f", magnitude);
    text += digits;
  } else {
    // Seven significant digits, as a single-precision value prints.
    char digits[32];
    std::snprintf(digits, sizeof digits, "%.7G", magnitude);
    std::string body = digits;
    if (body.rfind("0.", 0) == 0) body.erase(0, 1);  // ".5", not "0.5"
    text += body;
  }
  text += ' ';
  return text;
}

bool using_text(std::string_view format, double value, std::string& out) {
  if (format.empty() || format.find_first_not_of('#') != std::string_view::npos) return false;
  const double rounded = std::round(value);
  char digits[48];
  if (std::fabs(rounded) < 1e15) {
    // round(-0.4) is -0.0, which would print as "-0"; the literal 0.0 drops that sign.
    std::snprintf(digits, sizeof digits, "%.0f", rounded == 0 ? 0.0 : rounded);
  } else {
    std::snprintf(digits, sizeof digits, "%.7G", rounded);
  }
  std::string body = digits;
  if (body.size() > format.size()) {
    out = "%" + body;
  } else {
    out = std::string(format.size() - body.size(), ' ') + body;
  }
  return true;
}

}  // namespace zub::runtime::detail
