/*
 * Turns practice records into what a progress report shows: whose sessions they are, a chart of
 * digits right against typed, a table and short phrases. Sessions are first filtered and put
 * oldest first by select_sessions or sessions_of. make_chart, make_table and summary_words rely on
 * that order, since they compare a session with the one before it or take the first and last as
 * the date range. Children are matched by folded name throughout, while the labels keep a spelling
 * found in the records. Nothing is kept between calls.
 */
#include "zub/report/report_model.h"

#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <map>
#include <unordered_map>

#include "zub/report/names.h"

namespace zub::report {

namespace {

// ---- Time -------------------------------------------------------------------

std::chrono::year_month_day day_of(const Record& r) {
  // Reads the digits at places 0-3, 5-6 and 8-9, so the day must be laid out as YYYY-MM-DD.
  // std::stoi throws when one of those pieces does not begin with a number.
  const std::string d = r.day();
  return std::chrono::year_month_day{std::chrono::year{std::stoi(d.substr(0, 4))},
                                     std::chrono::month{static_cast<unsigned>(std::stoi(d.substr(5, 2)))},
                                     std::chrono::day{static_cast<unsigned>(std::stoi(d.substr(8, 2)))}};
}

std::string iso(std::chrono::year_month_day d) {
  // Ten characters and the closing null for a four-digit year, with zeros in front so that the
  // keys have the same form as the days in the records.
  char text[16];
  std::snprintf(text, sizeof text, "%04d-%02u-%02u", static_cast<int>(d.year()), static_cast<unsigned>(d.month()),
                static_cast<unsigned>(d.day()));
  return text;
}

// The key of the group a session falls in, which is also its label.
std::string group_key(const Record& r, Grouping g) {
  switch (g) {
    case Grouping::session:
      return r.date_time;
    case Grouping::day:
      return r.day();
    case Grouping::week: {
      // Weeks begin on Monday.
      const std::chrono::sys_days day{day_of(r)};
      // c_encoding counts Sunday as 0, so adding 6 modulo 7 gives the days since Monday: Monday 0,
      // Wednesday 2, Sunday 6. Going back on sys_days crosses month ends correctly: Wednesday
      // 2024-05-01 falls in the week of 2024-04-29.
      const std::chrono::weekday wd{day};
      const auto back = std::chrono::days{(wd.c_encoding() + 6) % 7};
      return iso(std::chrono::year_month_day{day - back});
    }
    case Grouping::month:
      return r.day().substr(0, 7);
    case Grouping::year:
      return r.day().substr(0, 4);
  }
  return r.date_time;
}

}  // namespace

// ---- Selection --------------------------------------------------------------------

std::vector<std::string> children(const std::vector<Record>& records) {
  // Names come out in the order they first occur, in the spelling of that first record; later
  // spellings that fold to the same key add nothing.
  std::vector<std::string> out;
  std::unordered_map<std::string, std::size_t> seen;  // folded name -> place in out
  for (const Record& r : records) {
    const std::string name = r.child();
    if (seen.try_emplace(folded_name(name), out.size()).second) out.push_back(name);
  }
  return out;
}

bool same_child(std::string_view asked, const Record& record) {
  return folded_name(asked) == folded_name(record.child());
}

// Works on its own copy of the records, so a caller that is done with them can move them in.
// Without a child every record is kept.
std::vector<Record> sessions_of(std::vector<Record> records, std::optional<std::string_view> child) {
  if (child) {
    const std::string asked = folded_name(*child);
    std::erase_if(records, [&](const Record& r) { return folded_name(r.child()) != asked; });
  }
  // Times are compared as text, which is time order as long as they are written from year down to
  // second in one fixed form. The stable sort leaves sessions with equal times in the order they
  // came.
  const auto older = [](const Record& a, const Record& b) { return a.date_time < b.date_time; };
  if (!std::is_sorted(records.begin(), records.end(), older)) std::stable_sort(records.begin(), records.end(), older);
  return records;
}

// For one child, the heading takes the spelling of that child's oldest session, or the name as
// asked when there is none. For everyone, by_child is set only when at least two children occur,
// and a single child is named outright.
Selection select_sessions(std::vector<Record> records, std::optional<std::string_view> child) {
  Selection s;
  if (child) {
    s.sessions = sessions_of(std::move(records), child);
    s.who = s.sessions.empty() ? std::string(*child) : s.sessions.front().child();
    return s;
  }
  // Must come before the records are moved away on the next line.
  const std::vector<std::string> all = children(records);
  s.sessions = sessions_of(std::move(records), std::nullopt);
  s.by_child = all.size() > 1;
  s.who = all.size() == 1 ? all.front() : "All children (" + std::to_string(all.size()) + ")";
  return s;
}

// ---- Chart and table --------------------------------------------------------------

SeriesLook series_look(std::size_t series) {
  // Colour, dashes and marker cycle with lengths 7, 3 and 5, and hollow flips every 15 series.
  // Dashes, marker and hollow alone therefore tell the first 30 series apart when printed in grey.
  // Series 16 gets colour 2, dash kind 1, marker 1 and is hollow.
  static constexpr std::array<std::uint32_t, 7> kColours{0x0072b2, 0xd55e00, 0x009e73, 0xcc79a7,
                                                         0xe69f00, 0x56b4e9, 0x000000};
  constexpr std::size_t kDashKinds = 3;
  constexpr std::size_t kMarkers = 5;
  return SeriesLook{kColours[series % kColours.size()], static_cast<Dashes>(series % kDashKinds),
                    static_cast<Marker>(series % kMarkers), (series / (kDashKinds * kMarkers)) % 2 == 1};
}

Chart make_chart(const std::vector<Record>& sessions, std::size_t most_points, SeriesBy by) {
  // The finest grouping whose points fit; the sessions come oldest first,
  // so each session's place is the count of groups begun before it.
  Chart chart;
  // The slot of each session, filled anew by each try of fits; only the values of the last try are
  // used below.
  std::vector<std::size_t> slot_of(sessions.size());
  const auto fits = [&](Grouping g, std::size_t most) {
    chart.grouping = g;
    chart.slots.clear();
    // Stops as soon as there is one slot too many, leaving slot_of half filled, which is harmless
    // because a coarser grouping is then tried from the start.
    for (std::size_t i = 0; i < sessions.size() && chart.slots.size() <= most; ++i) {
      std::string key = group_key(sessions[i], g);
      // Looking only at the last slot is enough because equal keys stand next to each other in
      // sorted sessions.
      if (chart.slots.empty() || chart.slots.back() != key) chart.slots.push_back(std::move(key));
      slot_of[i] = chart.slots.size() - 1;
    }
    return chart.slots.size() <= most;
  };
  const bool fitted = fits(Grouping::session, most_points) || fits(Grouping::day, most_points) ||
                      fits(Grouping::week, most_points) || fits(Grouping::month, most_points) ||
                      fits(Grouping::year, most_points);
  // More years than points: a point a year all the same.
  if (!fitted) fits(Grouping::year, sessions.size());
  // A line for each activity, or each child: a name as written is folded
  // once, when it first comes.
  std::unordered_map<std::string, std::size_t> series_of_name;
  // Spellings that fold alike meet here and share one series, labelled with the spelling that came
  // first. Activities are keyed as written.
  std::unordered_map<std::string, std::size_t> series_of_key;
  for (std::size_t i = 0; i < sessions.size(); ++i) {
    const Record& r = sessions[i];
    const std::string name = by == SeriesBy::child ? r.child() : r.activity;
    auto known = series_of_name.find(name);
    if (known == series_of_name.end()) {
      const std::string key = by == SeriesBy::child ? folded_name(name) : name;
      const auto [found, added] = series_of_key.try_emplace(key, chart.series.size());
      if (added) chart.series.push_back(ChartSeries{name, {}});
      known = series_of_name.emplace(name, found->second).first;
    }
    ChartSeries& series = chart.series[known->second];
    // Slots never go down along the sessions, so a series needs a new point only when the slot
    // differs from that of its last point.
    if (series.points.empty() || series.points.back().slot != slot_of[i]) series.points.push_back(ChartPoint{slot_of[i]});
    series.points.back().right += r.digits_right;
    series.points.back().typed += r.digits_typed;
  }
  // Points with nothing typed go, so that right / typed can be worked out for those that stay. A
  // series left without points remains, which keeps the series numbers, and so the looks,
  // unchanged.
  for (ChartSeries& s : chart.series)
    std::erase_if(s.points, [](const ChartPoint& p) { return p.typed == 0; });
  return chart;
}

// Gives one row a session when they all fit, otherwise one row for each day, child and activity.
Table make_table(const std::vector<Record>& sessions, std::size_t rows_that_fit) {
  Table table;
  if (sessions.size() <= rows_that_fit) {
    for (const Record& r : sessions) {
      // Keeps the time down to the minute and puts a space at place 10, between date and time, as
      // in "2024-05-01 16:30".
      std::string when = r.date_time.substr(0, 16);
      when[10] = ' ';
      table.rows.push_back(TableRow{.when = when,
                                    .child = r.child(),
                                    .activity = r.activity,
                                    .right = r.digits_right,
                                    .typed = r.digits_typed,
                                    .lesson = r.lesson,
                                    .seconds = r.seconds,
                                    .unfinished = r.finished ? 0 : 1});
    }
    return table;
  }
  // The sessions come oldest first, so the rows of a day follow each other:
  // a day's rows are looked up by child and activity, and forgotten when the
  // next day begins.  Only the latest rows that fit are made.
  table.by_day = true;
  // First pass: numbers the rows in the order they begin, so that the count to leave out is known
  // before any row is made.
  std::vector<std::size_t> row_of(sessions.size());
  std::size_t rows = 0;
  std::map<std::pair<std::string, std::string>, std::size_t> rows_of_the_day;
  for (std::size_t i = 0; i < sessions.size(); ++i) {
    const Record& r = sessions[i];
    if (i > 0 && r.day() != sessions[i - 1].day()) rows_of_the_day.clear();
    const auto [found, added] = rows_of_the_day.try_emplace(std::make_pair(folded_name(r.child()), r.activity), rows);
    rows += added ? 1 : 0;
    row_of[i] = found->second;
  }
  // The test keeps the unsigned subtraction from wrapping. With 50 rows and room for 30, rows 0 to
  // 19 are left out and row 20 becomes the first. The cut counts rows, not days, so it can fall
  // within a day.
  table.earlier_rows_left_out = rows > rows_that_fit ? rows - rows_that_fit : 0;
  for (std::size_t i = 0; i < sessions.size(); ++i) {
    if (row_of[i] < table.earlier_rows_left_out) continue;
    const Record& r = sessions[i];
    const std::size_t k = row_of[i] - table.earlier_rows_left_out;
    // Row numbers rise by one as they first occur, so a row not yet made is always the next to be
    // added.
    if (k == table.rows.size())
      table.rows.push_back(
          TableRow{.when = r.day(), .child = r.child(), .activity = r.activity, .sessions = 0, .seconds = 0});
    TableRow& row = table.rows[k];
    ++row.sessions;
    row.right += r.digits_right;
    row.typed += r.digits_typed;
    // One session without a time makes the time of the whole row unknown, and later sessions can't
    // bring it back.
    row.seconds = row.seconds && r.seconds ? std::optional<long>(*row.seconds + *r.seconds) : std::nullopt;
    row.unfinished += r.finished ? 0 : 1;
  }
  return table;
}

// Rounds to the nearest minute from 60 seconds up: 89 gives "1 min", 90 gives "2 min", 3570 gives
// "1 h" and 5400 gives "1 h 30 min".
std::string duration_words(long seconds) {
  if (seconds < 60) return std::to_string(seconds) + " s";
  const long minutes = std::max(1L, (seconds + 30) / 60);
  if (minutes < 60) return std::to_string(minutes) + " min";
  return std::to_string(minutes / 60) + " h" + (minutes % 60 == 0 ? "" : " " + std::to_string(minutes % 60) + " min");
}

// ---- Words ----------------------------------------------------------------------

std::string percent_words(long right, long typed) {
  // Avoids dividing by zero. Halves round up, so 1 of 8 gives "13%" and 199 of 200 gives "100%".
  if (typed == 0) return "-";
  return std::to_string(static_cast<long>(std::lround(100.0 * static_cast<double>(right) / static_cast<double>(typed)))) + "%";
}

const char* grouping_words(Grouping g) {
  switch (g) {
    case Grouping::session: return "one point a session";
    case Grouping::day: return "one point a day";
    case Grouping::week: return "one point a week (from Monday)";
    case Grouping::month: return "one point a month";
    case Grouping::year: return "one point a year";
  }
  return "";
}

const char* chart_title(SeriesBy by) {
  return by == SeriesBy::child ? "Digits right out of digits typed, a line for each child"
                               : "Digits right out of digits typed, a line for each activity";
}

std::string table_note(const Table& table) {
  // Asked first because a table made by make_table with rows left out is also by day, and this
  // note says more.
  if (table.earlier_rows_left_out > 0)
    return "The table shows the latest days; " + std::to_string(table.earlier_rows_left_out) +
           " earlier rows are in the chart only.";
  if (table.by_day) return "The table adds up the sessions of each day.";
  return "";
}

std::string summary_words(const std::vector<Record>& sessions) {
  long right = 0, typed = 0;
  for (const Record& r : sessions) {
    right += r.digits_right;
    typed += r.digits_typed;
  }
  const std::size_t n = sessions.size();
  std::string summary = std::to_string(n) + (n == 1 ? " session" : " sessions");
  // With no sessions front and back may not be called, and the text stays "0 sessions".
  if (n > 0) {
    summary += n == 1 ? " on " + sessions.front().day()
                      : " from " + sessions.front().day() + " to " + sessions.back().day();
    summary += "; " + std::to_string(right) + " digits right out of " + std::to_string(typed) + " typed";
    if (typed > 0) summary += " (" + percent_words(right, typed) + ")";
  }
  return summary;
}

}  // namespace zub::report
