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
  // Where the printout lies on the pages made of it (the PDF, and what the
  // print service prints): where the printer's head put it, or in the
  // middle of the sheet.  The printer bytes themselves are never moved.
  printer::Placement placement = printer::Placement::as_printed;
};

struct PrintOutcome {
  enum class Result {
    nothing,  // the job printed nothing (no bytes, or only blank paper)
    saved,    // a PDF file in the certificates folder (the pdf destination)
    sent,     // handed to the print service (cups) or written whole (raw)
    failed,   // not printed; `error` says why
  };
  // What kept a failed printout from being printed, for the words a
  // program shows; `error` says it in full for whoever looks into it.
  enum class Problem {
    none,
    printer_not_answering,  // cups: the print service is not running or not reachable
    no_such_printer,        // cups: no queue of the name asked for
    no_printer_set_up,      // cups: no queue asked for, and no default one
    printer_refused,        // cups: the queue did not take the job
    cannot_send,            // raw: the file or the port cannot be written
    cannot_save,            // pdf: the PDF cannot be written
    cannot_draw,            // the printout is too large, or could not be drawn
  };
  Result result = Result::nothing;
  Problem problem = Problem::none;
  PrinterDestination::Kind destination = PrinterDestination::Kind::pdf;
  // pdf: the PDF file as the data folder names it ("certificates/2026-12-
  // 17-1530-Ann-Lee.pdf").  raw: the file or device written to.
  std::filesystem::path file;
  // A printout that was not printed (cups, raw) is kept as a PDF file, so
  // that nothing is lost: that file, as `file` names it; empty when none
  // could be kept.
  std::filesystem::path kept;
  // cups: the queue the job went to (or was meant for).
  std::string printer;
  // raw: the bytes went to a device (a printer port), not to a file.
  bool to_device = false;
  // One line without a full stop at its end: what failed and why ("there
  // is no printer queue named Office", "cannot write to /dev/full: No space
  // left on device").
  std::string error;

  bool printed() const { return result == Result::saved || result == Result::sent; }
};

}  // namespace zub::platform
