// The tick timer and the speaker tones.
//
// Scenes are timed in ticks of the system timer (about 18.2 a second): a hook
// on the user tick vector sets a flag on every tick, and WAIT_TICKS polls and
// clears it.  Notes are played on PIT channel 2 through the speaker gate of
// port 61h, their length counted in busy-loop turns.
#include <cmath>

#include "zub/launcher/launcher.h"

namespace zub::launcher {

namespace {
constexpr std::uint16_t kPitControl = 0x43;
constexpr std::uint16_t kPitChannel2 = 0x42;
constexpr std::uint16_t kSystemControl = 0x61;
// Channel 2, low byte then high byte, mode 3 (square wave), binary count.
constexpr std::uint8_t kChannel2SquareWave = 0xB6;
// Port 61h bit 0 gates timer 2, bit 1 passes its output to the speaker.
constexpr std::uint8_t kSpeakerBits = 0x03;
// Empty loop turns of one NOTE_DELAY unit and of one sweep unit.
constexpr std::uint64_t kNoteDelayTurns = 501;
constexpr std::uint64_t kSweepTurns = 51;
}  // namespace

void Launcher::TIMER_ON() {
  if (hook_installed_) return;
  saved_handler_ = pc_.get_tick_vector();
  pc_.set_tick_vector([this] {
    tick_flag_ = 1;
    // Chain to whatever was on the vector before, on every tick.
    if (saved_handler_) saved_handler_();
  });
  hook_installed_ = true;
}

void Launcher::TIMER_OFF() {
  if (!hook_installed_) return;
  pc_.set_tick_vector(saved_handler_);
  hook_installed_ = false;
}

void Launcher::WAIT_TICKS(std::int16_t count) {
  if (!hook_installed_) return;
  tick_flag_ = 0;
  // A negative count waits no ticks (callers pass 0 or more).
  while (count > 0) {
    if (tick_flag_ != 0) {
      tick_flag_ = 0;
      --count;
    } else {
      pc_.idle();
    }
  }
}

std::uint16_t Launcher::note_divisor(std::int16_t note, std::int16_t octave) {
  const auto index = static_cast<std::size_t>(octave * 12 + note);
  const double divisor = std::trunc(platform::kPitClockHz / static_cast<double>(NOTE_TABLE.at(index)));
  // The two lowest notes (C and C# of octave 0) need more than 16 bits; the
  // timer's longest count, 0 (65536), is the nearest tone it can make.
  if (divisor > 65535.0) return 0;
  return static_cast<std::uint16_t>(divisor);
}

void Launcher::PLAY_NOTE(std::int16_t note, std::int16_t octave, std::int16_t length) {
  TONE_ON(note_divisor(note, octave));
  NOTE_DELAY(length);
  TONE_OFF();
}

void Launcher::TONE_ON(std::uint16_t divisor) {
  pc_.out_port(kPitControl, kChannel2SquareWave);
  pc_.out_port(kPitChannel2, static_cast<std::uint8_t>(divisor & 0xFF));
  pc_.out_port(kPitChannel2, static_cast<std::uint8_t>(divisor >> 8));
  pc_.out_port(kSystemControl, static_cast<std::uint8_t>(pc_.in_port(kSystemControl) | kSpeakerBits));
}

void Launcher::TONE_OFF() {
  pc_.out_port(kSystemControl, static_cast<std::uint8_t>(pc_.in_port(kSystemControl) & 0xFC));
}

void Launcher::NOTE_DELAY(std::int16_t units) {
  if (units <= 0) return;
  pc_.busy_loop(static_cast<std::uint64_t>(units) * kNoteDelayTurns);
}

void Launcher::TONE_SWEEP(std::int16_t from, std::int16_t to, std::int16_t step, std::int16_t length) {
  const auto sweep_wait = [&] {
    const int units = length + 1;
    if (units > 0) pc_.busy_loop(static_cast<std::uint64_t>(units) * kSweepTurns);
  };
  if (step > 0) {
    for (int d = from; d <= to; d += step) {
      TONE_ON(static_cast<std::uint16_t>(d));
      sweep_wait();
    }
  } else if (step < 0) {
    for (int d = from; d >= to; d += step) {
      TONE_ON(static_cast<std::uint16_t>(d));
      sweep_wait();
    }
  } else if (from >= to) {
    // A step of 0 would repeat the first divisor for ever: play it once.
    TONE_ON(static_cast<std::uint16_t>(from));
    sweep_wait();
  }
  TONE_OFF();
}

}  // namespace zub::launcher
