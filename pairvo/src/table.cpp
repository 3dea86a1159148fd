// The cards on the screen, the bubble's tail down to the host, and the
// pairs found on the last level.
#include <algorithm>
#include <cstdio>

#include "zub/pairvo/activity.h"

namespace zub::pairvo {

namespace {

// The colours of palette 0.
constexpr int kBlack = 0;
constexpr int kGreen = 1;
constexpr int kRed = 2;
constexpr int kBrown = 3;

// Diagonal lines from top left to bottom right, `spacing` pixels apart,
// inside the box.
void hatch(Services& rt, int x1, int y1, int x2, int y2, int spacing, int colour) {
  for (int d = x1 - y2; d <= x2 - y1; d += spacing) {
    const int top = std::max(y1, x1 - d);
    const int bottom = std::min(y2, x2 - d);
    if (top <= bottom) rt.line(top + d, top, bottom + d, bottom, colour);
  }
}

}  // namespace

Activity::Place Activity::place_of(int c) const {
  const int top = board.rows() == 4 ? kTopRow16 : kTopRow12;
  Place p{};
  p.row = top + kCardPitchRows * (c / kColumns);
  p.column = kFirstCardColumn + kCardPitchColumns * (c % kColumns);
  const int left = 8 * (p.column - 1);
  const int y = 8 * (p.row - 1);
  p.x1 = left + 2;
  p.x2 = left + 8 * kCardCells - 3;
  p.y1 = y - 6;
  p.y2 = y + 13;
  return p;
}

// Text in the middle of the card's label row, to the pixel: text cells
// stand 8 pixels apart, so a text of odd length is printed half a cell to
// the left and moved into place.
void Activity::print_centred(const Place& p, const std::string& text) {
  const int width = 8 * static_cast<int>(text.size());
  const int left = (p.x1 + p.x2 + 1) / 2 - width / 2;
  const int y = 8 * (p.row - 1);
  rt_.locate(p.row, left / 8 + 1);
  rt_.print(text, false);
  if (left % 8 == 0) return;
  const int printed = left - left % 8;
  std::vector<std::int16_t> strip(Services::image_words(width, 8));
  rt_.get_image(printed, y, printed + width - 1, y + 7, strip);
  rt_.put_image(left, y, strip, PutAction::pset);
  fill_black(printed, y, left - 1, y + 7);
}

void Activity::DRAW_CARD() {
  const Place p = place_of(card);
  const Card& k = board.cards[static_cast<std::size_t>(card)];
  switch (faces[static_cast<std::size_t>(card)]) {
    case Face::down: {
      // The back: red, hatched in green, with the letter in a black window.
      rt_.line(p.x1, p.y1, p.x2, p.y2, kRed, LineStyle::filled_box);
      hatch(rt_, p.x1, p.y1, p.x2, p.y2, 4, kGreen);
      rt_.line(p.x1, p.y1, p.x2, p.y2, kBrown, LineStyle::box);
      const int centre = (p.x1 + p.x2 + 1) / 2;
      const int y = 8 * (p.row - 1);
      fill_black(centre - 8, y - 3, centre + 7, y + 10);
      print_centred(p, std::string(1, Board::letter(card)));
      break;
    }
    case Face::up:
      // The face: the label, brown on black.
      rt_.line(p.x1, p.y1, p.x2, p.y2, kBlack, LineStyle::filled_box);
      rt_.line(p.x1, p.y1, p.x2, p.y2, kBrown, LineStyle::box);
      print_centred(p, k.label());
      break;
    case Face::found: {
      // Found: black on brown, and a tick in the top right corner.
      rt_.line(p.x1, p.y1, p.x2, p.y2, kBlack, LineStyle::filled_box);
      print_centred(p, k.label());
      std::vector<std::int16_t> face(Services::image_words(p.x2 - p.x1 + 1, p.y2 - p.y1 + 1));
      rt_.get_image(p.x1, p.y1, p.x2, p.y2, face);
      rt_.put_image(p.x1, p.y1, face, PutAction::preset);
      for (int dx = 0; dx <= 1; ++dx) {
        rt_.line(p.x2 - 9 + dx, p.y1 + 3, p.x2 - 7 + dx, p.y1 + 5, kBlack);
        rt_.line(p.x2 - 7 + dx, p.y1 + 5, p.x2 - 3 + dx, p.y1 + 1, kBlack);
      }
      break;
    }
  }
}

void Activity::DRAW_ALL_CARDS() {
  for (card = 0; card < static_cast<int>(board.cards.size()); ++card) DRAW_CARD();
}

void Activity::SHOW_PAIR_COUNTS() {
  char line[16];
  std::snprintf(line, sizeof line, "You  %2d", child_pairs);
  rt_.locate(kCountsRow, kCountsColumn);
  rt_.print(line, false);
  std::snprintf(line, sizeof line, "Zuber%2d", host_pairs);
  rt_.locate(kCountsRow + 1, kCountsColumn);
  rt_.print(line, false);
}

void Activity::draw_tail() {
  // From inside the bubble's right end down to the host's head.
  rt_.line(238, 64, 268, 78, kBrown);
  rt_.line_to(256, 62, kBrown);
  rt_.paint(254, 68, kBrown, kBrown);
}

}  // namespace zub::pairvo
