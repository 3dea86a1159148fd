// The progress report for the page: what zub-report shows, from the game
// folder's records.csv, as JSON that the page (page.js) draws as a report of
// its own (a chart in SVG and the table), for the browser to print.
//
//   zub_report_json("")         the report of all children
//   zub_report_json("Ann Lee")  the report of one child (names as
//                               zub-report --child matches them)
//
// The JSON (the texts as the report words them):
//   { "file": "records.csv", "missing": false, "error": null,
//     "warnings": ["line 7: ..."], "children": ["Ann Lee", ...],
//     "who": "Ann Lee", "child": "Ann Lee" (null for all children),
//     "byChild": false (a line for each child, or for each activity),
//     "summary": "3 sessions from ...",
//     "chart": { "title", "grouping", "slots": ["2026-12-17T15:30:05", ...],
//                "daySlots": true (a slot is a session: label it by day),
//                "series": [{ "label", "colour": "#0072b2", "dashes": 0 (solid, 1
//                             dashed, 2 dotted), "marker": 0 (circle, square,
//                             triangle, diamond, triangle down), "hollow",
//                             "points": [[slot, right, typed], ...] }] },
//     "table": { "byDay", "note", "rows": [{ "when", "child", "activity",
//                "sessions", "lesson", "time", "right", "typed", "percent",
//                "unfinished" }] } }
#include <emscripten/emscripten.h>

#include <cstdio>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "zub/report/records.h"
#include "zub/report/report_model.h"

namespace {

using namespace zub::report;

// The game folder, where the page keeps it.
constexpr const char* kRecordsPath = "/zub/records.csv";
// Past this many sessions the table gives the totals of each day, and past
// this many of those the latest days: a page that stays quick to show and
// to print.
constexpr std::size_t kTableRows = 500;

// A JSON text written in order: a comma goes before each value or key that
// follows another in the same object or array.
class Json {
 public:
  // A string, as JSON quotes it; the bytes of the file pass as they are
  // (the page reads them as UTF-8, a stray byte as a replacement mark).
  Json& text(std::string_view s) {
    comma();
    out_ += '"';
    for (const char c : s) {
      const auto u = static_cast<unsigned char>(c);
      if (c == '"' || c == '\\') {
        out_ += '\\';
        out_ += c;
      } else if (u < 0x20 || u == 0x7f) {
        char escaped[8];
        std::snprintf(escaped, sizeof escaped, "\\u%04x", u);
        out_ += escaped;
      } else {
        out_ += c;
      }
    }
    out_ += '"';
    return *this;
  }
  Json& text_or_null(const std::optional<std::string>& s) { return s ? text(*s) : value("null"); }
  Json& number(long n) { return value(std::to_string(n)); }
  Json& flag(bool b) { return value(b ? "true" : "false"); }
  // The name of the object's next value.
  Json& key(std::string_view name) {
    text(name);
    out_ += ':';
    after_value_ = false;
    return *this;
  }
  Json& open(char bracket) {
    comma();
    out_ += bracket;
    after_value_ = false;
    return *this;
  }
  Json& close(char bracket) {
    out_ += bracket;
    after_value_ = true;
    return *this;
  }
  Json& texts(const std::vector<std::string>& list) {
    open('[');
    for (const std::string& s : list) text(s);
    return close(']');
  }
  std::string take() { return std::move(out_); }

 private:
  Json& value(std::string_view literal) {
    comma();
    out_ += literal;
    return *this;
  }
  void comma() {
    if (after_value_) out_ += ',';
    after_value_ = true;
  }
  std::string out_;
  bool after_value_ = false;
};

void chart_json(Json& j, const Chart& chart, SeriesBy by) {
  j.key("chart").open('{');
  j.key("title").text(chart_title(by));
  j.key("grouping").text(grouping_words(chart.grouping));
  j.key("daySlots").flag(chart.grouping == Grouping::session);
  j.key("slots").texts(chart.slots);
  j.key("series").open('[');
  for (std::size_t i = 0; i < chart.series.size(); ++i) {
    const ChartSeries& series = chart.series[i];
    const SeriesLook look = series_look(i);
    char colour[8];
    std::snprintf(colour, sizeof colour, "#%06x", static_cast<unsigned>(look.colour));
    j.open('{');
    j.key("label").text(series.label);
    j.key("colour").text(colour);
    j.key("dashes").number(static_cast<long>(look.dashes));
    j.key("marker").number(static_cast<long>(look.marker));
    j.key("hollow").flag(look.hollow);
    j.key("points").open('[');
    for (const ChartPoint& p : series.points) {
      j.open('[').number(static_cast<long>(p.slot)).number(p.right).number(p.typed).close(']');
    }
    j.close(']');
    j.close('}');
  }
  j.close(']');
  j.close('}');
}

void table_json(Json& j, const Table& table) {
  j.key("table").open('{');
  j.key("byDay").flag(table.by_day);
  j.key("note").text(table_note(table));
  j.key("rows").open('[');
  for (const TableRow& row : table.rows) {
    j.open('{');
    j.key("when").text(row.when);
    j.key("child").text(row.child);
    j.key("activity").text(row.activity);
    j.key("sessions").number(row.sessions);
    j.key("lesson").text(row.lesson);
    j.key("time").text(row.seconds ? duration_words(*row.seconds) : "");
    j.key("right").number(row.right);
    j.key("typed").number(row.typed);
    j.key("percent").text(percent_words(row.right, row.typed));
    j.key("unfinished").number(row.unfinished);
    j.close('}');
  }
  j.close(']');
  j.close('}');
}

std::string report_json(std::optional<std::string_view> child) {
  Json j;
  j.open('{');
  j.key("file").text(kRecordsFileName);
  RecordsFile file = read_records(kRecordsPath);
  j.key("missing").flag(file.missing);
  // No file yet is no error: the page says there are no sessions yet.
  j.key("error").text_or_null(file.missing ? std::nullopt : file.error);
  j.key("warnings").texts(file.read.warnings);
  const std::vector<std::string> all = children(file.read.records);
  j.key("children").texts(all);

  const Selection chosen = select_sessions(std::move(file.read.records), child);
  j.key("who").text(chosen.who);
  j.key("child").text_or_null(child ? std::optional<std::string>(chosen.who) : std::nullopt);
  j.key("byChild").flag(chosen.by_child);
  j.key("summary").text(summary_words(chosen.sessions));
  const SeriesBy by = chosen.by_child ? SeriesBy::child : SeriesBy::activity;
  chart_json(j, make_chart(chosen.sessions, kChartPoints, by), by);
  table_json(j, make_table(chosen.sessions, kTableRows));
  j.close('}');
  return j.take();
}

}  // namespace

// The report as JSON (above); `child` empty for all children.  The text
// stays the program's until the next call.
extern "C" EMSCRIPTEN_KEEPALIVE const char* zub_report_json(const char* child) {
  static std::string json;
  const std::string_view asked = child == nullptr ? std::string_view{} : std::string_view{child};
  try {
    json = report_json(asked.empty() ? std::nullopt : std::optional<std::string_view>{asked});
  } catch (const std::exception& e) {
    json = Json().open('{').key("error").text(std::string("the report could not be made: ") + e.what()).close('}').take();
  }
  return json.c_str();
}
