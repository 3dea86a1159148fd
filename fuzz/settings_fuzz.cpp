// libFuzzer target for the reader of zub's settings file (zub.conf).
//
// Whatever the file holds, reading it either gives checked values or a
// UsageError naming the file and the line, nothing else; and the values
// it gives, written out again as "name = value" lines, read back as the
// same values (paths are whole then, switches 1 or 0, printers and papers
// in their own words).
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "zub/config/settings.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using zub::config::parse_settings;
  using zub::config::UsageError;
  using zub::config::Values;
  // An exact-size copy, so that AddressSanitizer sees any read past the end.
  const std::string text(reinterpret_cast<const char*>(data), size);
  const std::filesystem::path file = "/home/ann/.config/zub/zub.conf";
  Values values;
  try {
    values = parse_settings(text, file);
  } catch (const UsageError& e) {
    if (!std::string_view(e.what()).starts_with(file.string() + " line ")) std::abort();
    return 0;
  }
  std::string again;
  for (const auto& [name, value] : values) again += name + " = " + value + "\n";
  try {
    if (parse_settings(again, file) != values) std::abort();
  } catch (const UsageError&) {
    std::abort();
  }
  return 0;
}
