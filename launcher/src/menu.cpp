// The activity menu: a blinking highlight over the four activities and Quit.
// An activity is started as a child program; when it ends, the certificate
// shows its results and the menu comes back.  Quit leads to the goodbye.
#include "zub/launcher/launcher.h"

namespace zub::launcher {

namespace {
constexpr std::uint8_t kHighlightPattern = 0xFF;  // colour c becomes 3 - c
// Key values: the character code, or the scan code of a key without one.
constexpr int kEnter = 13;
constexpr int kDigit2 = '2';  // main keyboard, or keypad with Num Lock
constexpr int kDown = 80;     // Down arrow's scan code; the character 'P' too
constexpr int kDigit8 = '8';
constexpr int kUp = 72;       // Up arrow's scan code; the character 'H' too
}  // namespace

bool Launcher::FILE_EXISTS(std::string_view file_name) { return pc_.file_exists(file_name); }

void Launcher::MENU() {
  for (;;) {
    note_scene("MENU");
    const auto p1 = picture1();
    const auto p2 = picture2();

    // Scene set-up.
    lib_.load_picture_file("zub_ins.cpr", p1);
    lib_.load_picture_file("zub_shp3.cpr", p2);
    std::vector<ShapeHandle> shapes;
    const ShapeHandle m1 = shapes.emplace_back(lib_.INIT_SHAPE(p2, 0, 0, 22, 113));
    const ShapeHandle m2 = shapes.emplace_back(lib_.INIT_SHAPE(p2, 88, 0, 22, 113));
    const ShapeHandle m3 = shapes.emplace_back(lib_.INIT_SHAPE(p2, 0, 115, 39, 84));
    const ShapeHandle m4 = shapes.emplace_back(lib_.INIT_SHAPE(p2, 178, 115, 15, 31));
    const ShapeHandle m5 = shapes.emplace_back(lib_.INIT_SHAPE(p2, 178, 155, 15, 31));
    const ShapeHandle m6 = shapes.emplace_back(lib_.INIT_SHAPE(p1, 104, 88, 15, 31));
    lib_.load_picture_file("zub_shp4.cpr", p2);
    const ShapeHandle m7 = shapes.emplace_back(lib_.INIT_SHAPE(p2, 0, 0, 22, 112));
    const ShapeHandle m8 = shapes.emplace_back(lib_.INIT_SHAPE(p2, 88, 0, 22, 112));
    const ShapeHandle m9 = shapes.emplace_back(lib_.INIT_SHAPE(p2, 0, 125, 25, 53));
    const ShapeHandle m10 = shapes.emplace_back(lib_.INIT_SHAPE(p2, 104, 125, 25, 53));
    const ShapeHandle m11 = shapes.emplace_back(lib_.INIT_SHAPE(p1, 180, 88, 22, 113));
    lib_.SET_VIDEO_MODE(4);
    lib_.SET_PALETTE(0);
    lib_.SHOW_PICTURE(p1);
    lib_.MASK_SHAPE(m2, m1, 180, 88);
    lib_.MASK_SHAPE(m5, m4, 104, 88);
    WAIT_TICKS(23);
    PLAY_NOTE(E, 5, 50);
    lib_.DRAW_SHAPE(m11, 180, 88);
    lib_.MASK_SHAPE(m8, m7, 180, 88);
    lib_.DRAW_SHAPE(m6, 104, 88);
    lib_.MASK_SHAPE(m10, m9, 144, 20);
    WAIT_TICKS(8);
    lib_.DRAW_SHAPE(m3, 8, 80);

    // Selection.
    int p = 0;
    for (;;) {
      // Blink.
      const Highlight& h = kHighlights[static_cast<std::size_t>(p)];
      const auto hx = static_cast<std::int16_t>(h.x + kHighlightOffsetX);
      const auto hy = static_cast<std::int16_t>(h.y + kHighlightOffsetY);
      lib_.XOR_BOX(kHighlightPattern, h.width, h.height, hx, hy);
      WAIT_TICKS(7);
      lib_.XOR_BOX(kHighlightPattern, h.width, h.height, hx, hy);
      WAIT_TICKS(7);
      if (!pc_.key_ready()) continue;
      const platform::Key key = pc_.read_key();
      const int value = key.ascii != 0 ? key.ascii : key.scan;
      if (value == kEnter) break;
      if (value == kDigit2 || value == kDown) p = p == kQuitPosition ? 0 : p + 1;
      if (value == kDigit8 || value == kUp) p = p == 0 ? kQuitPosition : p - 1;
    }

    // Choosing p.
    chosen_activity_ = p;
    WAIT_TICKS(12);
    release(shapes);
    lib_.SET_VIDEO_MODE(3);
    WRITE_OUT_DAT(p);
    TIMER_OFF();
    if (p == kQuitPosition) GOODBYE();
    const std::string_view program = kProgramFiles[static_cast<std::size_t>(p)];
    if (!FILE_EXISTS(program)) {
      lib_.SET_VIDEO_MODE(3);
      print("Insert Diskette B: <type a key when ready>");
      wait_key();
      WRITE_OUT_DAT(p);
    }
    // Whether the start succeeded is not examined.
    note_scene(std::string("RUN ") + std::string(program));
    (void)pc_.run_program(program);
    TIMER_ON();
    CERTIFICATE();
    // Back to the scene set-up.
  }
}

}  // namespace zub::launcher
