// The printer as the virtual PC's printer device uses it: bytes are fed as
// the program sends them, and the end of a job (the program has sent a whole
// printout, or ends) gives the job's pages rendered as a PDF document, and
// as PNG pictures when asked.  Pages are drawn as soon as the paper has left
// them, so a long job keeps at most a few pages in memory.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "zub/printer/escp.h"
#include "zub/printer/paper.h"
#include "zub/printer/render.h"

namespace zub::printer {

struct PrinterSettings {
  Paper paper = Paper::a4;
  // Pages rendered at most per job; the rest are counted and reported.
  int max_pages = 100;
  // Also a PNG picture of each page, at this resolution.
  bool png = false;
  double png_dots_per_inch = 150.0;
  // How the sheets are turned to be looked at: a printout printed sideways
  // down the sheet gives pages that read upright (the PDF's and the PNG's).
  Turn turn = Turn::none;
  // Where the printout lies on the pages: where the printer put it, or in
  // the middle of the sheet.
  Placement placement = Placement::as_printed;
  // The PDF document's title.
  std::string title = "Zub printout";
};

struct FinishedJob {
  JobReport report;
  // The PDF document of the job's pages; empty when nothing was printed.
  std::vector<std::uint8_t> pdf;
  // One PNG picture a page, when PNG was asked for.
  std::vector<std::vector<std::uint8_t>> png_pages;

  int pages() const { return report.pages; }
  bool empty() const { return report.pages == 0; }
  std::vector<std::string> warnings() const { return report.warnings(); }
};

class DotMatrixPrinter {
 public:
  explicit DotMatrixPrinter(PrinterSettings settings);
  ~DotMatrixPrinter();
  DotMatrixPrinter(const DotMatrixPrinter&) = delete;
  DotMatrixPrinter& operator=(const DotMatrixPrinter&) = delete;

  const PrinterSettings& settings() const { return settings_; }

  void feed(std::span<const std::uint8_t> bytes);
  // True when bytes were fed since the last end of job.
  bool job_started() const { return interpreter_.bytes_in_job() > 0; }
  // Ends the job: the last page is ejected, the pages are rendered, and the
  // printer is ready for the next job as after power-on.  Throws
  // std::runtime_error when cairo cannot render (out of memory).
  FinishedJob end_job();

 private:
  void page_done(Page&& page);

  PrinterSettings settings_;
  EscpInterpreter interpreter_;
  std::unique_ptr<PdfDocument> pdf_;
  std::vector<std::vector<std::uint8_t>> png_pages_;
};

// A whole job at once: what zub-print does with a file of printer bytes.
FinishedJob render_job(std::span<const std::uint8_t> bytes, const PrinterSettings& settings);

}  // namespace zub::printer
