// The strict UTF-8 reading shared by the keyboard and the records reader.
#include "zub/platform/utf8.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <string_view>

namespace {

using zub::platform::decode_utf8;

// Runs decode_utf8 over a table of byte strings and checks whether a sequence is found at the
// given offset, and if so its code point and its length in bytes. Accepted and refused rows sit on
// both sides of each limit: E0 A0 80 gives 0x800, while E0 9F BF would give 0x7FF, which fits in
// two bytes and is refused as overlong.
TEST(Utf8, ReadsWellFormedSequencesAndRefusesEveryOtherOne) {
  struct Case {
    std::string_view note;
    // An owning string, so that the NUL row can be built by count; the literal "\0" would convert
    // to an empty text.
    std::string text;
    // Counts bytes, not characters: in "a\xE2\x82" offset 1 leaves two bytes where E2 calls for
    // three.
    std::size_t at;
    std::optional<char32_t> value;  // nullopt: no sequence there
    std::size_t length;
  };
  const Case cases[] = {
      {"ASCII", "A", 0, U'A', 1},
      {"NUL", std::string(1, '\0'), 0, U'\0', 1},
      {"two bytes, smallest", "\xC2\x80", 0, 0x80, 2},
      {"two bytes", "\xC3\xAB", 0, 0xEB, 2},
      {"three bytes, smallest", "\xE0\xA0\x80", 0, 0x800, 3},
      {"three bytes", "\xE2\x82\xAC", 0, 0x20AC, 3},
      {"just below the surrogates", "\xED\x9F\xBF", 0, 0xD7FF, 3},
      {"just above the surrogates", "\xEE\x80\x80", 0, 0xE000, 3},
      {"four bytes, smallest", "\xF0\x90\x80\x80", 0, 0x10000, 4},
      {"four bytes", "\xF0\x9F\x98\x80", 0, 0x1F600, 4},
      {"the last code point", "\xF4\x8F\xBF\xBF", 0, 0x10FFFF, 4},
      {"read in the middle of the text", "ab\xC3\xABz", 2, 0xEB, 2},
      {"overlong NUL", "\xC0\x80", 0, std::nullopt, 0},
      {"overlong two bytes", "\xC1\xBF", 0, std::nullopt, 0},
      {"overlong three bytes", "\xE0\x9F\xBF", 0, std::nullopt, 0},
      {"overlong four bytes", "\xF0\x8F\xBF\xBF", 0, std::nullopt, 0},
      {"first surrogate", "\xED\xA0\x80", 0, std::nullopt, 0},
      {"last surrogate", "\xED\xBF\xBF", 0, std::nullopt, 0},
      {"beyond U+10FFFF", "\xF4\x90\x80\x80", 0, std::nullopt, 0},
      {"no lead byte past F4", "\xF5\x80\x80\x80", 0, std::nullopt, 0},
      {"0xFF", "\xFF", 0, std::nullopt, 0},
      {"a continuation byte alone", "\x80", 0, std::nullopt, 0},
      {"cut short at the end", "a\xE2\x82", 1, std::nullopt, 0},
      {"four bytes cut short", "\xF0\x9F\x98", 0, std::nullopt, 0},
      {"broken by an ASCII byte", "\xE2\x41\xAC", 0, std::nullopt, 0},
      {"broken by a lead byte", "\xC3\xC3\xAB", 0, std::nullopt, 0},
  };
  for (const Case& c : cases) {
    const auto decoded = decode_utf8(c.text, c.at);
    // Must stop the test on a mismatch, since the value is dereferenced below.
    ASSERT_EQ(decoded.has_value(), c.value.has_value()) << c.note;
    // Refused rows end here, so their length of 0 is never compared.
    if (!decoded) continue;
    EXPECT_EQ(decoded->value, *c.value) << c.note;
    EXPECT_EQ(decoded->length, c.length) << c.note;
  }
}

}  // namespace
