// Pages as a PDF document written without a drawing library, for builds
// that have no cairo (the web build); render.h is the renderer of the others.
//
// It draws what cairo's document draws: every dot a round dot of the pin's
// size at its true place on the sheet (a zero-length line with round caps,
// stroked as wide as the pin), the sheet turned as asked (paper.h), the page
// the size of the turned sheet.  Characters are set in the PDF's own Courier
// (a font every viewer has; nothing is embedded), one centred in each cell.
// Each page's drawing is one compressed stream (FlateDecode, by our own
// DEFLATE encoder), so the certificate takes about as many bytes as cairo's.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "zub/printer/page.h"
#include "zub/printer/paper.h"

namespace zub::printer {

class PlainPdfDocument {
 public:
  // `title` (UTF-8) is the document's title, which viewers show.
  explicit PlainPdfDocument(const std::string& title = "Zub printout");

  // The page as the sheet looks turned so (landscape when turned), the
  // printout where the printer put it or in the middle of the sheet; it is
  // written at once, so the page itself need not be kept.
  void add_page(const Page& page, Turn turn = Turn::none, Placement placement = Placement::as_printed);
  int page_count() const { return static_cast<int>(pages_.size()); }
  // Ends the document and gives its bytes; no page may be added afterwards.
  std::vector<std::uint8_t> finish();

 private:
  // Starts object `number` at the end of the file; its offset goes into the
  // cross-reference table.
  void begin_object(std::size_t number);
  void append(std::string_view text);

  std::vector<std::uint8_t> bytes_;
  std::vector<std::size_t> offsets_;  // of object n at [n]; [0] unused
  std::vector<std::size_t> pages_;    // their object numbers
  bool finished_ = false;
};

}  // namespace zub::printer
