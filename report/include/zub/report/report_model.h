// The progress report's content, apart from its drawing: which sessions it
// shows, the chart's lines and points, the table's rows and the words that
// go with them.  zub-report draws it on paper (report_page.h); the web page
// shows it as a page of its own.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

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

// Whose report it is: the sessions of the child asked for (of all children
// when none is), the name the report carries ("Ann Lee" as first written,
// the name asked for when there are no sessions of it, the one child's
// name, or "All children (3)"), and whether its chart and table go by
// child (all children, when there are more than one).
struct Selection {
  std::vector<Record> sessions;
  std::string who;
  bool by_child = false;
};
Selection select_sessions(std::vector<Record> records, std::optional<std::string_view> child);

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

// How the chart's line number `series` looks, on paper and on the page
// alike: colours told apart also by people who do not see all colours
// (Okabe and Ito), and colour never the only sign: neighbours differ in
// dashes and in the marker's shape, and the first 30 lines in dashes or
// marker alone, so that the chart reads in grey too.
enum class Dashes { solid, dashed, dotted };
enum class Marker { circle, square, triangle, diamond, triangle_down };
struct SeriesLook {
  std::uint32_t colour;  // 0xRRGGBB
  Dashes dashes;
  Marker marker;
  bool hollow;  // white inside, the line's colour round it
};
SeriesLook series_look(std::size_t series);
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

// The chart's title: "Digits right out of digits typed, a line for each
// activity" (or child).
const char* chart_title(SeriesBy by);
// What the table leaves out, when it does: "The table adds up the sessions
// of each day."; empty when it shows every session.
std::string table_note(const Table& table);
// A share as the report gives it: "58%", or "-" when nothing was typed.
std::string percent_words(long right, long typed);
// What a point of the chart stands for: "one point a session".
const char* grouping_words(Grouping grouping);
// The report's line under the name: "3 sessions from 2026-12-15 to
// 2026-12-17; 15 digits right out of 20 typed (75%)".
std::string summary_words(const std::vector<Record>& sessions);

}  // namespace zub::report
