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
#include <numbers>
#include <stdexcept>

#include "zub/printer/cairo_handles.h"

namespace zub::report {

namespace {

using printer::append_bytes;
using printer::check;
using printer::Context;
using printer::Surface;

// ---- Names ----------------------------------------------------------------

// Blanks cut down to single ones between words, ASCII letters in lower case.
std::string folded(std::string_view s) {
  std::string out;
  bool blank = false;
  for (const char c : s) {
    if (c == ' ' || c == '\t') {
      blank = !out.empty();
      continue;
    }
    if (blank) out += ' ';
    blank = false;
    out += (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
  }
  return out;
}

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
// Ito), and a marker shape for each, for prints in grey.
constexpr std::array<Colour, 7> kSeriesColours{{{0.0, 0.447, 0.698},
                                                {0.835, 0.369, 0.0},
                                                {0.0, 0.620, 0.451},
                                                {0.800, 0.475, 0.655},
                                                {0.902, 0.624, 0.0},
                                                {0.337, 0.706, 0.914},
                                                {0.0, 0.0, 0.0}}};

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

  void marker(std::size_t kind, double x, double y, double r) {
    switch (kind % 4) {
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
      default:
        cairo_move_to(cr_, x, y - r * 1.2);
        cairo_line_to(cr_, x + r, y);
        cairo_line_to(cr_, x, y + r * 1.2);
        cairo_line_to(cr_, x - r, y);
        cairo_close_path(cr_);
        break;
    }
    cairo_fill(cr_);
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
  }
  return "";
}

void draw_chart(Painter& p, const Chart& chart, const std::string& title, double left, double top, double width,
                double height) {
  cairo_t* cr = p.cr();
  // Room for the scale on the left and the dates below.
  const double x0 = left + 34;
  const double x1 = left + width;
  const double y0 = top + height - 30;  // 0%
  const double y1 = top + 8;           // 100%
  const auto y_of = [&](double fraction) { return y0 + (y1 - y0) * fraction; };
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
    p.colour(kSeriesColours[i % kSeriesColours.size()]);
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
      p.marker(i, x_of(pt.slot), y_of(static_cast<double>(pt.right) / static_cast<double>(pt.typed)), marker);
  }

  // The legend, across the top right.
  double x = x1;
  for (std::size_t i = chart.series.size(); i-- > 0;) {
    const double w = p.text_width(chart.series[i].activity, 8.5);
    x -= w;
    p.grey(0.1);
    p.text(chart.series[i].activity, x, top - 12, 8.5);
    p.colour(kSeriesColours[i % kSeriesColours.size()]);
    p.marker(i, x - 7, top - 6.5, 3);
    x -= 22;
  }
  p.grey(0.1);
  p.text(title, left, top - 13, 9.5, true);
}

void draw_table(Painter& p, const Table& table, bool with_child, double left, double top, double width) {
  struct Column {
    const char* title;
    double width;
    Align align;
  };
  std::vector<Column> columns;
  columns.push_back({table.by_day ? "Day" : "Date and time", table.by_day ? 78.0 : 100.0, Align::left});
  if (with_child) columns.push_back({"Child", 0, Align::left});
  columns.push_back({"Activity", with_child ? 100.0 : 0.0, Align::left});
  if (table.by_day) columns.push_back({"Sessions", 52, Align::right});
  columns.push_back({"Right", 48, Align::right});
  columns.push_back({"Typed", 48, Align::right});
  columns.push_back({"Right %", 52, Align::right});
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
    if (table.by_day) cells.push_back(std::to_string(t.sessions));
    cells.push_back(std::to_string(t.right));
    cells.push_back(std::to_string(t.typed));
    cells.push_back(percent(t.right, t.typed));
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
  draw_chart(p, make_chart(report.sessions),
             report.all_children ? "Digits right out of digits typed, all children together"
                                 : "Digits right out of digits typed",
             kMargin, y, width, chart_height);
  y += chart_height + 18;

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
  for (const Record& r : records) {
    const std::string name = r.child();
    if (std::none_of(out.begin(), out.end(), [&](const std::string& n) { return folded(n) == folded(name); }))
      out.push_back(name);
  }
  return out;
}

bool same_child(std::string_view asked, const Record& record) { return folded(asked) == folded(record.child()); }

std::vector<Record> sessions_of(const std::vector<Record>& records, std::optional<std::string_view> child) {
  std::vector<Record> out;
  for (const Record& r : records)
    if (!child || same_child(*child, r)) out.push_back(r);
  std::stable_sort(out.begin(), out.end(), [](const Record& a, const Record& b) { return a.date_time < b.date_time; });
  return out;
}

// ---- Chart and table --------------------------------------------------------------

Chart make_chart(const std::vector<Record>& sessions, std::size_t most_points) {
  Chart chart;
  for (const Grouping g : {Grouping::session, Grouping::day, Grouping::week, Grouping::month}) {
    chart.grouping = g;
    chart.slots.clear();
    for (const Record& r : sessions) {
      const std::string key = group_key(r, g);
      if (chart.slots.empty() || chart.slots.back() != key) chart.slots.push_back(key);
    }
    if (chart.slots.size() <= most_points) break;
  }
  for (const Record& r : sessions) {
    auto series = std::find_if(chart.series.begin(), chart.series.end(),
                               [&](const ChartSeries& s) { return s.activity == r.activity; });
    if (series == chart.series.end()) series = chart.series.insert(chart.series.end(), ChartSeries{r.activity, {}});
    const std::string key = group_key(r, chart.grouping);
    const auto slot = static_cast<std::size_t>(
        std::lower_bound(chart.slots.begin(), chart.slots.end(), key) - chart.slots.begin());
    if (series->points.empty() || series->points.back().slot != slot) series->points.push_back(ChartPoint{slot});
    series->points.back().right += r.digits_right;
    series->points.back().typed += r.digits_typed;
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
      table.rows.push_back(TableRow{when, r.child(), r.activity, 1, r.digits_right, r.digits_typed});
    }
    return table;
  }
  table.by_day = true;
  for (const Record& r : sessions) {
    const auto same = std::find_if(table.rows.rbegin(), table.rows.rend(), [&](const TableRow& t) {
      return t.when == r.day() && folded(t.child) == folded(r.child()) && t.activity == r.activity;
    });
    if (same != table.rows.rend()) {
      ++same->sessions;
      same->right += r.digits_right;
      same->typed += r.digits_typed;
    } else {
      table.rows.push_back(TableRow{r.day(), r.child(), r.activity, 1, r.digits_right, r.digits_typed});
    }
  }
  if (table.rows.size() > rows_that_fit) {
    table.earlier_rows_left_out = table.rows.size() - rows_that_fit;
    table.rows.erase(table.rows.begin(), table.rows.begin() + static_cast<std::ptrdiff_t>(table.earlier_rows_left_out));
  }
  return table;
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
