// The tune-string interpreter.
#include "zub/runtime/tune.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <string>

namespace zub::runtime {

namespace {

// Tempo counts quarter notes a minute, so a whole note is four beats.
constexpr double kWholeNoteBeats = 4.0;

// A cursor over the tune text. letter() and skip() do not check for the end, so at_end() or a
// successful peek must come first. Only a view is held, so the text has to outlive the reader.
class TuneReader {
 public:
  explicit TuneReader(std::string_view text) : text_(text) {}

  bool at_end() {
    skip_blanks();
    return pos_ >= text_.size();
  }
  std::size_t position() const { return pos_; }
  char letter() { return static_cast<char>(std::toupper(static_cast<unsigned char>(text_[pos_++]))); }
  // Expects c in upper case and does not pass over blanks, so a sharp or flat sign must follow its
  // note letter directly.
  bool peek(char c) {
    return pos_ < text_.size() && std::toupper(static_cast<unsigned char>(text_[pos_])) == c;
  }
  bool peek_blanks(char c) {
    skip_blanks();
    return peek(c);
  }
  void skip() { ++pos_; }

  // An optional whole number; false when none follows.
  bool number(int& value) {
    skip_blanks();
    const std::size_t start = pos_;
    long v = 0;
    while (pos_ < text_.size() && std::isdigit(static_cast<unsigned char>(text_[pos_]))) {
      // The cap keeps a long run of digits from overflowing and still lies above every range
      // checked below, so such a number is refused as out of range.
      v = std::min(v * 10 + (text_[pos_] - '0'), 100000L);
      ++pos_;
    }
    if (pos_ == start) return false;
    value = static_cast<int>(v);
    return true;
  }

  [[noreturn]] void bad(std::string_view what, std::size_t at) const {
    throw TuneError(std::string(what) + " at position " + std::to_string(at + 1) + " of \"" +
                    std::string(text_) + "\"");
  }

