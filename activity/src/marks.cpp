// The title frame, the big and small digits of the board and the marks on
// them: minus bar, plus sign, cross-out slash and recolouring.
#include "zub/activity/kit.h"

namespace zub::activity {

namespace {
// A point on a stroke of each big digit image, from its top-left corner.
constexpr std::array<int, 10> kRecolourDx = {7, 12, 7, 11, 8, 7, 7, 14, 13, 8};
constexpr std::array<int, 10> kRecolourDy = {9, 10, 10, 10, 10, 8, 9, 8, 8, 8};
}  // namespace

void Kit::DRAW_TITLE_FRAME() {
  for (int i = 1; i <= 3; ++i) {
    rt_.line(20 - i, 7 + i, 215 + i, 31 - i, i, LineStyle::box);
  }
}

void Kit::DRAW_MINUS_BAR() {
  paint_colour = 2;
  rt_.line(draw_x + 1, draw_y + 10, draw_x + 14, draw_y + 12, paint_colour, LineStyle::filled_box);
}

// A red plus 13 pixels wide and high, its bars three pixels thick, centred
// where the minus bar's middle is.
void Kit::DRAW_PLUS_SIGN() {
  paint_colour = 2;
  rt_.line(draw_x + 1, draw_y + 10, draw_x + 13, draw_y + 12, paint_colour, LineStyle::filled_box);
  rt_.line(draw_x + 6, draw_y + 5, draw_x + 8, draw_y + 17, paint_colour, LineStyle::filled_box);
}

void Kit::DRAW_CROSS_OUT() {
  for (int i = 1; i <= 3; ++i) {
    rt_.line(draw_x + i, draw_y + 17, draw_x + i + 14, draw_y + 3, 2);
  }
}

void Kit::DRAW_BIG_DIGIT() {
  rt_.put_image(draw_x, draw_y, big_digit[digit_value], PutAction::pset);
}

void Kit::DRAW_SMALL_DIGIT() {
  rt_.put_image(draw_x, draw_y, small_digit[digit_value], PutAction::pset);
}

void Kit::RECOLOUR_BIG_DIGIT() {
  rt_.paint(draw_x + kRecolourDx[recolour_digit], draw_y + kRecolourDy[recolour_digit],
            paint_colour, 0);
}

}  // namespace zub::activity
