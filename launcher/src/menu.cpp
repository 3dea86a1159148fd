// The activity menu: a blinking highlight over the four activities and Quit.
// An activity is started as a program of its own; when it ends, the
// certificate shows the results it left and the menu comes back.  An
// activity that is not there or leaves no results gets a line on the text
// screen instead, and the menu comes back all the same.  Quit leads to the
// goodbye.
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
constexpr std::string_view kOutDatError = "Error: Cannot open data file out.dat";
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
    // Nobody reads the out.dat of Quit: a folder that cannot take it does
    // not keep the child from the goodbye.
    if (!WRITE_OUT_DAT(p) && p != kQuitPosition) fatal(kOutDatError);
    TIMER_OFF();
    if (p == kQuitPosition) GOODBYE();
    const std::string_view program = kProgramFiles[static_cast<std::size_t>(p)];
    const std::string_view title = kActivityTitles[static_cast<std::size_t>(p)];
    const bool prompted = !FILE_EXISTS(program);
    if (prompted) {
      lib_.SET_VIDEO_MODE(3);
      print("Insert Diskette B: <type a key when ready>");
      wait_key();
      if (!WRITE_OUT_DAT(p)) fatal(kOutDatError);
    }
    // The results shown afterwards are this activity's own: an in.dat an
    // earlier one left (under any case of its name) goes first.  One that
    // stays would be shown as this child's: the activity does not start.
    if (const std::optional<std::string> error = REMOVE_IN_DAT()) {
      const std::string why = "Cannot start " + std::string(title) + ": the old results in.dat cannot be removed";
      pc_.report(why + ": " + *error);
      note_scene("NOT STARTED " + std::string(program));
      tell_and_wait((prompted ? "\n\n" : "") + why + ".\n" + *error + ".");
      continue;
    }
    note_scene(std::string("RUN ") + std::string(program));
    // Closing the window during the activity ends the visit; the answers
    // given so far go into the progress record, marked unfinished.
    pc_.keep_on_close([this] { RECORD_UNFINISHED(); });
    const platform::ProgramResult run = pc_.run_program(program);
    pc_.keep_on_close({});
    TIMER_ON();
    if (!run) {
      // The build carries no such program: say so, and the menu comes back.
      note_scene("NOT HERE " + std::string(program));
      tell_and_wait((prompted ? "\n\n" : "") + std::string(title) + " is not here.");
      continue;
    }
    const std::optional<Results> results = READ_IN_DAT();
    if (!results) {
      // Left without its end (Ctrl-Break, a crash), or with results that
      // cannot be this child's: no certificate.
      note_scene("NO RESULTS");
      lib_.SET_VIDEO_MODE(3);
      print("No results this time.");
      if (!in_dat_fault().empty()) print("\n" + in_dat_fault() + ".");
      tell_and_wait("");
      continue;
    }
    CERTIFICATE(*results);
    // Back to the scene set-up.
  }
}

}  // namespace zub::launcher
