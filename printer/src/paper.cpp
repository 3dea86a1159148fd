#include "zub/printer/paper.h"

#include <langinfo.h>
#include <locale.h>

#include <cstdint>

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

PaperSize turned(PaperSize sheet, Turn turn) {
  if (turn == Turn::none) return sheet;
  return {sheet.height_in, sheet.width_in};
}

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
  return width_mm == 216 && height_mm == 279 ? Paper::letter : Paper::a4;
}

Paper default_paper() {
  // A locale object of its own, so that the program's global locale is left
  // alone.  The C library looks at LC_ALL, then LC_PAPER, then LANG.
  const locale_t locale = ::newlocale(LC_PAPER_MASK, "", static_cast<locale_t>(nullptr));
  if (locale == static_cast<locale_t>(nullptr)) return Paper::a4;
  // The paper dimensions come back as numbers in place of the string.
  const auto width = static_cast<int>(reinterpret_cast<std::intptr_t>(::nl_langinfo_l(_NL_PAPER_WIDTH, locale)));
  const auto height = static_cast<int>(reinterpret_cast<std::intptr_t>(::nl_langinfo_l(_NL_PAPER_HEIGHT, locale)));
  ::freelocale(locale);
  return paper_from_millimetres(width, height);
}

}  // namespace zub::printer
