// The renderer of a build without cairo (the web build): the PDF document is
// written by PlainPdfDocument; pictures of pages are not made in such a
// build, where nothing asks for them.
#include <stdexcept>

#include "zub/printer/plain_pdf.h"
#include "zub/printer/render.h"

namespace zub::printer {

struct PdfDocument::Drawing {
  PlainPdfDocument pdf;
};

PdfDocument::PdfDocument(const std::string& title) : drawing_(std::make_unique<Drawing>(Drawing{PlainPdfDocument(title)})) {}

PdfDocument::~PdfDocument() = default;

void PdfDocument::add_page(const Page& page, Turn turn, Placement placement) {
  drawing_->pdf.add_page(page, turn, placement);
  ++pages_;
}

std::vector<std::uint8_t> PdfDocument::finish() { return drawing_->pdf.finish(); }

std::vector<std::uint8_t> render_png(const Page&, double, Turn, Placement) {
  throw std::runtime_error("cannot make a picture of the page: this build draws no pictures of pages (no cairo)");
}

}  // namespace zub::printer
