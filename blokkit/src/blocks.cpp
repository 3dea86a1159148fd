// The place-value blocks beside the board: the parts a column adds up to
// (its cubes, or its rods with the one carried into it), of which ten close
// up and join into one rod, or one flat, with a tone; the others stay.
#include <algorithm>

#include "zub/blokkit/activity.h"

namespace zub::blokkit {

void Activity::draw_tray() {
  fill_black(kTrayLeft, kTrayTop, kTrayRight, kTrayBottom);
  for (const Piece& p : tray) {
    switch (p.part) {
      case Part::cube:
        rt_.put_image(p.x, p.y, unit_cube, PutAction::pset);
        break;
      case Part::rod:
        rt_.put_image(p.x, p.y, ten_rod, PutAction::pset);
        break;
      case Part::flat:
        rt_.put_image(p.x, p.y, hundred_flat, PutAction::pset);
        break;
    }
  }
}

void Activity::SHOW_COLUMN_BLOCKS() {
  const int top = digit_of(number_texts[3], column);
  const int bottom = digit_of(number_texts[2], column);
  if (column == digit_count) {
    // The ones: the top addend's cubes in a row, the bottom addend's under it.
    tray.clear();
    for (int i = 0; i < top; ++i) tray.push_back({Part::cube, kTrayLeft + kPartPitch * i, kCubeRowY});
    for (int i = 0; i < bottom; ++i) {
      tray.push_back({Part::cube, kTrayLeft + kPartPitch * i, kCubeRowY + kCubeRowGap});
    }
  } else {
    // The tens: the rod carried into the column stays where it joined, at
    // the head of the top row, and the top addend's rods follow it; the
    // bottom addend's lie in the row under it.
    const int carried = carry_marks[column + 1];
    tray.clear();
    if (carried == 1) tray.push_back({Part::rod, kJoinedX, kJoinedY});
    for (int i = 0; i < top; ++i) tray.push_back({Part::rod, kTrayLeft + kPartPitch * (carried + i), kRodRowY});
    for (int i = 0; i < bottom; ++i) tray.push_back({Part::rod, kTrayLeft + kPartPitch * i, kLowerRodRowY});
  }
  // The first ten join: the top row whole, the rest from the row under it.
  joining.clear();
  for (std::size_t i = 0; i < 10 && i < tray.size(); ++i) joining.push_back(i);
  draw_tray();
}

void Activity::JOIN_BLOCKS() {
  // Cubes close up into a column, each one's frame on the one above it;
  // rods close up side by side.
  const bool units = column == digit_count;
  struct Move {
    std::size_t piece;
    int from_x, from_y, to_x, to_y;
  };
  std::vector<Move> moves;
  for (std::size_t k = 0; k < joining.size(); ++k) {
    const Piece& p = tray[joining[k]];
    const int step = kClosedPitch * static_cast<int>(k);
    moves.push_back({joining[k], p.x, p.y, kJoinedX + (units ? 0 : step), kJoinedY + (units ? step : 0)});
  }

  const std::vector<Piece> before = tray;
  for (int frame = 0; frame <= kJoinFrames; ++frame) {
    // The parts that stay first, the moving ones over them.
    std::vector<Piece> scene;
    for (std::size_t i = 0; i < before.size(); ++i) {
      if (std::find(joining.begin(), joining.end(), i) == joining.end()) scene.push_back(before[i]);
    }
    for (const Move& m : moves) {
      scene.push_back({before[m.piece].part, m.from_x + (m.to_x - m.from_x) * frame / kJoinFrames,
                       m.from_y + (m.to_y - m.from_y) * frame / kJoinFrames});
    }
    tray = scene;
    draw_tray();
    // The ten parts stand a moment before they move; once a carry was shown
    // whole in this lesson, a key brings the joined block at once.
    if (animation_pause(frame == 0 ? 0.5 : 0.1)) break;
  }

  // The joined block takes the parts' place, and sounds.
  std::vector<Piece> after{{units ? Part::rod : Part::flat, kJoinedX, kJoinedY}};
  for (std::size_t i = 0; i < before.size(); ++i) {
    if (std::find(joining.begin(), joining.end(), i) == joining.end()) after.push_back(before[i]);
  }
  tray = after;
  joining.clear();
  draw_tray();
  rt_.play(units ? kRodTone : kFlatTone);
}

void Activity::PUT_BLOCKS_AWAY() {
  tray.clear();
  joining.clear();
  fill_black(kTrayLeft, kTrayTop, kTrayRight, kTrayBottom);
}

}  // namespace zub::blokkit
