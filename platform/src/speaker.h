// The PC speaker: PIT channel 2 (ports 42h, 43h) and the speaker bits of
// port 61h as the program drives them, and background tunes played from a
// queue of timed changes.  Every change of the sound goes out from one
// place, sound(), to the back end (which plays it) and to the recorder.
#pragma once

#include <cstdint>
#include <deque>
#include <vector>

#include "clock.h"
#include "recorder.h"
#include "zub/platform/host.h"
#include "zub/platform/pc.h"

namespace zub::platform {

class Speaker final : public TimedEvents {
 public:
  Speaker(Host& host, Recorder& recorder) : host_(host), recorder_(recorder) {}

  // A write to port 42h, 43h or 61h at the clock's present time.  When it
  // changes the sound, a background tune stops: the program drives the
  // speaker itself now.
  void out_port(std::uint16_t port, std::uint8_t value, Clock& clock);
  std::uint8_t port61() const { return port61_; }
  // Queues a tune behind what is still playing, from now_ns on.
  void play_background(const std::vector<ToneSegment>& segments, std::uint64_t now_ns);
  // The program ends: the speaker falls silent.
  void silence(std::uint64_t now_ns);

  // The tune's changes as they fall due, and the recording following time.
  std::uint64_t next_event_ns() const override;
  void run_next_event() override;
  void time_passed(std::uint64_t now_ns) override { recorder_.time_passed(now_ns); }

 private:
  void sound(const SpeakerEvent& event);

  Host& host_;
  Recorder& recorder_;
  std::uint8_t port61_ = 0;
  std::uint16_t divisor_ = 0;
  std::uint8_t divisor_low_ = 0;
  bool expect_high_ = false;
  bool sounding_ = false;
  double frequency_ = 0;
  std::deque<SpeakerEvent> scheduled_;
  std::uint64_t scheduled_end_ = 0;
};

}  // namespace zub::platform
