// The speech bubble and its message line, praise, the SCORE box, clearing
// the lower screen, and the timed pauses.
#include <cmath>

#include "zub/activity/kit.h"
#include "zub/platform/pc.h"

namespace zub::activity {

namespace {
// The clock's day: the tick count since midnight starts again at 0 after
// this many seconds.
constexpr double kSecondsPerDay = platform::kTicksPerDay / platform::kTickHz;
}

void Kit::PRAISE() {
  score += 1;
  const int index = static_cast<int>(std::floor(rt_.rnd() * 4.0)) + 1;
  message_text = praise_texts[index];
  SHOW_SCORE();
  SHOW_MESSAGE();
  pause_seconds = 1;
  PAUSE();
}

void Kit::SHOW_MESSAGE() {
  message_length = static_cast<int>(message_text.size());
  text_row = 8;
  text_column = 20 - message_length / 2;
  PLACE_STRIP();
  DRAW_BUBBLE();
  rt_.locate(text_row, text_column);
  rt_.print(message_text);
  FIX_STRIP();
}

void Kit::PLACE_STRIP() {
  draw_x = 8 * text_column - 8;
  draw_y = 8 * text_row - 8;
  strip_width = 8 * message_length - 1;
  strip_x = draw_x;
  strip_y = draw_y;
}

void Kit::DRAW_BUBBLE() {
  rt_.circle(160, 58, bubble_radius, 3, bubble_aspect);
  rt_.paint(160, 65, 3, 3);
}

void Kit::FIX_STRIP() {
  // The printed message (brown on black cells) turns into black letters on
  // brown; then a blank strip of the same size from the bottom rows becomes
  // the eraser that ERASE_MESSAGE puts back inverted.
  rt_.get_image(draw_x, draw_y, draw_x + strip_width, draw_y + 7, strip_image);
  rt_.put_image(draw_x, draw_y, strip_image, PutAction::preset);
  rt_.get_image(draw_x, 190, draw_x + strip_width, 197, strip_image);
}

void Kit::ERASE_MESSAGE() {
  rt_.put_image(strip_x, strip_y, strip_image, PutAction::preset);
}

void Kit::CLEAR_FROM_ROW() {
  draw_y = 8 * clear_row - 8;
  rt_.line(0, draw_y, 320, 200, 0, LineStyle::filled_box);
}

void Kit::SHORT_PAUSE() {
  pause_seconds = 0.5;
  PAUSE();
}

void Kit::PAUSE() {
  // The clock counts seconds since midnight and starts again at 0 then; a
  // reading below the start of the pause belongs to the next day.
  const double start = rt_.timer();
  pause_end = start + pause_seconds;
  for (;;) {
    double now = rt_.timer();
    if (now < start) now += kSecondsPerDay;
    if (now >= pause_end) break;
  }
  pause_seconds = 2;
}

void Kit::EXPLANATION_PAUSE() {
  // Seconds since `start`, across midnight.
  const double start = rt_.timer();
  const auto since_start = [&] {
    double now = rt_.timer();
    if (now < start) now += kSecondsPerDay;
    return now - start;
  };
  while (since_start() < kReadingSeconds) {
  }
  rt_.clear_keys();
  while (since_start() < kExplanationSeconds) {
    if (!rt_.inkey().empty()) break;
  }
}

void Kit::DRAW_SCORE_BOX() {
  rt_.line(248, 6, 305, 38, 3, LineStyle::box);
  rt_.locate(2, 33);
  rt_.print("SCORE");
  // The first two seeds lie in the closed counters of R and O, the third in
  // the open area of the box: the box turns red with brown letters.
  rt_.paint(283, 10, 2, 3);
  rt_.paint(275, 11, 2, 3);
  rt_.paint(292, 20, 2, 3);
  rt_.line(253, 17, 300, 33, 0, LineStyle::filled_box);
  SHOW_SCORE();
}

void Kit::SHOW_SCORE() {
  rt_.locate(4, 33);
  rt_.print_using(score_format, score);
}

}  // namespace zub::activity
