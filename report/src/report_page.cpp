#include "zub/report/report_page.h"

#include <cairo-pdf.h>
#include <cairo.h>
#include <pango/pangocairo.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>
#include <map>
#include <memory>
#include <unordered_map>
#include <numbers>
#include <stdexcept>

#include "zub/printer/cairo_handles.h"
#include "zub/report/names.h"

namespace zub::report {

namespace {

using printer::append_bytes;
using printer::check;
using printer::Context;
using printer::Surface;

// ---- Time -------------------------------------------------------------------

std::chrono::year_month_day day_of(const Record& r) {
  const std::string d = r.day();
  return std::chrono::year_month_day{std::chrono::year{std::stoi(d.substr(0, 4))},
                                     std::chrono::month{static_cast<unsigned>(std::stoi(d.substr(5, 2)))},
                                     std::chrono::day{static_cast<unsigned>(std::stoi(d.substr(8, 2)))}};
}

std::string iso(std::chrono::year_month_day d) {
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

// ---- Drawing helpers --------------------------------------------------------

struct GObjectUnref {
  void operator()(void* o) const { g_object_unref(o); }
};
struct FontFree {
  void operator()(PangoFontDescription* f) const { pango_font_description_free(f); }
};

enum class Align { left, centre, right };

struct Colour {
  double r, g, b;
};
// Colours told apart also by people who do not see all colours (Okabe and
// Ito); colour is never the only sign of a line (see SeriesStyle).
constexpr std::array<Colour, 7> kSeriesColours{{{0.0, 0.447, 0.698},
                                                {0.835, 0.369, 0.0},
                                                {0.0, 0.620, 0.451},
                                                {0.800, 0.475, 0.655},
                                                {0.902, 0.624, 0.0},
                                                {0.337, 0.706, 0.914},
                                                {0.0, 0.0, 0.0}}};

// How a line of the chart looks: its colour, its dashes and its marker.
// Neighbours differ in dashes and marker shape; the first 30 lines differ
// in dashes or marker alone, so that the chart reads in grey too.
struct SeriesStyle {
  Colour colour;
  std::size_t dashes;  // solid, dashed, dotted
  std::size_t shape;   // circle, square, triangle, diamond, triangle down
  bool hollow;
};
constexpr std::size_t kDashKinds = 3;
constexpr std::size_t kShapes = 5;

SeriesStyle style_of(std::size_t series) {
  return SeriesStyle{kSeriesColours[series % kSeriesColours.size()], series % kDashKinds, series % kShapes,
                     (series / (kDashKinds * kShapes)) % 2 == 1};
}

class Painter {
 public:
  explicit Painter(cairo_t* cr) : cr_(cr), layout_(pango_cairo_create_layout(cr)) {}

  // Text with its top at y; cut with an ellipsis to max_width when given.
  // Returns its width.
  double text(std::string_view s, double x, double y, double size, bool bold = false, Align align = Align::left,
              double max_width = 0) {
    std::unique_ptr<PangoFontDescription, FontFree> font(pango_font_description_from_string("Sans"));
    pango_font_description_set_absolute_size(font.get(), size * PANGO_SCALE);
    pango_font_description_set_weight(font.get(), bold ? PANGO_WEIGHT_BOLD : PANGO_WEIGHT_NORMAL);
    PangoLayout* layout = layout_.get();
    pango_layout_set_font_description(layout, font.get());
    pango_layout_set_width(layout, max_width > 0 ? static_cast<int>(max_width * PANGO_SCALE) : -1);
    pango_layout_set_ellipsize(layout, max_width > 0 ? PANGO_ELLIPSIZE_END : PANGO_ELLIPSIZE_NONE);
    pango_layout_set_text(layout, s.data(), static_cast<int>(s.size()));
    PangoRectangle ink, logical;
    pango_layout_get_pixel_extents(layout, &ink, &logical);
    const double width = logical.width;
    const double left = align == Align::left ? x : align == Align::centre ? x - width / 2 : x - width;
    cairo_move_to(cr_, left, y);
    pango_cairo_update_layout(cr_, layout);
    pango_cairo_show_layout(cr_, layout);
    return width;
  }

  double text_width(std::string_view s, double size) {
    std::unique_ptr<PangoFontDescription, FontFree> font(pango_font_description_from_string("Sans"));
    pango_font_description_set_absolute_size(font.get(), size * PANGO_SCALE);
    pango_layout_set_font_description(layout_.get(), font.get());
    pango_layout_set_width(layout_.get(), -1);
    pango_layout_set_text(layout_.get(), s.data(), static_cast<int>(s.size()));
    PangoRectangle ink, logical;
    pango_layout_get_pixel_extents(layout_.get(), &ink, &logical);
    return logical.width;
  }

  void colour(const Colour& c) { cairo_set_source_rgb(cr_, c.r, c.g, c.b); }
  void grey(double level) { cairo_set_source_rgb(cr_, level, level, level); }

  void line(double x0, double y0, double x1, double y1, double width) {
    cairo_set_line_width(cr_, width);
    cairo_move_to(cr_, x0, y0);
    cairo_line_to(cr_, x1, y1);
    cairo_stroke(cr_);
  }

  void dashes(std::size_t kind) {
    static constexpr double kDashed[] = {5.0, 3.0};
    static constexpr double kDotted[] = {1.2, 2.4};
    switch (kind % kDashKinds) {
      case 0:
        cairo_set_dash(cr_, nullptr, 0, 0);
        break;
      case 1:
        cairo_set_dash(cr_, kDashed, 2, 0);
        break;
      default:
        cairo_set_dash(cr_, kDotted, 2, 0);
        break;
    }
  }

  void marker(const SeriesStyle& style, double x, double y, double r) {
    cairo_new_path(cr_);
    switch (style.shape % kShapes) {
      case 0:
        cairo_arc(cr_, x, y, r, 0, 2 * std::numbers::pi);
        break;
      case 1:
        cairo_rectangle(cr_, x - r * 0.85, y - r * 0.85, r * 1.7, r * 1.7);
        break;
      case 2:
        cairo_move_to(cr_, x, y - r * 1.1);
        cairo_line_to(cr_, x + r, y + r * 0.8);
        cairo_line_to(cr_, x - r, y + r * 0.8);
        cairo_close_path(cr_);
        break;
      case 3:
        cairo_move_to(cr_, x, y - r * 1.2);
        cairo_line_to(cr_, x + r, y);
        cairo_line_to(cr_, x, y + r * 1.2);
        cairo_line_to(cr_, x - r, y);
        cairo_close_path(cr_);
        break;
      default:
        cairo_move_to(cr_, x, y + r * 1.1);
        cairo_line_to(cr_, x + r, y - r * 0.8);
        cairo_line_to(cr_, x - r, y - r * 0.8);
        cairo_close_path(cr_);
        break;
    }
    if (style.hollow) {
      // White inside, the line's colour round it.
      cairo_set_source_rgb(cr_, 1, 1, 1);
      cairo_fill_preserve(cr_);
      colour(style.colour);
      cairo_set_dash(cr_, nullptr, 0, 0);
      cairo_set_line_width(cr_, r * 0.55);
      cairo_stroke(cr_);
    } else {
      colour(style.colour);
      cairo_fill(cr_);
    }
  }

  cairo_t* cr() const { return cr_; }

 private:
  cairo_t* cr_;
  std::unique_ptr<PangoLayout, GObjectUnref> layout_;
};

std::string percent(long right, long typed) {
  if (typed == 0) return "-";
  return std::to_string(static_cast<long>(std::lround(100.0 * static_cast<double>(right) / static_cast<double>(typed)))) + "%";
}

// ---- The page -------------------------------------------------------------------

constexpr double kMargin = 42;
constexpr double kRowHeight = 13;
constexpr double kTableText = 9;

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

// The legend: an entry for each line of the chart, a sample of the line
// and its label, in rows across the chart's width.
constexpr double kLegendRow = 12;
constexpr double kLegendSample = 22;
constexpr double kLegendLabel = 8.5;
constexpr double kLegendLabelMost = 140;

struct LegendPlace {
  double x;
  std::size_t row;
  double label_width;
};

std::vector<LegendPlace> legend_places(Painter& p, const Chart& chart, double width) {
  std::vector<LegendPlace> places;
  double x = 0;
  std::size_t row = 0;
  for (const ChartSeries& series : chart.series) {
    const double label = std::min(p.text_width(series.label, kLegendLabel), kLegendLabelMost);
    const double entry = kLegendSample + 4 + label;
    if (x > 0 && x + entry > width) {
      x = 0;
      ++row;
    }
    places.push_back(LegendPlace{x, row, label});
    x += entry + 14;
  }
  return places;
}

double legend_height(const std::vector<LegendPlace>& places) {
  return places.empty() ? 0 : static_cast<double>(places.back().row + 1) * kLegendRow;
}

// The chart with its title above `top`, its legend from `top` and its plot
// of `height` below the legend; returns the height of legend and plot.
double draw_chart(Painter& p, const Chart& chart, const std::string& title, double left, double top, double width,
                  double height) {
  cairo_t* cr = p.cr();
  p.grey(0.1);
  p.text(title, left, top - 13, 9.5, true);
  const std::vector<LegendPlace> legend = legend_places(p, chart, width);
  for (std::size_t i = 0; i < legend.size(); ++i) {
    const SeriesStyle style = style_of(i);
    const double x = left + legend[i].x;
    const double y = top + static_cast<double>(legend[i].row) * kLegendRow;
    p.colour(style.colour);
    p.dashes(style.dashes);
    p.line(x, y + 6, x + kLegendSample, y + 6, 1.4);
    p.marker(style, x + kLegendSample / 2, y + 6, 3);
    p.grey(0.1);
    p.text(chart.series[i].label, x + kLegendSample + 4, y, kLegendLabel, false, Align::left, legend[i].label_width);
  }
  const double legend_h = legend_height(legend);

  // Room for the scale on the left and the dates below.
  const double x0 = left + 34;
  const double x1 = left + width;
  const double y1 = top + legend_h + 8;  // 100%
  const double y0 = y1 + height - 38;    // 0%
  const auto y_of = [&](double fraction) { return y0 + (y1 - y0) * fraction; };
  cairo_set_dash(cr, nullptr, 0, 0);
  for (int tick = 0; tick <= 4; ++tick) {
    const double y = y_of(tick / 4.0);
    p.grey(tick == 0 ? 0.3 : 0.85);
    p.line(x0, y, x1, y, tick == 0 ? 0.8 : 0.5);
    p.grey(0.3);
    p.text(std::to_string(tick * 25) + "%", x0 - 4, y - 5, 8, false, Align::right);
  }
  const std::size_t slots = std::max<std::size_t>(chart.slots.size(), 1);
  const double step = (x1 - x0) / static_cast<double>(slots);
  const auto x_of = [&](std::size_t slot) { return x0 + step * (static_cast<double>(slot) + 0.5); };

  // Dates under the axis, as many as fit; for single sessions the first of
  // each day.
  p.grey(0.3);
  double free_from = x0 - 1000;
  std::string last_day;
  for (std::size_t s = 0; s < chart.slots.size(); ++s) {
    std::string label = chart.slots[s];
    if (chart.grouping == Grouping::session) {
      if (label.substr(0, 10) == last_day) continue;
      last_day = label.substr(0, 10);
      label = last_day;
    }
    const double w = p.text_width(label, 7.5);
    const double x = x_of(s);
    if (x - w / 2 < free_from || x + w / 2 > x1 + 20) continue;
    p.line(x, y0, x, y0 + 3, 0.5);
    p.text(label, x, y0 + 5, 7.5, false, Align::centre);
    free_from = x + w / 2 + 8;
  }
  p.text(grouping_words(chart.grouping), x1, y0 + 16, 7.5, false, Align::right);

  // The series: lines through the points, a marker on each.
  const double marker = std::clamp(step * 0.25, 1.6, 3.2);
  for (std::size_t i = 0; i < chart.series.size(); ++i) {
    const ChartSeries& series = chart.series[i];
    const SeriesStyle style = style_of(i);
    p.colour(style.colour);
    p.dashes(style.dashes);
    cairo_set_line_width(cr, 1.4);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    for (std::size_t k = 0; k < series.points.size(); ++k) {
      const ChartPoint& pt = series.points[k];
      const double x = x_of(pt.slot);
      const double y = y_of(static_cast<double>(pt.right) / static_cast<double>(pt.typed));
      if (k == 0)
        cairo_move_to(cr, x, y);
      else
        cairo_line_to(cr, x, y);
    }
    cairo_stroke(cr);
    for (const ChartPoint& pt : series.points)
      p.marker(style, x_of(pt.slot), y_of(static_cast<double>(pt.right) / static_cast<double>(pt.typed)), marker);
  }
  cairo_set_dash(cr, nullptr, 0, 0);
  return legend_h + height;
}

void draw_table(Painter& p, const Table& table, bool with_child, double left, double top, double width) {
  struct Column {
    const char* title;
    double width;
    Align align;
  };
  // The time, the date and the lesson of each session; a note says which
  // were left unfinished (in words: the table is printed in grey too).
  std::vector<Column> columns;
  columns.push_back({table.by_day ? "Day" : "Date and time", table.by_day ? 64.0 : 98.0, Align::left});
  if (with_child) columns.push_back({"Child", 0, Align::left});
  columns.push_back({"Activity", table.by_day ? 0.0 : 52.0, Align::left});
  if (table.by_day)
    columns.push_back({"Sessions", 50, Align::right});
  else
    columns.push_back({"Lesson", 0, Align::left});
  columns.push_back({"Time", 44, Align::right});
  columns.push_back({"Right", 36, Align::right});
  columns.push_back({"Typed", 38, Align::right});
  columns.push_back({"Right %", 46, Align::right});
  columns.push_back({"Note", table.by_day ? 66.0 : 56.0, Align::left});
  double fixed = 0;
  int flexible = 0;
  for (const Column& c : columns) {
    fixed += c.width;
    flexible += c.width == 0;
  }
  for (Column& c : columns)
    if (c.width == 0) c.width = (width - fixed) / flexible;

  const auto row = [&](const std::vector<std::string>& cells, double y, bool bold) {
    double x = left;
    for (std::size_t i = 0; i < columns.size(); ++i) {
      const Column& c = columns[i];
      const double pad = 4;
      if (c.align == Align::left)
        p.text(cells[i], x + pad, y, kTableText, bold, Align::left, c.width - 2 * pad);
      else
        p.text(cells[i], x + c.width - pad, y, kTableText, bold, Align::right);
      x += c.width;
    }
  };
  p.grey(0.1);
  std::vector<std::string> titles;
  for (const Column& c : columns) titles.push_back(c.title);
  row(titles, top, true);
  p.grey(0.3);
  p.line(left, top + kRowHeight, left + width, top + kRowHeight, 0.6);
  double y = top + kRowHeight + 2;
  for (std::size_t r = 0; r < table.rows.size(); ++r) {
    const TableRow& t = table.rows[r];
    if (r % 2 == 1) {
      p.grey(0.94);
      cairo_rectangle(p.cr(), left, y - 1, width, kRowHeight);
      cairo_fill(p.cr());
    }
    p.grey(0.1);
    std::vector<std::string> cells{t.when};
    if (with_child) cells.push_back(t.child);
    cells.push_back(t.activity);
    cells.push_back(table.by_day ? std::to_string(t.sessions) : t.lesson);
    cells.push_back(t.seconds ? duration_words(*t.seconds) : "");
    cells.push_back(std::to_string(t.right));
    cells.push_back(std::to_string(t.typed));
    cells.push_back(percent(t.right, t.typed));
    cells.push_back(t.unfinished == 0 ? ""
                    : table.by_day    ? std::to_string(t.unfinished) + " unfinished"
                                      : "unfinished");
    row(cells, y, false);
    y += kRowHeight;
  }
}

void draw_report(cairo_t* cr, const Report& report, double page_width, double page_height) {
  Painter p(cr);
  cairo_set_source_rgb(cr, 1, 1, 1);
  cairo_paint(cr);
  const double width = page_width - 2 * kMargin;
  double y = kMargin - 6;

  p.grey(0.1);
  p.text("Zub progress report", kMargin, y, 20, true);
  y += 30;
  p.text(report.who, kMargin, y, 15, false, Align::left, width);
  y += 22;
  long right = 0, typed = 0;
  for (const Record& r : report.sessions) {
    right += r.digits_right;
    typed += r.digits_typed;
  }
  const std::size_t n = report.sessions.size();
  std::string summary = std::to_string(n) + (n == 1 ? " session" : " sessions");
  if (n > 0) {
    summary += n == 1 ? " on " + report.sessions.front().day()
                      : " from " + report.sessions.front().day() + " to " + report.sessions.back().day();
    summary += "; " + std::to_string(right) + " digits right out of " + std::to_string(typed) + " typed";
    if (typed > 0) summary += " (" + percent(right, typed) + ")";
  }
  p.grey(0.25);
  p.text(summary, kMargin, y, 10, false, Align::left, width);
  y += 40;

  const double chart_height = std::min(250.0, page_height * 0.3);
  y += draw_chart(p, make_chart(report.sessions, kChartPoints, report.all_children ? SeriesBy::child : SeriesBy::activity),
                  report.all_children ? "Digits right out of digits typed, a line for each child"
                                      : "Digits right out of digits typed, a line for each activity",
                  kMargin, y, width, chart_height);
  y += 18;

  const double footer = page_height - kMargin + 8;
  const auto fit = static_cast<std::size_t>(std::max(1.0, std::floor((footer - 30 - y - kRowHeight) / kRowHeight)));
  const Table table = make_table(report.sessions, fit);
  draw_table(p, table, report.all_children, kMargin, y, width);

  p.grey(0.4);
  std::string foot = "Made on " + report.made_on + " from " + report.source + ".";
  if (table.earlier_rows_left_out > 0)
    foot = "The table shows the latest days; " + std::to_string(table.earlier_rows_left_out) +
           " earlier rows are in the chart only. " + foot;
  else if (table.by_day)
    foot = "The table adds up the sessions of each day. " + foot;
  p.text(foot, kMargin, footer - 10, 8, false, Align::left, width);
}

}  // namespace

// ---- Selection --------------------------------------------------------------------

std::vector<std::string> children(const std::vector<Record>& records) {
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

std::vector<Record> sessions_of(std::vector<Record> records, std::optional<std::string_view> child) {
  if (child) {
    const std::string asked = folded_name(*child);
    std::erase_if(records, [&](const Record& r) { return folded_name(r.child()) != asked; });
  }
  const auto older = [](const Record& a, const Record& b) { return a.date_time < b.date_time; };
  if (!std::is_sorted(records.begin(), records.end(), older)) std::stable_sort(records.begin(), records.end(), older);
  return records;
}

// ---- Chart and table --------------------------------------------------------------

Chart make_chart(const std::vector<Record>& sessions, std::size_t most_points, SeriesBy by) {
  // The finest grouping whose points fit; the sessions come oldest first,
  // so each session's place is the count of groups begun before it.
  Chart chart;
  std::vector<std::size_t> slot_of(sessions.size());
  const auto fits = [&](Grouping g, std::size_t most) {
    chart.grouping = g;
    chart.slots.clear();
    for (std::size_t i = 0; i < sessions.size() && chart.slots.size() <= most; ++i) {
      std::string key = group_key(sessions[i], g);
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
    if (series.points.empty() || series.points.back().slot != slot_of[i]) series.points.push_back(ChartPoint{slot_of[i]});
    series.points.back().right += r.digits_right;
    series.points.back().typed += r.digits_typed;
  }
  for (ChartSeries& s : chart.series)
    std::erase_if(s.points, [](const ChartPoint& p) { return p.typed == 0; });
  return chart;
}

Table make_table(const std::vector<Record>& sessions, std::size_t rows_that_fit) {
  Table table;
  if (sessions.size() <= rows_that_fit) {
    for (const Record& r : sessions) {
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
  table.earlier_rows_left_out = rows > rows_that_fit ? rows - rows_that_fit : 0;
  for (std::size_t i = 0; i < sessions.size(); ++i) {
    if (row_of[i] < table.earlier_rows_left_out) continue;
    const Record& r = sessions[i];
    const std::size_t k = row_of[i] - table.earlier_rows_left_out;
    if (k == table.rows.size())
      table.rows.push_back(
          TableRow{.when = r.day(), .child = r.child(), .activity = r.activity, .sessions = 0, .seconds = 0});
    TableRow& row = table.rows[k];
    ++row.sessions;
    row.right += r.digits_right;
    row.typed += r.digits_typed;
    row.seconds = row.seconds && r.seconds ? std::optional<long>(*row.seconds + *r.seconds) : std::nullopt;
    row.unfinished += r.finished ? 0 : 1;
  }
  return table;
}

std::string duration_words(long seconds) {
  if (seconds < 60) return std::to_string(seconds) + " s";
  const long minutes = std::max(1L, (seconds + 30) / 60);
  if (minutes < 60) return std::to_string(minutes) + " min";
  return std::to_string(minutes / 60) + " h" + (minutes % 60 == 0 ? "" : " " + std::to_string(minutes % 60) + " min");
}

// ---- Output ------------------------------------------------------------------------

std::vector<std::uint8_t> report_pdf(const Report& report) {
  const printer::PaperSize size = printer::paper_size(report.paper);
  std::vector<std::uint8_t> bytes;
  {
    Surface surface(cairo_pdf_surface_create_for_stream(append_bytes, &bytes, size.width_in * 72, size.height_in * 72));
    check(cairo_surface_status(surface.get()), "start the report");
    cairo_pdf_surface_set_metadata(surface.get(), CAIRO_PDF_METADATA_TITLE, ("Zub progress report: " + report.who).c_str());
    cairo_pdf_surface_set_metadata(surface.get(), CAIRO_PDF_METADATA_CREATOR, "Zub");
    Context cr(cairo_create(surface.get()));
    draw_report(cr.get(), report, size.width_in * 72, size.height_in * 72);
    cairo_show_page(cr.get());
    check(cairo_status(cr.get()), "draw the report");
    cr.reset();
    cairo_surface_finish(surface.get());
    check(cairo_surface_status(surface.get()), "finish the report");
  }
  return bytes;
}

std::vector<std::uint8_t> report_png(const Report& report, double dots_per_inch) {
  const printer::PaperSize size = printer::paper_size(report.paper);
  Surface surface(cairo_image_surface_create(CAIRO_FORMAT_RGB24,
                                             static_cast<int>(std::lround(size.width_in * dots_per_inch)),
                                             static_cast<int>(std::lround(size.height_in * dots_per_inch))));
  check(cairo_surface_status(surface.get()), "make the report's picture");
  {
    Context cr(cairo_create(surface.get()));
    cairo_scale(cr.get(), dots_per_inch / 72, dots_per_inch / 72);
    draw_report(cr.get(), report, size.width_in * 72, size.height_in * 72);
    check(cairo_status(cr.get()), "draw the report");
  }
  std::vector<std::uint8_t> png;
  check(cairo_surface_write_to_png_stream(surface.get(), append_bytes, &png), "write the report's picture");
  return png;
}

}  // namespace zub::report
