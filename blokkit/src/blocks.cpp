// The place-value blocks beside the board: ten units close up into a column
// and become one ten rod, or ten rods close up side by side and become one
// hundred flat, with a tone as they join.
#include "zub/blokkit/activity.h"

namespace zub::blokkit {

void Activity::JOIN_BLOCKS() {
  // The ones column makes a rod of units, the tens column a flat of rods.
  const bool units = column == digit_count;
  struct Move {
    int from_x, from_y, to_x, to_y;
  };
  std::array<Move, 10> moves{};
  for (int i = 0; i < 10; ++i) {
    if (units) {
      // From two rows of five to a column in which each cube's frame lies
      // on the one above it.
      moves[i] = {40 + 10 * (i % 5), 98 + 10 * (i / 5), kRodX, kBlockY + 7 * i};
    } else {
      // From a row with gaps to rods whose frames lie on each other.
      moves[i] = {kTrayLeft + 9 * i, kBlockY, kFlatX + 7 * i, kBlockY};
    }
  }
  const std::span<const std::int16_t> part =
      units ? std::span<const std::int16_t>(unit_cube) : std::span<const std::int16_t>(ten_rod);

  for (int frame = 0; frame <= kJoinFrames; ++frame) {
    PUT_BLOCKS_AWAY();
    for (const Move& m : moves) {
      const int x = m.from_x + (m.to_x - m.from_x) * frame / kJoinFrames;
      const int y = m.from_y + (m.to_y - m.from_y) * frame / kJoinFrames;
      rt_.put_image(x, y, part, PutAction::pset);
    }
    if (frame == 0) {
      SHORT_PAUSE();  // the ten parts, before they move
    } else {
      pause_for(0.1);
    }
  }

  // The joined block takes the parts' place, and sounds.
  if (units) {
    rt_.put_image(kRodX, kBlockY, ten_rod, PutAction::pset);
    tray_block = 10;
  } else {
    rt_.put_image(kFlatX, kBlockY, hundred_flat, PutAction::pset);
    tray_block = 100;
  }
  rt_.play(units ? kRodTone : kFlatTone);
}

void Activity::PUT_BLOCKS_AWAY() {
  fill_black(kTrayLeft, kTrayTop, kTrayRight, kTrayBottom);
  tray_block = 0;
}

}  // namespace zub::blokkit
