// A program for the page's own tests, in the place of the game: it uses each
// function the page gives a program (web_page.h) in a way the tests can see.
//  - Shows a picture (four bands of colour), and in text mode's size after
//    the first key.
//  - Counts its runs in the game folder (/zub/runs.txt) and saves it (then
//    /saved.txt says so), so that a test sees the folder survive a reload.
//  - Writes each input it gets, one a line ("1 a", "2 Enter", "3"), into
//    /inputs.txt, until the character q, then plays a short tone, titles the
//    tab "Check" and ends with status 7.
#include <cmath>
#include <cstdint>
#include <fstream>
#include <string>
#include <vector>

#include "zub/platform/web_page.h"

namespace {

std::vector<std::uint8_t> bands(int width, int height) {
  const std::uint32_t colours[] = {0x000000, 0x55FFFF, 0xFF55FF, 0xFFFFFF};
  std::vector<std::uint8_t> rgba;
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) {
      const std::uint32_t c = colours[x * 4 / width];
      rgba.insert(rgba.end(), {static_cast<std::uint8_t>(c >> 16), static_cast<std::uint8_t>(c >> 8),
                               static_cast<std::uint8_t>(c), 255});
    }
  return rgba;
}

}  // namespace

int main() {
  std::vector<std::uint8_t> picture = bands(320, 200);
  zub_page_show(picture.data(), 320, 200);

  int runs = 0;
  std::ifstream("/zub/runs.txt") >> runs;
  std::ofstream("/zub/runs.txt") << runs + 1 << "\n";
  zub_page_save();
  std::ofstream("/saved.txt") << "saved\n";

  std::ofstream inputs("/inputs.txt");
  char text[64];
  bool first = true;
  while (true) {
    const int kind = zub_page_next_input(text, sizeof text);
    if (kind == kZubPageNothing) {
      zub_page_wait(60000);
      continue;
    }
    inputs << kind << (kind == kZubPageText || kind == kZubPageKey ? " " + std::string(text) : "") << "\n" << std::flush;
    if (first) {
      picture = bands(640, 200);
      zub_page_show(picture.data(), 640, 200);
      first = false;
    }
    if (kind == kZubPageText && std::string(text) == "q") break;
  }

  const int rate = zub_page_sample_rate();
  std::vector<std::int16_t> tone(static_cast<std::size_t>(rate / 10));
  for (std::size_t i = 0; i < tone.size(); ++i)
    tone[i] = static_cast<std::int16_t>(6000 * std::sin(2 * 3.14159265 * 440 * static_cast<double>(i) / rate));
  zub_page_play(tone.data(), static_cast<int>(tone.size()), rate);
  zub_page_title("Check");
  zub_page_ended(7);
  return 7;
}
