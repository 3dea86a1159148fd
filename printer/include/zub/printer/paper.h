// The paper a printout goes on: ISO A4 or US Letter sheets.
#pragma once

#include <optional>
#include <string_view>

namespace zub::printer {

enum class Paper { a4, letter };

struct PaperSize {
  double width_in;
  double height_in;
};

PaperSize paper_size(Paper paper);
// "a4" or "letter".
std::string_view paper_name(Paper paper);
// "a4"/"A4" or "letter"/"Letter"; nullopt for anything else.
std::optional<Paper> parse_paper(std::string_view text);
// The paper of a locale's paper width and height in millimetres: Letter for
// 216 x 279, A4 for everything else (A4 is what most of the world uses).
Paper paper_from_millimetres(int width_mm, int height_mm);
// The paper of the user's locale (LC_ALL, LC_PAPER, LANG as the C library
// resolves them); A4 when no locale is set or it cannot be loaded.
Paper default_paper();
// The paper of a locale by the territory in its name, where the C library
// cannot say it: Letter for the territories whose locales print on it
// ("en_US.UTF-8", "es_MX", "fr_CA"), else A4.
Paper paper_of_locale_name(std::string_view name);

// How a sheet is turned to be looked at.  A printout that lies sideways on
// the sheet reads upright once the sheet is given a quarter turn to the left
// (anticlockwise) or to the right; its page is then shown turned so, as a
// landscape page, every dot keeping its size and its place on the sheet.
enum class Turn { none, left, right };

// Where a page's printout lies on the sheet as it is drawn: where the
// printer put it (its head starts 1/4 inch from the left and top edges), or
// moved as a whole to the middle of the sheet, every dot keeping its size
// and its place against the others.
enum class Placement { as_printed, centred };

// "none", "left" or "right".
std::string_view turn_name(Turn turn);
std::optional<Turn> parse_turn(std::string_view text);

// The size of the sheet as it is seen turned.
PaperSize turned(PaperSize sheet, Turn turn);
// Where a point of the sheet (inches from its top left corner) is seen once
// the sheet is turned (inches from the top left corner of the turned sheet).
struct PointIn {
  double x;
  double y;
};
PointIn turned(PointIn on_sheet, PaperSize sheet, Turn turn);

}  // namespace zub::printer
