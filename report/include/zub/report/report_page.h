// The one-page progress report of one child, or of all children: a chart of
// the digits right out of the digits typed over time, one line for each
// activity, and a table of the sessions; as a PDF document and a PNG
// picture, drawn with cairo.  Text goes through Pango, which finds a font
// for every letter of a name (names are kept as typed, and the file may be
// edited by hand) and measures text so that the table's columns hold.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "zub/printer/paper.h"
#include "zub/report/records.h"

namespace zub::report {

// The children in the records ("First Last"), in the order they first come.
std::vector<std::string> children(const std::vector<Record>& records);
// Does the name given on the command line mean this child?  Blanks around
// and between the names and the case of ASCII letters do not matter.
bool same_child(std::string_view asked, const Record& record);
// The sessions of the child (all sessions when none is given), oldest first.
std::vector<Record> sessions_of(const std::vector<Record>& records, std::optional<std::string_view> child);

// The chart's points: a session each while they fit; past that the sessions
// of a day, a week or a month make one point.
enum class Grouping { session, day, week, month };
struct ChartPoint {
  std::size_t slot;  // the place along the time axis
  long right = 0;
  long typed = 0;
};
struct ChartSeries {
  std::string activity;
  std::vector<ChartPoint> points;  // only where digits were typed
};
struct Chart {
  Grouping grouping = Grouping::session;
  std::vector<std::string> slots;  // a label for each place along the axis
  std::vector<ChartSeries> series;  // one an activity, in the order they first come
};
inline constexpr std::size_t kChartPoints = 40;  // a chart's width of points
Chart make_chart(const std::vector<Record>& sessions, std::size_t most_points = kChartPoints);

// The table: the sessions, or when they do not fit, the totals of each day
// and activity; when those do not fit either, the latest rows that do.
struct TableRow {
  std::string when;  // "2026-12-17 15:30", or the day
  std::string child;
  std::string activity;
  int sessions = 1;
  long right = 0;
  long typed = 0;
};
struct Table {
  bool by_day = false;
  std::vector<TableRow> rows;
  std::size_t earlier_rows_left_out = 0;
};
Table make_table(const std::vector<Record>& sessions, std::size_t rows_that_fit);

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
