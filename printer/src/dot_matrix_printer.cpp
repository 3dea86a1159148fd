/*
 * Runs a job's bytes through the interpreter and draws each sheet the moment it is handed out, so
 * one printer can serve job after job without keeping pages.
 */
#include "zub/printer/dot_matrix_printer.h"

#include "zub/printer/cups.h"

namespace zub::printer {

DotMatrixPrinter::DotMatrixPrinter(PrinterSettings settings)
    : settings_(settings),
      interpreter_(settings.paper, [this](Page&& page) { page_done(std::move(page)); }, settings.max_pages) {}

DotMatrixPrinter::~DotMatrixPrinter() = default;

void DotMatrixPrinter::feed(std::span<const std::uint8_t> bytes) { interpreter_.feed(bytes); }

void DotMatrixPrinter::page_done(Page&& page) {
  // Made at the first sheet handed out, so a job that prints nothing starts no document.
  if (!pdf_) pdf_ = std::make_unique<PdfDocument>(settings_.title);
  pdf_->add_page(page, settings_.turn, settings_.placement);
  if (settings_.png)
    png_pages_.push_back(render_png(page, settings_.png_dots_per_inch, settings_.turn, settings_.placement));
}

FinishedJob DotMatrixPrinter::end_job() {
  FinishedJob job;
  // This must come first: the interpreter hands out its last sheets here, through page_done(),
  // which still adds to the PDF and pictures.
  job.report = interpreter_.end_job();
  if (pdf_) {
    job.pdf = pdf_->finish();
    pdf_.reset();
  }
  job.png_pages = std::move(png_pages_);
  // A moved-from vector's contents are unspecified; the next job must start with none.
  png_pages_.clear();
  return job;
}

std::string certificate_job_title(std::string_view child_name) {
  return "Zub certificate for " + std::string(child_name);
}

FinishedJob render_job(std::span<const std::uint8_t> bytes, const PrinterSettings& settings) {
  DotMatrixPrinter printer(settings);
  printer.feed(bytes);
  return printer.end_job();
}

}  // namespace zub::printer
