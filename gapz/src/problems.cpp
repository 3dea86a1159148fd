// Problem generation: random draws, thrown away until one meets the
// conditions of the lesson kind.
#include <cmath>

#include "zub/gapz/activity.h"

namespace zub::gapz {

namespace {

struct Draw {
  int minuend;
  int subtrahend;
  int difference;
};

// The draw shared by both kinds: a minuend below 10^digits, a subtrahend
// below the minuend (0 when the minuend is 0).
Draw draw(Services& rt, int digit_count) {
  const double limit = digit_count == 3 ? 1000.0 : 100.0;
  Draw d{};
  d.minuend = static_cast<int>(std::floor(rt.rnd() * limit));
  d.subtrahend = static_cast<int>(std::floor(rt.rnd() * d.minuend));
  d.difference = d.minuend - d.subtrahend;
  return d;
}

}  // namespace

void Activity::NEW_PLAIN_PROBLEM() {
  for (;;) {
    const Draw d = draw(rt_, digit_count);
    numbers[1] = d.difference;
    numbers[2] = d.subtrahend;
    numbers[3] = d.minuend;
    for (int i = 1; i <= 3; ++i) number_texts[i] = std::to_string(numbers[i]);

    const int smallest = digit_count == 3 ? 100 : 10;
    if (numbers[1] < smallest || numbers[2] < smallest) continue;

    bool columns_ok = true;
    for (int c = 1; c <= digit_count; ++c) {
      const int m = digit_of(number_texts[3], c);
      if (m < digit_of(number_texts[2], c) || m < digit_of(number_texts[1], c)) {
        columns_ok = false;
        break;
      }
    }
    if (columns_ok) return;
  }
}

void Activity::NEW_BORROWING_PROBLEM() {
  for (;;) {
    const Draw d = draw(rt_, digit_count);
    numbers[1] = d.difference;
    numbers[2] = d.subtrahend;
    numbers[3] = d.minuend;
    if (numbers[1] < 10 || numbers[2] < 10) continue;
    if (digit_count != 2 && (numbers[1] < 100 || numbers[2] < 100)) continue;

    borrow_marks[digit_count + 1].clear();
    for (int i = 1; i <= 3; ++i) number_texts[i] = std::to_string(numbers[i]);

    // Adding difference and subtrahend column by column from the right:
    // the carry out of column c is the borrow that column c of the
    // subtraction takes from the column to its left.
    for (int c = digit_count; c >= 1; --c) {
      const std::string& incoming = borrow_marks[c + 1];
      const int sum = (incoming.empty() ? 0 : std::stoi(incoming)) +
                      digit_of(number_texts[1], c) + digit_of(number_texts[2], c);
      borrow_marks[c] = std::to_string(sum / 10);
      minuend_digits[c] = digit_of(number_texts[3], c);
    }

    if (digit_of(number_texts[3], 2) == 0) continue;

    for (int c = 1; c <= digit_count; ++c) {
      if (borrow_marks[c] != "0") return;
    }
  }
}

}  // namespace zub::gapz
