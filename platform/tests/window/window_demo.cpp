// A small program on the window back end, for the window test and for
// trying the window by hand.
//
// It shows a test card in mode 4 (palette 0, blue background): four
// vertical bands of colours 1, 2, 3 and 0, and a one-pixel checkerboard of
// colours 3 and 0 in the middle of the top rows.  Every key read is
// appended to window_demo_keys.txt in the current directory as "ascii scan".
// Keys: Esc ends; "s" plays A of octave 4 for 100 delay units; "t" switches
// to the text screen and back; "c" starts this program again as a child
// (window_demo.exe of the current directory), which logs to the same file;
// "n" names the activity "Demo" in the window's title.
#include <array>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "zub/platform/pc.h"

namespace {

using zub::platform::Key;
using zub::platform::Pc;

void put_pixel(Pc& pc, int x, int y, int colour) {
  const std::size_t offset = zub::platform::cga_row_offset(y) + static_cast<std::size_t>(x / 4);
  const int shift = 6 - 2 * (x % 4);
  auto& byte = pc.display()[offset];
  byte = static_cast<std::uint8_t>((byte & ~(3 << shift)) | (colour << shift));
}

void test_card(Pc& pc) {
  pc.set_video_mode(4);
  pc.select_palette(0);
  pc.set_background(1);
  static constexpr int kBand[4] = {1, 2, 3, 0};
  for (int y = 0; y < 200; ++y) {
    for (int x = 0; x < 320; ++x) put_pixel(pc, x, y, kBand[x / 80]);
  }
  for (int y = 0; y < 16; ++y) {
    for (int x = 144; x < 176; ++x) put_pixel(pc, x, y, (x + y) % 2 == 0 ? 3 : 0);
  }
}

void play_note(Pc& pc, std::uint16_t divisor, int units) {
  pc.out_port(0x43, 0xB6);
  pc.out_port(0x42, static_cast<std::uint8_t>(divisor & 0xFF));
  pc.out_port(0x42, static_cast<std::uint8_t>(divisor >> 8));
  pc.out_port(0x61, static_cast<std::uint8_t>(pc.in_port(0x61) | 3));
  pc.busy_loop(static_cast<std::uint64_t>(units) * 501);
  pc.out_port(0x61, static_cast<std::uint8_t>(pc.in_port(0x61) & 0xFC));
}

int demo(Pc& pc);

constexpr std::array<zub::platform::Program, 1> kPrograms{{{"window_demo.exe", "Demo", demo}}};

int demo(Pc& pc) {
  test_card(pc);
  for (;;) {
    const Key k = pc.read_key();
    {
      std::ofstream out("window_demo_keys.txt", std::ios::app);
      out << unsigned{k.ascii} << " " << unsigned{k.scan} << "\n";
    }
    if (k.ascii == 27) return 0;
    if (k.ascii == 's') play_note(pc, 2711, 100);
    if (k.ascii == 't') {
      pc.set_video_mode(3);
      pc.console_write("Text screen. Press a key.\r\n");
      (void)pc.read_key();
      test_card(pc);
    }
    if (k.ascii == 'n') pc.set_title("Demo");
    if (k.ascii == 'c') {
      (void)pc.run_program("window_demo.exe");
    }
  }
}

}  // namespace

int main() {
  zub::platform::Options options;
  try {
    options = zub::platform::options_from_environment();
  } catch (const std::exception& e) {
    std::fprintf(stderr, "window_demo: %s\n", e.what());
    return 2;
  }
  options.directory = std::filesystem::current_path();
  // The tests read what the text screen says (^C and the like) on standard
  // output, which a window's visit no longer echoes.
  options.echo_console = true;
  return zub::platform::run_main(std::move(options), "window_demo", kPrograms, [](Pc& pc) { pc.exit(demo(pc)); });
}
