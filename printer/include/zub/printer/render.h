// Pages drawn as the paper would show them, through cairo: a PDF with every
// dot a round vector dot of the pin's size, and PNG pictures of single pages.
// Characters are drawn in the system's monospaced font, one per cell.
// A page may be drawn turned (paper.h): a sheet on which the printout lies
// sideways then comes out as a landscape page that reads upright; and with
// the printout moved to the middle of the sheet (Placement::centred).
//
// Failures of cairo (in practice only running out of memory) are thrown as
// std::runtime_error.  A build without cairo (the web build) writes the PDF
// with PlainPdfDocument (plain_pdf.h) and makes no PNG pictures of pages:
// render_png throws there.
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "zub/printer/page.h"

namespace zub::printer {

// A PDF document built page by page in memory.  Each page is drawn the
// moment it is added, so the pages themselves need not be kept.
class PdfDocument {
 public:
  // `title` is the document's title, which viewers show.
  explicit PdfDocument(const std::string& title = "Zub printout");
  ~PdfDocument();
  PdfDocument(const PdfDocument&) = delete;
  PdfDocument& operator=(const PdfDocument&) = delete;

  // The page as the sheet looks turned so (landscape when turned), the
  // printout where the printer put it or in the middle of the sheet.
  void add_page(const Page& page, Turn turn = Turn::none, Placement placement = Placement::as_printed);
  int page_count() const { return pages_; }
  // Ends the document and gives its bytes; no page may be added afterwards.
  std::vector<std::uint8_t> finish();

 private:
  struct Drawing;  // what draws: cairo's PDF surface, or the plain writer
  std::unique_ptr<Drawing> drawing_;
  std::vector<std::uint8_t> bytes_;
  int pages_ = 0;
};

// The page as a PNG picture at the given resolution: black on white, the
// sheet turned as asked, the printout placed as asked.
std::vector<std::uint8_t> render_png(const Page& page, double dots_per_inch, Turn turn = Turn::none,
                                     Placement placement = Placement::as_printed);

// The size of a page's PNG picture in pixels at that resolution.
struct PixelSize {
  int width;
  int height;
};
PixelSize png_size(Paper paper, double dots_per_inch, Turn turn = Turn::none);

}  // namespace zub::printer
