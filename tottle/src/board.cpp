// The board: lines of big digits with signs, words and the blank; the
// five-frame and the ten-frames with their dots, rings and crossed-out
// dots.
#include "zub/tottle/activity.h"

namespace zub::tottle {

namespace {
constexpr int kDigitStep = 23;  // from one digit of a number to the next
constexpr int kSignWidth = 15;
constexpr int kBlankWidth = 21;
constexpr int kItemGap = 8;
constexpr int kFrameWidth = 5 * kCellWidth;

int digits_of(int n) { return n >= 10 ? 2 : 1; }
}  // namespace

void Activity::clear_board() {
  // Left of the host and under the bubble's tail.
  fill_black(0, 76, 209, 176);
  frame_count = 0;
  frame_dots = {};
}

std::vector<int> Activity::draw_line(const std::vector<Item>& items, int y) {
  const auto width = [](const Item& item) {
    switch (item.type) {
      case Item::Type::number: return digits_of(item.value) * kDigitStep - 2;
      case Item::Type::blank: return kBlankWidth;
      case Item::Type::space: return 2 * kDigitStep - 2;
      case Item::Type::word: return 8 * static_cast<int>(item.word.size());
      default: return kSignWidth;
    }
  };
  int total = -kItemGap;
  for (const Item& item : items) total += width(item) + kItemGap;
  int x = kBoardCentre - total / 2;
  std::vector<int> starts;
  for (const Item& item : items) {
    // Words are text: they start on a text column.
    if (item.type == Item::Type::word) x = (x + 7) / 8 * 8;
    starts.push_back(x);
    draw_x = x;
    draw_y = y;
    switch (item.type) {
      case Item::Type::number: {
        const std::string digits = std::to_string(item.value);
        for (std::size_t i = 0; i < digits.size(); ++i) {
          put_big_digit(digits[i] - '0', x + kDigitStep * static_cast<int>(i), y);
        }
        break;
      }
      case Item::Type::plus: DRAW_PLUS_SIGN(); break;
      case Item::Type::minus: DRAW_MINUS_BAR(); break;
      case Item::Type::equals:
        // Two red bars around the middle of the plus sign.
        rt_.line(x + 1, y + 8, x + 13, y + 9, 2, LineStyle::filled_box);
        rt_.line(x + 1, y + 13, x + 13, y + 14, 2, LineStyle::filled_box);
        break;
      case Item::Type::blank:
        answer_x = x;
        answer_y = y;
        break;
      case Item::Type::word:
        // The text row whose middle is the digits' middle.
        rt_.locate((y + 6) / 8 + 1, x / 8 + 1);
        rt_.print(item.word, false);
        break;
      case Item::Type::space: break;
    }
    x += width(item) + kItemGap;
  }
  return starts;
}

void Activity::draw_blank_bar() {
  rt_.line(answer_x, answer_y + 17, answer_x + kBlankWidth - 1, answer_y + 20, 2, LineStyle::filled_box);
}

void Activity::erase_blank() { fill_black(answer_x, answer_y, answer_x + kBlankWidth - 1, answer_y + 20); }

void Activity::put_digit_at_blank(int digit) { put_big_digit(digit, answer_x, answer_y); }

int Activity::cell_x(int frame_x, int cell) { return frame_x + kCellWidth * (cell % 5) + kCellWidth / 2; }

int Activity::cell_y(int cell) { return kFrameY + kCellHeight * (cell / 5) + kCellHeight / 2; }

void Activity::draw_dot(int cx, int cy) {
  rt_.circle(cx, cy, kDotRadius, 1);
  rt_.paint(cx, cy, 1, 1);
}

void Activity::draw_ring(int cx, int cy) {
  rt_.circle(cx, cy, kDotRadius, 2);
  rt_.circle(cx, cy, kDotRadius - 1, 2);
}

void Activity::clear_cell(int frame_x, int cell) {
  const int left = frame_x + kCellWidth * (cell % 5);
  const int top = kFrameY + kCellHeight * (cell / 5);
  fill_black(left + 1, top + 1, left + kCellWidth - 1, top + kCellHeight - 1);
}

void Activity::cross_dot(int frame_x, int cell) {
  // A dot taken away: only its outline is left, and a red slash through
  // it, two pixels thick, as digits are crossed out.
  const int cx = cell_x(frame_x, cell);
  const int cy = cell_y(cell);
  clear_cell(frame_x, cell);
  rt_.circle(cx, cy, kDotRadius, 1);
  rt_.line(cx - kDotRadius - 1, cy + kDotHalfHeight + 1, cx + kDotRadius + 1, cy - kDotHalfHeight - 1, 2);
  rt_.line(cx - kDotRadius, cy + kDotHalfHeight + 1, cx + kDotRadius + 2, cy - kDotHalfHeight - 1, 2);
}

void Activity::draw_grid(int x, bool five) {
  const int rows = five ? 1 : 2;
  rt_.line(x, kFrameY, x + kFrameWidth, kFrameY + rows * kCellHeight, 3, LineStyle::box);
  for (int c = 1; c < 5; ++c) rt_.line(x + c * kCellWidth, kFrameY, x + c * kCellWidth, kFrameY + rows * kCellHeight, 3);
  if (!five) rt_.line(x, kFrameY + kCellHeight, x + kFrameWidth, kFrameY + kCellHeight, 3);
}

void Activity::draw_frame(int x, bool five, int dots) {
  draw_grid(x, five);
  for (int cell = 0; cell < dots; ++cell) draw_dot(cell_x(x, cell), cell_y(cell));
}

int Activity::frame_x(int frame) const {
  if (frame_count == 1) return kOneFrameX;
  return frame == 0 ? kLeftFrameX : kRightFrameX;
}

void Activity::draw_question_frames(bool with_dots) {
  fill_black(0, kFrameY, 209, kFrameY + 2 * kCellHeight);
  five_frame = question.kind == Kind::make_5;
  frame_dots = {};
  switch (question.kind) {
    case Kind::make_5:
    case Kind::make_10:
    case Kind::make_10_left:
      frame_count = 1;
      frame_dots[0] = question.a;
      break;
    case Kind::take_from_10:
      frame_count = 1;
      frame_dots[0] = 10;
      break;
    case Kind::make_20:
      frame_count = 2;
      frame_dots = {10, question.a - 10};
      break;
    case Kind::make_ten_sum:
      frame_count = 2;
      frame_dots = {question.a, question.b};
      break;
  }
  if (!with_dots) frame_dots = {};
  for (int f = 0; f < frame_count; ++f) draw_frame(frame_x(f), five_frame, frame_dots[static_cast<std::size_t>(f)]);
}

void Activity::draw_split_box(int colour) {
  // The first cells of the second frame, those whose dots go across,
  // outlined two pixels thick: on their lines and just inside them.
  const int x = kRightFrameX;
  const int right = x + kCellWidth * question.answer(1);
  rt_.line(x, kFrameY, right, kFrameY + kCellHeight, colour, LineStyle::box);
  rt_.line(x + 1, kFrameY + 1, right - 1, kFrameY + kCellHeight - 1, colour, LineStyle::box);
  // Taken away again, the frame's own lines come back.
  if (colour == 0) draw_grid(x, false);
}

}  // namespace zub::tottle
