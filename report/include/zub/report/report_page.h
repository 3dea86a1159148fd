// The one-page progress report of one child, or of all children: a chart of
// the digits right out of the digits typed over time, one line for each
// activity of the child, or for each child when it is the report of all
// of them, and a table of the sessions; as a PDF document and a PNG
// picture, drawn with cairo.  Text goes through Pango, which finds a font
// for every letter of a name (names are kept as typed, and the file may be
// edited by hand) and measures text so that the table's columns hold.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "zub/printer/paper.h"
#include "zub/report/records.h"
#include "zub/report/report_model.h"

namespace zub::report {

struct Report {
  std::string who;  // "Ann Lee", or "All children"
  bool all_children = false;
  std::vector<Record> sessions;  // oldest first
  printer::Paper paper = printer::Paper::a4;
  std::string made_on;  // "2026-12-18"
  std::string source;   // "records.csv"
};

// Throw std::runtime_error when cairo cannot draw (out of memory).
std::vector<std::uint8_t> report_pdf(const Report& report);
std::vector<std::uint8_t> report_png(const Report& report, double dots_per_inch);

}  // namespace zub::report
