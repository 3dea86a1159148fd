/*
 * Turns port writes and queued tones into speaker events, all of which pass through sound(). A
 * port write that changes the tone first lets the clock play what the tune had due, then drops the
 * rest of the queue. The queue is kept in time order and ends in a silence at scheduled_end_.
 */
#include "speaker.h"

#include <algorithm>

namespace zub::platform {

void Speaker::sound(const SpeakerEvent& event) {
  sounding_ = event.sounding;
  frequency_ = event.frequency_hz;
  host_.speaker(event);
  recorder_.speaker(event);
}

void Speaker::out_port(std::uint16_t port, std::uint8_t value, Clock& clock) {
  switch (port) {
    case 0x43:
      if ((value & 0xC0) == 0x80) expect_high_ = false;  // channel 2: low byte comes first
      return;
    // The divisor arrives in two writes, low byte first: A9h then 04h give 04A9h, or 1193. The
    // first write returns at once, so a half-written divisor changes no sound.
    case 0x42:
      if (!expect_high_) {
        divisor_low_ = value;
        expect_high_ = true;
        return;
      }
      divisor_ = static_cast<std::uint16_t>(divisor_low_ | (value << 8));
      expect_high_ = false;
      break;
    case 0x61:
      port61_ = value;
      break;
    default:
      return;
  }
  const bool sounding = (port61_ & 3) == 3;
  // The timer counts a divisor of 0 as 65536, which also avoids dividing by zero.
  const double frequency = kPitClockHz / (divisor_ == 0 ? 65536.0 : divisor_);
  if (sounding == sounding_ && (!sounding || frequency == frequency_)) return;
  // What the tune had due up to now sounds first.
  clock.advance_to(clock.now_ns(), *this);
  scheduled_.clear();
  sound(SpeakerEvent{clock.now_ns(), sounding, frequency});
}

void Speaker::play_background(const std::vector<ToneSegment>& segments, std::uint64_t now_ns) {
  // Notes queue up behind a tune that is still playing.
  std::uint64_t t = std::max(now_ns, scheduled_.empty() ? now_ns : scheduled_end_);
  // That silence lies at scheduled_end_, where the new tune may begin; left in, it would cut
  // between the two.
  if (!scheduled_.empty()) scheduled_.pop_back();  // the old closing silence
  for (const ToneSegment& s : segments) {
    scheduled_.push_back(SpeakerEvent{t, s.divisor != 0, s.divisor != 0 ? kPitClockHz / s.divisor : 0.0});
    t += s.duration_ns;
  }
  scheduled_.push_back(SpeakerEvent{t, false, 0.0});
  scheduled_end_ = t;
}

void Speaker::silence(std::uint64_t now_ns) {
  if (sounding_) {
    port61_ = static_cast<std::uint8_t>(port61_ & ~3u);
    sound(SpeakerEvent{now_ns, false, 0.0});
  }
  scheduled_.clear();
}

std::uint64_t Speaker::next_event_ns() const { return scheduled_.empty() ? kNever : scheduled_.front().time_ns; }

// Needs a queued event: front() on an empty queue is undefined, so call it after next_event_ns()
// gave something other than kNever.
void Speaker::run_next_event() {
  const SpeakerEvent e = scheduled_.front();
  scheduled_.pop_front();
  sound(e);
}

}  // namespace zub::platform
