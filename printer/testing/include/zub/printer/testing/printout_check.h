// Checks a picture of a printed page against the printer bytes of a band
// job, decoded here on their own (not by the printer's interpreter): every
// dot the bytes ask for must be ink on the page, every pin they leave out
// must be paper, at the place the printer's geometry gives (column 0 of the
// head 1/4 inch from the left edge, the first line 1/4 inch from the top,
// 60 dot columns an inch, pins 1/72 inch apart, lines n/216 inch apart).
// An upside-down, mirrored, shifted or wrongly scaled printout fails.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "zub/printer/paper.h"
#include "zub/printer/testing/golden_page.h"

namespace zub::printer::testing {

struct BandJobDots {
  // Dot centres in inches from the top left corner of the sheet.
  std::vector<std::pair<double, double>> struck;
  std::vector<std::pair<double, double>> left_out;  // pins of the sent columns that were 0
};

// Decodes a job made only of ESC 3 n, ESC K bit images, CR and LF (what the
// certificate printout sends); nullopt for anything else or a cut-off job.
std::optional<BandJobDots> decode_band_job(std::span<const std::uint8_t> job);

struct PrintoutCheck {
  bool ok = false;
  double shift_x_in = 0;  // where the page's dots lie against the expected places
  double shift_y_in = 0;
  double struck_found = 0;  // fraction of the struck dots that are ink
  double left_out_inked = 0;  // fraction of the left-out pins that are ink
  std::string summary;  // one line, for messages
};

// The page picture at `dots_per_inch` (300 or more, so that neighbouring pins
// are told apart) against the job's dots; a shift of up to max_shift_in in
// either direction is looked for and allowed.  With a turn, the picture
// shows the sheet turned so (a landscape picture of a portrait sheet), and
// the dots are looked for where the turn brings them.
// With Placement::centred the dots are looked for where they lie once the
// printout, as a whole, is moved to the middle of the sheet.
PrintoutCheck check_printout(const BandJobDots& dots, const GreyImage& page, double dots_per_inch,
                             double max_shift_in, Turn turn = Turn::none, Placement placement = Placement::as_printed);

}  // namespace zub::printer::testing
