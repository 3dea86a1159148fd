// Tune strings turned into speaker segments.
#pragma once

#include <stdexcept>
#include <string_view>
#include <vector>

#include "zub/runtime/services.h"
#include "zub/platform/pc.h"

namespace zub::runtime {

// A malformed tune string; what() names the fault and where it is.
struct TuneError : std::invalid_argument {
  using std::invalid_argument::invalid_argument;
};

// Frequency of note number n (1..84): note 37 is middle C (261.63 Hz) and
// each step is an equal-tempered semitone.
double note_frequency(int note);

// The speaker segments of a tune string: for each note its sounding part
// (the articulation's share of its length) and its silent rest, for each
// pause one silent segment.  Updates `state` (length, tempo, octave, ...).
// Throws TuneError for a malformed string; `state` may then be part-way.
std::vector<platform::ToneSegment> tune_segments(TuneState& state, std::string_view commands);

}  // namespace zub::runtime
