// zub_fontsheet: shows the virtual PC's 8x8 font as text art.
//
//   zub_fontsheet              every printable character, 8 to a band
//   zub_fontsheet TEXT...      the given text, as it would appear on screen
//
// Each pixel is printed two characters wide ("##" lit, "  " dark) so that
// the glyphs keep roughly their shape in a terminal.  The dark column and
// row that separate characters on the screen are shown as '.' pixels.
#include <cstdint>
#include <iostream>
#include <string>
#include <string_view>

#include "zub/platform/screen.h"

namespace {

void print_band(std::string_view text) {
  for (int row = 0; row < 8; ++row) {
    std::string line;
    for (const char c : text) {
      const auto glyph = zub::platform::font_glyph(static_cast<std::uint8_t>(c));
      for (int column = 0; column < 8; ++column) {
        const bool lit = ((glyph[static_cast<std::size_t>(row)] >> (7 - column)) & 1) != 0;
        if (lit) {
          line += "##";
        } else if (column == 7 || row == 7) {
          line += " .";
        } else {
          line += "  ";
        }
      }
    }
    std::cout << line << '\n';
  }
}

void print_sheet() {
  constexpr int kPerBand = 8;
  for (int first = 32; first <= 126; first += kPerBand) {
    std::string labels;
    std::string text;
    for (int code = first; code < first + kPerBand && code <= 126; ++code) {
      const std::string hex = "0123456789ABCDEF";
      std::string label = hex.substr(static_cast<std::size_t>(code / 16), 1) +
                          hex.substr(static_cast<std::size_t>(code % 16), 1) + "h '" +
                          static_cast<char>(code) + "'";
      label.resize(16, ' ');
      labels += label;
      text += static_cast<char>(code);
    }
    std::cout << labels << '\n';
    print_band(text);
    std::cout << '\n';
  }
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    print_sheet();
    return 0;
  }
  std::string text;
  for (int i = 1; i < argc; ++i) {
    if (i > 1) text += ' ';
    text += argv[i];
  }
  // Wrap at 8 characters a band so that a line fits a terminal.
  for (std::size_t start = 0; start < text.size(); start += 8) {
    print_band(std::string_view(text).substr(start, 8));
  }
  return 0;
}