 private:
  void skip_blanks() {
    while (pos_ < text_.size() && (text_[pos_] == ' ' || text_[pos_] == ';')) ++pos_;
  }
  std::string_view text_;
  std::size_t pos_ = 0;
};

// Reads the number a command must have and checks it against low..high, both included. Errors give
// the position of the command letter, not of the number.
int number_in(TuneReader& reader, std::size_t at, char command, int low, int high) {
  int n = 0;
  if (!reader.number(n)) reader.bad(std::string(1, command) + " without a number", at);
  if (n < low || n > high) {
    reader.bad(std::string(1, command) + " " + std::to_string(n) + " out of " + std::to_string(low) +
                   ".." + std::to_string(high),
               at);
  }
  return n;
}

// A divisor of 0 marks silence in a segment, so the lower bound of 1 keeps a note from turning
// into a rest; the upper bound is the largest 16-bit value.
std::uint16_t divisor_for(double frequency) {
  const double d = std::round(platform::kPitClockHz / frequency);
  return static_cast<std::uint16_t>(std::clamp(d, 1.0, 65535.0));
}

}  // namespace

// Each step of 12 doubles the frequency: note 34 gives 220 Hz, note 58 gives 880 Hz.
double note_frequency(int note) {
  // Note 46 is the A above middle C, 440 Hz.
  return 440.0 * std::pow(2.0, (note - 46) / 12.0);
}

// Settings are written to state as they are read, so they carry over to the next string, and those
// read before a TuneError stay changed.
std::vector<platform::ToneSegment> tune_segments(TuneState& state, std::string_view commands) {
  std::vector<platform::ToneSegment> segments;
  TuneReader reader(commands);

  // Appends a note (0 for a rest) lasting 1/length of a whole note, with
  // `dots` dots, each adding half of the value before it.
  auto add = [&](int note, int length, int dots) {
    // A quarter note with one dot lasts 1 + 0.5 = 1.5 beats, with two dots 1.75.
    double beats = kWholeNoteBeats / length;
    double extra = beats;
    for (int i = 0; i < dots; ++i) {
      extra /= 2;
      beats += extra;
    }
    // 60e9 is a minute in nanoseconds: a quarter note at tempo 120 takes 500,000,000 ns.
    const double total_ns = beats * 60e9 / state.tempo;
    const auto total = static_cast<std::uint64_t>(std::llround(total_ns));
    if (note == 0) {
      segments.push_back({total, 0});
      return;
    }
    // Articulation is the sounding part in eighths. At 7, a note of 500,000,000 ns sounds for
    // 437,500,000 and is silent for the remaining 62,500,000; at 8 there is no gap.
    const auto sound = static_cast<std::uint64_t>(std::llround(total_ns * state.articulation / 8.0));
    segments.push_back({sound, divisor_for(note_frequency(note))});
    if (total > sound) segments.push_back({total - sound, 0});
  };
  auto dots = [&] {
    int n = 0;
    while (reader.peek_blanks('.')) {
      reader.skip();
      ++n;
    }
    return n;
  };

  while (!reader.at_end()) {
    const std::size_t at = reader.position();
    const char c = reader.letter();
    switch (c) {
      case 'M': {
        // at_end() also skips blanks, so "M B" is accepted and letter() has a character to read.
        if (reader.at_end()) reader.bad("M without a mode letter", at);
        const char mode = reader.letter();
        switch (mode) {
          case 'B': state.background = true; break;
          case 'F': state.background = false; break;
          case 'N': state.articulation = 7; break;
          case 'L': state.articulation = 8; break;
          case 'S': state.articulation = 6; break;
          default: reader.bad(std::string("unknown mode M") + mode, at);
        }
        break;
      }
      case 'L': state.length = number_in(reader, at, 'L', 1, 64); break;
      case 'T': state.tempo = number_in(reader, at, 'T', 32, 255); break;
      case 'O': state.octave = number_in(reader, at, 'O', 0, 6); break;
      // At the lowest or highest octave, a further step is ignored rather than reported.
      case '<': if (state.octave > 0) --state.octave; break;
      case '>': if (state.octave < 6) ++state.octave; break;
      case 'N': {
        const int note = number_in(reader, at, 'N', 0, 84);
        // N0 becomes a rest of the current length, because add takes note 0 as silence.
        add(note, state.length, dots());
        break;
      }
      case 'P': {
        const int length = number_in(reader, at, 'P', 1, 64);
        add(0, length, dots());
        break;
      }
      case 'A': case 'B': case 'C': case 'D': case 'E': case 'F': case 'G': {
        static constexpr int kSemitone[] = {9, 11, 0, 2, 4, 5, 7};  // A B C D E F G
        // Semitones above C, where an octave begins, indexed from the letter A.
        int semitone = kSemitone[c - 'A'];
        if (reader.peek('#') || reader.peek('+')) {
          reader.skip();
          ++semitone;
        } else if (reader.peek('-')) {
          reader.skip();
          --semitone;
        }
        int length = state.length;
        int n = 0;
        // A length written after the note holds for that note alone; state.length is left as it
        // was.
        if (reader.number(n)) {
          if (n < 1 || n > 64) reader.bad(std::string(1, c) + " length " + std::to_string(n), at);
          length = n;
        }
        // B# in octave 3 gives 36 + 12 + 1 = 49, the C of octave 4. C- in octave 0 gives 0, which
        // must be refused here or add would play it as a rest.
        const int note = state.octave * 12 + semitone + 1;
        if (note < 1 || note > 84) reader.bad(std::string("note ") + c + " out of range", at);
        add(note, length, dots());
        break;
      }
      default:
        reader.bad(std::string("unknown command '") + c + "'", at);
    }
  }
  return segments;
}

// ---- Services::play -----------------------------------------------------

void Services::play(std::string_view commands) {
  std::vector<platform::ToneSegment> segments;
  try {
    segments = tune_segments(tune_, commands);
  } catch (const TuneError& e) {
    fail(RunError::illegal_function_call, "PLAY", e.what());
  }
  // A string with settings alone has changed tune_ by now and has nothing to queue or wait for.
  if (segments.empty()) return;
  std::uint64_t length = 0;
  for (const auto& s : segments) length += s.duration_ns;
  // The speaker queues notes behind a tune that is still playing.
  tune_end_ns_ = std::max(tune_end_ns_, pc_.now_ns()) + length;
  pc_.play_background(std::move(segments));
  // The end time includes notes queued by earlier calls, so a foreground tune also waits for a
  // background one still playing before it.
  if (!tune_.background) {
    // Foreground: wait through the Pc until the notes are done.
    while (pc_.now_ns() < tune_end_ns_) pc_.idle();
  }
}

}  // namespace zub::runtime
