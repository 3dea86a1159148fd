// The one-page progress report of one child, or of all children: a chart of
// the digits right out of the digits typed over time, one line for each
// activity of the child, or for each child when it is the report of all
// of them, and a table of the sessions; as a PDF document and a PNG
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

// The children in the records ("First Last", as first written), in the
// order they first come; names that differ only as folded_name ignores
// (case, accents, blanks) are one child.
std::vector<std::string> children(const std::vector<Record>& records);
// Does the name given on the command line mean this child?  Blanks around
// and between the names, case and accents do not matter (folded_name).
bool same_child(std::string_view asked, const Record& record);
// The sessions of the child (all sessions when none is given), oldest first.
std::vector<Record> sessions_of(std::vector<Record> records, std::optional<std::string_view> child);

// The chart's points: a session each while they fit; past that the sessions
// of a day, a week, a month or a year make one point.
enum class Grouping { session, day, week, month, year };
struct ChartPoint {
  std::size_t slot;  // the place along the time axis
  long right = 0;
  long typed = 0;
};
// A line of the chart: an activity's, or a child's.
enum class SeriesBy { activity, child };
struct ChartSeries {
  std::string label;               // the activity, or the child's name as first written
  std::vector<ChartPoint> points;  // only where digits were typed
};
struct Chart {
  Grouping grouping = Grouping::session;
  std::vector<std::string> slots;  // a label for each place along the axis
  std::vector<ChartSeries> series;  // in the order they first come
};
inline constexpr std::size_t kChartPoints = 40;  // a chart's width of points
Chart make_chart(const std::vector<Record>& sessions, std::size_t most_points = kChartPoints,
                 SeriesBy by = SeriesBy::activity);

// The table: the sessions, or when they do not fit, the totals of each day
// and activity; when those do not fit either, the latest rows that do.
struct TableRow {
  std::string when;  // "2026-12-17 15:30", or the day
  std::string child;
  std::string activity;
  int sessions = 1;
  long right = 0;
  long typed = 0;
  std::string lesson = {};  // of a session, when known
  // The time the session took, or the sessions of the day when it is
  // known of each of them.
  std::optional<long> seconds = std::nullopt;
  int unfinished = 0;  // sessions whose window was closed mid-activity
};
struct Table {
  bool by_day = false;
  std::vector<TableRow> rows;
  std::size_t earlier_rows_left_out = 0;
};
Table make_table(const std::vector<Record>& sessions, std::size_t rows_that_fit);

// A time as the table gives it: "45 s" under a minute, "4 min" under an
// hour (to the nearest minute), "1 h 5 min" or "2 h" from an hour.
std::string duration_words(long seconds);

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
