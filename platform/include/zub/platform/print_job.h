// A printout as the printer device sees it: a job is everything a program
// sent to the printer between two ends of job.  The program that printed
// ends the job with what it knows about it (whose printout it is, how the
// sheet is turned to read it) and gets back what became of it, to tell the
// user.
#pragma once

#include <filesystem>
#include <string>

#include "zub/platform/options.h"
#include "zub/printer/paper.h"

namespace zub::platform {

struct PrintJob {
  // Whose printout it is, in UTF-8 ("Ann Lee"): it names the PDF file
  // (2026-12-17-1530-Ann-Lee.pdf) and the print queue's job ("Zub
  // certificate for Ann Lee").  Empty for a printout of nobody in
  // particular (2026-12-17-1530-printout.pdf, "Zub printout").
  std::string child_name;
  // How the sheet is turned to read the printout: its PDF page shows the
  // sheet turned so.
  printer::Turn view = printer::Turn::none;
};

struct PrintOutcome {
  enum class Result {
    nothing,  // the job printed nothing (no bytes, or only blank paper)
    saved,    // a PDF file in the certificates folder (the pdf destination)
    sent,     // handed to the print service (cups) or written whole (raw)
    failed,   // not printed; `error` says why
  };
  Result result = Result::nothing;
  PrinterDestination::Kind destination = PrinterDestination::Kind::pdf;
  // The PDF file as the data folder names it ("certificates/2026-12-17-1530-
  // Ann-Lee.pdf"): the saved printout, or the one kept when the print
  // service did not take it.  For raw, the file or device written to.
  std::filesystem::path file;
  // cups: the queue the job went to (or was meant for).
  std::string printer;
  // raw: the bytes went to a device (a printer port), not to a file.
  bool to_device = false;
  // One line: what failed and why ("there is no printer queue named
  // Office", "cannot write to /dev/full: No space left on device").
  std::string error;

  bool printed() const { return result == Result::saved || result == Result::sent; }
};

}  // namespace zub::platform
