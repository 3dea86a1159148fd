// The goodbye: the door opens again, the host says goodbye to the child by
// name, the screen dissolves to black and the program ends with status 8.
#include "house.h"
#include "zub/launcher/launcher.h"

namespace zub::launcher {

using namespace house;

void Launcher::GOODBYE() {
  note_scene("GOODBYE");
  // 1.
  TIMER_ON();
  // 2.
  lib_.SET_VIDEO_MODE(4);
  lib_.SET_PALETTE(0);
  // 3., 4.
  std::vector<ShapeHandle> shapes;
  cut_house_shapes(shapes);
  // 5.
  lib_.SHOW_PICTURE(picture1());
  // 6.
  for (const HouseShape frame : {D1, D2, D3, D4, D5}) {
    lib_.DRAW_SHAPE(shapes[frame], kDoorX, kDoorY);
    WAIT_TICKS(7);
  }
  // 7.
  WAIT_TICKS(9);
  // 8.
  lib_.MASK_SHAPE(shapes[FM], figure_, 72, 34);
  lib_.MASK_SHAPE(shapes[B2], shapes[B1], 0, 10);
  // 9. The goodbye page.
  const auto line = [&](std::string_view text, std::int16_t y) {
    lib_.XOR_TEXT(text, BALLOON_X(text.size(), 10, 16), y, kBalloonBand);
  };
  line("Goodbye,", 17);
  line(first_name_, 26);
  line(last_name_, 34);
  line("Come See", 42);
  line("Me Again", 50);
  line("Soon!!", 58);
  // 10.
  WAIT_TICKS(180);
  // 11.
  lib_.DISSOLVE_TO_BLACK(0);
  // 12.
  lib_.FREE_ALL_SHAPES();
  shapes.clear();
  picture1_.reset();
  picture2_.reset();
  // 13.
  lib_.SET_VIDEO_MODE(3);
  // 14.
  TIMER_OFF();
  // 15.
  pc_.exit(kGoodbyeExitStatus);
}

}  // namespace zub::launcher
