// What the host says: a wide bubble with room for two lines, messages in
// it, and waits that let the child read them.
#include "zub/blokkit/activity.h"
#include "zub/platform/pc.h"

namespace zub::blokkit {

namespace {

constexpr double kSecondsPerDay = platform::kTicksPerDay / platform::kTickHz;

// The bubble: an oval from x 4 to 316 and rows 40 to 70, under the title
// frame and the SCORE box and over the carried digits (row 72 on).
constexpr int kBubbleX = 160;
constexpr int kBubbleY = 55;
constexpr int kBubbleRadius = 156;
constexpr double kBubbleAspect = 0.096;
// The box of the two text rows, inside the oval.
constexpr int kLinesLeft = 29;
constexpr int kLinesRight = 291;

}  // namespace

void Activity::DRAW_SPEECH_BUBBLE() {
  rt_.circle(kBubbleX, kBubbleY, kBubbleRadius, 3, kBubbleAspect);
  rt_.paint(kBubbleX, kBubbleY, 3, 3);
}

void Activity::ERASE_SPEECH() {
  const int top = 8 * (kSpeechFirstRow - 1);
  rt_.line(kLinesLeft, top, kLinesRight, top + 15, 3, LineStyle::filled_box);
}

// The tail points from the bubble's lower edge at the host's hat: a wedge
// of rows 70 to 76, just under the edge, so that taking it away leaves the
// bubble whole.
void Activity::tail(bool right, int colour) {
  for (int r = 0; r <= 6; ++r) {
    const int from = right ? 219 + 3 * r / 2 : 98 - r / 2;
    const int to = right ? 226 + r / 2 : 105 - 3 * r / 2;
    rt_.line(from, 70 + r, to, 70 + r, colour);
  }
}

void Activity::say(std::string first, std::string second) {
  ERASE_SPEECH();
  // One line stands on the kit's message row; of two, the first above it.
  const std::array<std::string, 2> lines = {std::move(first), std::move(second)};
  const bool two = !lines[1].empty();
  for (int i = 0; i < (two ? 2 : 1); ++i) {
    message_text = lines[static_cast<std::size_t>(i)];
    message_length = static_cast<int>(message_text.size());
    text_row = two ? kSpeechFirstRow + i : kSpeechFirstRow + 1;
    text_column = 20 - message_length / 2;
    PLACE_STRIP();
    rt_.locate(text_row, text_column);
    rt_.print(message_text);
    FIX_STRIP();
  }
  speech_start = rt_.timer();
  speech_cleared = false;
}

double Activity::speech_age(double now) const {
  if (now < speech_start) now += kSecondsPerDay;  // the clock passed midnight
  return now - speech_start;
}

void Activity::note_reading_time(double now) {
  // Keys typed in the first second were not meant to end the message.
  if (!speech_cleared && speech_age(now) >= kReadingLeast) {
    rt_.clear_keys();
    speech_cleared = true;
  }
}

void Activity::WAIT_UNTIL_READ() {
  for (;;) {
    const double now = rt_.timer();
    note_reading_time(now);
    if (speech_age(now) >= kReadingSeconds) return;
    if (speech_cleared && !rt_.inkey().empty()) return;
  }
}

bool Activity::animation_pause(double seconds) {
  double start = rt_.timer();
  for (;;) {
    double now = rt_.timer();
    note_reading_time(now);
    if (now < start) start -= kSecondsPerDay;
    if (now - start >= seconds) return false;
    if (carry_shown && !rt_.inkey().empty()) return true;
  }
}

}  // namespace zub::blokkit
