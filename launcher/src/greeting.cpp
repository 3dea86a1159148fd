// The greeting at the house: the child rings the doorbell, the door opens in
// five frames, the host steps into the doorway and speaks three pages in a
// speech balloon, the first addressing the child by name.
#include "house.h"
#include "zub/launcher/launcher.h"

namespace zub::launcher {

using namespace house;

std::int16_t Launcher::BALLOON_X(std::size_t length, std::int16_t field, std::int16_t base) {
  return static_cast<std::int16_t>(base + 4 * (field - static_cast<int>(length)));
}

// Loads the house into picture buffer 1 and the door pictures into picture
// buffer 2, and cuts D1 to D4, B1, B2, then D5 and FM, in that order.
void Launcher::cut_house_shapes(std::vector<ShapeHandle>& shapes) {
  const auto p2 = picture2();
  lib_.load_picture_file("zub_hse.cpr", picture1());
  lib_.load_picture_file("zub_door.cpr", p2);
  for (const std::int16_t x : std::array<std::int16_t, 4>{0, 76, 152, 228}) shapes.push_back(lib_.INIT_SHAPE(p2, x, 0, 19, 112));
  shapes.push_back(lib_.INIT_SHAPE(p2, 0, 129, 31, 62));
  shapes.push_back(lib_.INIT_SHAPE(p2, 128, 129, 31, 62));
  lib_.load_picture_file("zub_dor2.cpr", p2);
  shapes.push_back(lib_.INIT_SHAPE(p2, 0, 0, 19, 112));
  shapes.push_back(lib_.INIT_SHAPE(p2, 84, 0, 26, 152));
}

void Launcher::GREETING() {
  note_scene("GREETING");
  lib_.LOAD_FONT();
  std::vector<ShapeHandle> shapes;
  cut_house_shapes(shapes);
  lib_.SHOW_PICTURE(picture1());
  lib_.SET_CURSOR(24, 4);
  print("[Press a Key To Ring Doorbell]");
  wait_key();
  // The bell.
  PLAY_NOTE(E, 5, 50);
  WAIT_TICKS(2);
  PLAY_NOTE(A, 4, 50);
  // The door opens.
  for (const HouseShape frame : {D1, D2, D3, D4, D5}) {
    lib_.DRAW_SHAPE(shapes[frame], kDoorX, kDoorY);
    WAIT_TICKS(8);
  }
  WAIT_TICKS(9);
  // The host in the doorway, then the empty balloon.
  lib_.MASK_SHAPE(shapes[FM], figure_, 72, 34);
  lib_.MASK_SHAPE(shapes[B2], shapes[B1], 0, 10);
  const auto line = [&](std::string_view text, std::int16_t y) {
    lib_.XOR_TEXT(text, BALLOON_X(text.size(), 10, 16), y, kBalloonBand);
  };
  // Page 1.
  lib_.XOR_TEXT("Hello,", 36, 16, kBalloonBand);
  line(first_name_, 25);
  line(last_name_, 33);
  line("Let The", 41);
  line("Old Zuber", 49);
  line("Help You,", 57);
  WAIT_TICKS(68);
  // Page 2 on a fresh balloon.
  lib_.MASK_SHAPE(shapes[B2], shapes[B1], 0, 10);
  line("With,", 24);
  line("Addition", 33);
  line("And", 41);
  lib_.XOR_TEXT("Subtraction!", BALLOON_X(12, 12, 12), 49, kBalloonBand);
  WAIT_TICKS(68);
  // Page 3.
  lib_.MASK_SHAPE(shapes[B2], shapes[B1], 0, 10);
  line("Meet Me in", 24);
  line("The Garage", 33);
  line("in a Few", 41);
  line("Minutes.", 49);
  WAIT_TICKS(68);
  release(shapes);
}

}  // namespace zub::launcher
