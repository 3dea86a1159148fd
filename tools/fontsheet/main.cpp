// zub_fontsheet: shows the virtual PC's 8x8 font as text art.
//
//   zub_fontsheet              every printable character and every letter of
//                              the code page, 8 to a band
//   zub_fontsheet TEXT...      the given text (UTF-8, as typeable_text
//                              types it), as it would appear on screen
//
// Each pixel is printed two characters wide ("##" lit, "  " dark) so that
// the glyphs keep roughly their shape in a terminal.  The dark column and
// row that separate characters on the screen are shown as '.' pixels.
#include <cstdint>
#include <iostream>
#include <string>
#include <string_view>
#include <vector>

#include "zub/platform/code_page.h"
#include "zub/platform/keys.h"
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
  constexpr std::size_t kPerBand = 8;
  std::vector<int> codes;
  for (int code = 32; code <= 255; ++code)
    if (code <= 126 || zub::platform::cp437_accented_letter(static_cast<std::uint8_t>(code))) codes.push_back(code);
  for (std::size_t first = 0; first < codes.size(); first += kPerBand) {
    std::string labels;
    std::string text;
    for (std::size_t k = first; k < first + kPerBand && k < codes.size(); ++k) {
      const int code = codes[k];
      const std::string hex = "0123456789ABCDEF";
      const std::string character(1, static_cast<char>(code));
      std::string label = hex.substr(static_cast<std::size_t>(code / 16), 1) +
                          hex.substr(static_cast<std::size_t>(code % 16), 1) + "h '" +
                          zub::platform::cp437_to_utf8(character) + "'";
      // Sixteen columns on the terminal: the character takes one, whatever
      // its bytes in UTF-8.
      label.append(16 - 6, ' ');
      labels += label;
      text += character;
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
  std::string typed;
  for (int i = 1; i < argc; ++i) {
    if (i > 1) typed += ' ';
    typed += argv[i];
  }
  const std::string text = zub::platform::typeable_text(typed);
  // Wrap at 8 characters a band so that a line fits a terminal.
  for (std::size_t start = 0; start < text.size(); start += 8) {
    print_band(std::string_view(text).substr(start, 8));
  }
  return 0;
}
