// The goodbye: the door opens again, the host says goodbye to the child by
// name, the screen dissolves to black and the program ends with status 8.
#include "house.h"
#include "zub/launcher/launcher.h"

namespace zub::launcher {

using namespace house;

void Launcher::GOODBYE() {
  note_scene("GOODBYE");
  TIMER_ON();
  lib_.SET_VIDEO_MODE(4);
  lib_.SET_PALETTE(0);
  std::vector<ShapeHandle> shapes;
  cut_house_shapes(shapes);
  lib_.SHOW_PICTURE(picture1());
  for (const HouseShape frame : {D1, D2, D3, D4, D5}) {
    lib_.DRAW_SHAPE(shapes[frame], kDoorX, kDoorY);
    WAIT_TICKS(7);
  }
  WAIT_TICKS(9);
  lib_.MASK_SHAPE(shapes[FM], figure_, 72, 34);
  lib_.MASK_SHAPE(shapes[B2], shapes[B1], 0, 10);
  // The goodbye page.
  const auto line = [&](std::string_view text, std::int16_t y) {
    lib_.XOR_TEXT(text, BALLOON_X(text.size(), 10, 16), y, kBalloonBand);
  };
  line("Goodbye,", 17);
  line(first_name_, 26);
  line(last_name_, 34);
  line("Come See", 42);
  line("Me Again", 50);
  line("Soon!!", 58);
  WAIT_TICKS(180);
  lib_.DISSOLVE_TO_BLACK(0);
  lib_.FREE_ALL_SHAPES();
  shapes.clear();
  picture1_.reset();
  picture2_.reset();
  lib_.SET_VIDEO_MODE(3);
  TIMER_OFF();
  pc_.exit(kGoodbyeExitStatus);
}

}  // namespace zub::launcher
