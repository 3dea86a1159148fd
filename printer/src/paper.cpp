/*
 * Describes the two papers and how a sheet's size and points change when it is turned. Lengths are
 * in inches, and points count from the top left corner with y downwards, before and after the
 * turn. Parsing a paper or turn name gives nothing for unknown text, while choosing a paper from
 * measurements or a locale falls back to A4.
 */
#include "zub/printer/paper.h"

#include <string_view>

namespace zub::printer {

PaperSize paper_size(Paper paper) {
  switch (paper) {
    case Paper::letter:
      return {8.5, 11.0};
    case Paper::a4:
      break;
  }
  return {210.0 / 25.4, 297.0 / 25.4};
}

std::string_view paper_name(Paper paper) { return paper == Paper::letter ? "letter" : "a4"; }

std::optional<Paper> parse_paper(std::string_view text) {
  if (text == "a4" || text == "A4") return Paper::a4;
  if (text == "letter" || text == "Letter") return Paper::letter;
  return std::nullopt;
}

std::string_view turn_name(Turn turn) {
  switch (turn) {
    case Turn::left:
      return "left";
    case Turn::right:
      return "right";
    case Turn::none:
      break;
  }
  return "none";
}

std::optional<Turn> parse_turn(std::string_view text) {
  for (const Turn t : {Turn::none, Turn::left, Turn::right})
    if (text == turn_name(t)) return t;
  return std::nullopt;
}

// Either turn swaps the sides, so left and right share one result.
PaperSize turned(PaperSize sheet, Turn turn) {
  if (turn == Turn::none) return sheet;
  return {sheet.height_in, sheet.width_in};
}

// The sheet is its size before turning. On Letter turned left, the top right corner (8.5, 0) goes
// to (0, 0) and the top left one to (0, 8.5).
PointIn turned(PointIn p, PaperSize sheet, Turn turn) {
  switch (turn) {
    case Turn::left:  // the right edge comes to the top
      return {p.y, sheet.width_in - p.x};
    case Turn::right:  // the left edge comes to the top
      return {sheet.height_in - p.y, p.x};
    case Turn::none:
      break;
  }
  return p;
}

Paper paper_from_millimetres(int width_mm, int height_mm) {
  // Only upright Letter in whole millimetres matches; 279 by 216 gives A4.
  return width_mm == 216 && height_mm == 279 ? Paper::letter : Paper::a4;
}

Paper paper_of_locale_name(std::string_view name) {
  // The territory: after the language and '_', before the code set or
  // modifier ("en_US.UTF-8", "es_MX@euro").
  const std::size_t underscore = name.find('_');
  if (underscore == std::string_view::npos) return Paper::a4;
  const std::string_view rest = name.substr(underscore + 1);
  // Without a code set or modifier, the whole rest is the territory.
  const std::string_view territory = rest.substr(0, rest.find_first_of(".@"));
  // The territories whose locales print on Letter.
  for (const std::string_view letter : {"US", "CA", "MX", "PH", "PR", "BO", "CL", "CO", "CR", "GT", "NI", "PA", "SV", "VE"})
    if (territory == letter) return Paper::letter;
  return Paper::a4;
}

}  // namespace zub::printer
