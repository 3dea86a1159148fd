/*
 * Draws the progress report on a single page with cairo and Pango and returns it as the bytes of a
 * PDF or a PNG. Both outputs make a surface and hand its context to draw_report, which works in
 * points of 1/72 inch, so the layout is the same for either. The page is filled from the top down:
 * heading, chart, then a table with as many rows as the space left allows, and a footer. Colour,
 * dashes, line width and current path live in the cairo context and carry over from one drawing
 * call to the next, so code sets or clears them before it draws.
 */
#include "zub/report/report_page.h"

#include <cairo-pdf.h>
#include <cairo.h>
#include <pango/pangocairo.h>

#include <algorithm>
#include <array>
#include <cmath>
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

// ---- Drawing helpers --------------------------------------------------------

struct GObjectUnref {
  // For the Pango layout, which is a GObject whose one reference belongs to the Painter.
  void operator()(void* o) const { g_object_unref(o); }
};
struct FontFree {
  // Font descriptions are not GObjects and have a free function of their own.
  void operator()(PangoFontDescription* f) const { pango_font_description_free(f); }
};

enum class Align { left, centre, right };

// Each part runs from 0 to 1.
struct Colour {
  double r, g, b;
};
// A colour 0xRRGGBB as cairo takes it.
Colour colour_of(std::uint32_t rgb) {
  // For example 0xd55e00 gives 213/255, 94/255 and 0, about 0.84, 0.37 and 0.
  return Colour{static_cast<double>((rgb >> 16) & 0xff) / 255.0, static_cast<double>((rgb >> 8) & 0xff) / 255.0,
                static_cast<double>(rgb & 0xff) / 255.0};
}

// Borrows the context, which must outlive it, and owns one text layout that is used again for each
// text. The layout keeps its settings, so every call sets font and width afresh. Text and lines
// take the colour set last.
class Painter {
 public:
  explicit Painter(cairo_t* cr) : cr_(cr), layout_(pango_cairo_create_layout(cr)) {}

  // Text with its top at y; cut with an ellipsis to max_width when given.
  // Returns its width.
  double text(std::string_view s, double x, double y, double size, bool bold = false, Align align = Align::left,
              double max_width = 0) {
    std::unique_ptr<PangoFontDescription, FontFree> font(pango_font_description_from_string("Sans"));
    // An absolute size is in the units of the drawing, not scaled by a font resolution, so text
    // keeps its proportion to lines and boxes in both outputs.
    pango_font_description_set_absolute_size(font.get(), size * PANGO_SCALE);
    pango_font_description_set_weight(font.get(), bold ? PANGO_WEIGHT_BOLD : PANGO_WEIGHT_NORMAL);
    PangoLayout* layout = layout_.get();
    pango_layout_set_font_description(layout, font.get());
    // A width of -1 takes off the limit that an earlier call may have set.
    pango_layout_set_width(layout, max_width > 0 ? static_cast<int>(max_width * PANGO_SCALE) : -1);
    pango_layout_set_ellipsize(layout, max_width > 0 ? PANGO_ELLIPSIZE_END : PANGO_ELLIPSIZE_NONE);
    // The length is passed in bytes, so the view need not end in a null.
    pango_layout_set_text(layout, s.data(), static_cast<int>(s.size()));
    PangoRectangle ink, logical;
    pango_layout_get_pixel_extents(layout, &ink, &logical);
    const double width = logical.width;
    // x is the left edge, the middle or the right edge of the text: at x 100 a text 30 wide starts
    // at 100, 85 or 70.
    const double left = align == Align::left ? x : align == Align::centre ? x - width / 2 : x - width;
    cairo_move_to(cr_, left, y);
    pango_cairo_update_layout(cr_, layout);
    pango_cairo_show_layout(cr_, layout);
    return width;
  }

  // Measures in normal weight without drawing; bold text can come out wider than this.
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

  // Uses the dashes in force, so a solid line needs them cleared beforehand. Stroking empties the
  // path.
  void line(double x0, double y0, double x1, double y1, double width) {
    cairo_set_line_width(cr_, width);
    cairo_move_to(cr_, x0, y0);
    cairo_line_to(cr_, x1, y1);
    cairo_stroke(cr_);
  }

  // The arrays hold the lengths of stroke and gap in turn. The pattern stays in force until it is
  // set again.
  void dashes(Dashes kind) {
    static constexpr double kDashed[] = {5.0, 3.0};
    static constexpr double kDotted[] = {1.2, 2.4};
    switch (kind) {
      case Dashes::solid:
        cairo_set_dash(cr_, nullptr, 0, 0);
        break;
      case Dashes::dashed:
        cairo_set_dash(cr_, kDashed, 2, 0);
        break;
      case Dashes::dotted:
        cairo_set_dash(cr_, kDotted, 2, 0);
        break;
    }
  }

  // Draws a shape centred near x, y with r as its rough radius; y grows down the page, so y - r is
  // the upper side. The colour is left at that of the look.
  void marker(const SeriesLook& look, double x, double y, double r) {
    // Without this an arc would be joined by a line to whatever point the path had reached.
    cairo_new_path(cr_);
    switch (look.marker) {
      case Marker::circle:
        cairo_arc(cr_, x, y, r, 0, 2 * std::numbers::pi);
        break;
      case Marker::square:
        cairo_rectangle(cr_, x - r * 0.85, y - r * 0.85, r * 1.7, r * 1.7);
        break;
      case Marker::triangle:
        cairo_move_to(cr_, x, y - r * 1.1);
        cairo_line_to(cr_, x + r, y + r * 0.8);
        cairo_line_to(cr_, x - r, y + r * 0.8);
        cairo_close_path(cr_);
        break;
      case Marker::diamond:
        cairo_move_to(cr_, x, y - r * 1.2);
        cairo_line_to(cr_, x + r, y);
        cairo_line_to(cr_, x, y + r * 1.2);
        cairo_line_to(cr_, x - r, y);
        cairo_close_path(cr_);
        break;
      case Marker::triangle_down:
        cairo_move_to(cr_, x, y + r * 1.1);
        cairo_line_to(cr_, x + r, y - r * 0.8);
        cairo_line_to(cr_, x - r, y - r * 0.8);
        cairo_close_path(cr_);
        break;
    }
    // White inside hides the series line running beneath. The path is preserved so that the
    // outline can follow the same shape, and the dashes are cleared or the outline would be broken
    // up.
    if (look.hollow) {
      cairo_set_source_rgb(cr_, 1, 1, 1);
      cairo_fill_preserve(cr_);
      colour(colour_of(look.colour));
      cairo_set_dash(cr_, nullptr, 0, 0);
      cairo_set_line_width(cr_, r * 0.55);
      cairo_stroke(cr_);
    } else {
      colour(colour_of(look.colour));
      cairo_fill(cr_);
    }
  }

  cairo_t* cr() const { return cr_; }

 private:
  cairo_t* cr_;
  std::unique_ptr<PangoLayout, GObjectUnref> layout_;
};

// ---- The page -------------------------------------------------------------------

constexpr double kMargin = 42;
// Also used by draw_report to count the rows that fit, so the table and that count stay in step.
constexpr double kRowHeight = 13;
constexpr double kTableText = 9;

// The legend: an entry for each line of the chart, a sample of the line
// and its label, in rows across the chart's width.
constexpr double kLegendRow = 12;
constexpr double kLegendSample = 22;
constexpr double kLegendLabel = 8.5;
// Longer labels are cut with an ellipsis at this width.
constexpr double kLegendLabelMost = 140;

// x counts from the left edge of the chart and row from 0 downwards.
struct LegendPlace {
  double x;
  std::size_t row;
  double label_width;
};

// Sets the entries from left to right and wraps when the next would pass the width. At width 511
// with labels of 140, entries of 166 start at 0 and 180; a third at 360 would end at 526, so it
// opens row 1.
std::vector<LegendPlace> legend_places(Painter& p, const Chart& chart, double width) {
  std::vector<LegendPlace> places;
  double x = 0;
  std::size_t row = 0;
  for (const ChartSeries& series : chart.series) {
    const double label = std::min(p.text_width(series.label, kLegendLabel), kLegendLabelMost);
    const double entry = kLegendSample + 4 + label;
    // An entry at the start of a row stays there even if it is too wide, since a new row would
    // give it no more room.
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
  // Rows never go down along the places, so the last entry stands in the lowest row.
  return places.empty() ? 0 : static_cast<double>(places.back().row + 1) * kLegendRow;
}

// The chart with its title above `top`, its legend from `top` and its plot
// of `height` below the legend; returns the height of legend and plot.
double draw_chart(Painter& p, const Chart& chart, const std::string& title, double left, double top, double width,
                  double height) {
  cairo_t* cr = p.cr();
  p.grey(0.1);
  p.text(title, left, top - 13, 9.5, true);
  // The places follow the order of chart.series, so one index gives the place, the label and the
  // look, and the same look is used for that series in the plot.
  const std::vector<LegendPlace> legend = legend_places(p, chart, width);
  for (std::size_t i = 0; i < legend.size(); ++i) {
    const SeriesLook look = series_look(i);
    const double x = left + legend[i].x;
    const double y = top + static_cast<double>(legend[i].row) * kLegendRow;
    p.colour(colour_of(look.colour));
    p.dashes(look.dashes);
    p.line(x, y + 6, x + kLegendSample, y + 6, 1.4);
    p.marker(look, x + kLegendSample / 2, y + 6, 3);
    p.grey(0.1);
    p.text(chart.series[i].label, x + kLegendSample + 4, y, kLegendLabel, false, Align::left, legend[i].label_width);
  }
  const double legend_h = legend_height(legend);

  // Room for the scale on the left and the dates below.
  const double x0 = left + 34;
  const double x1 = left + width;
  const double y1 = top + legend_h + 8;  // 100%
  // The plot ends 30 above the bottom of the height returned; the dates and the words for the
  // grouping stand in that strip.
  const double y0 = y1 + height - 38;    // 0%
  // The top of the plot has the smaller y, so the difference is negative and larger fractions lie
  // higher.
  const auto y_of = [&](double fraction) { return y0 + (y1 - y0) * fraction; };
  // The last legend sample may have left dashes in force, which would show in the grid lines.
  cairo_set_dash(cr, nullptr, 0, 0);
  for (int tick = 0; tick <= 4; ++tick) {
    const double y = y_of(tick / 4.0);
    p.grey(tick == 0 ? 0.3 : 0.85);
    p.line(x0, y, x1, y, tick == 0 ? 0.8 : 0.5);
    p.grey(0.3);
    p.text(std::to_string(tick * 25) + "%", x0 - 4, y - 5, 8, false, Align::right);
  }
  // At least one slot, so that a chart without sessions doesn't divide by zero.
  const std::size_t slots = std::max<std::size_t>(chart.slots.size(), 1);
  const double step = (x1 - x0) / static_cast<double>(slots);
  // Points stand in the middle of their slot: with a step of 47, slot 0 lies 23.5 right of the
  // axis.
  const auto x_of = [&](std::size_t slot) { return x0 + step * (static_cast<double>(slot) + 0.5); };

  // Dates under the axis, as many as fit; for single sessions the first of
  // each day.
  p.grey(0.3);
  // Far enough left that the first date is never refused for want of room on that side.
  double free_from = x0 - 1000;
  std::string last_day;
  for (std::size_t s = 0; s < chart.slots.size(); ++s) {
    std::string label = chart.slots[s];
    if (chart.grouping == Grouping::session) {
      if (label.substr(0, 10) == last_day) continue;
      // Noted before the room is tested, so when the first session of a day finds no room for its
      // date, the later ones of that day don't try again.
      last_day = label.substr(0, 10);
      label = last_day;
    }
    const double w = p.text_width(label, 7.5);
    const double x = x_of(s);
    // Skips a date that would run into the one before, with a gap of 8, or reach more than 20 past
    // the plot's right edge.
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
    const SeriesLook look = series_look(i);
    p.colour(colour_of(look.colour));
    p.dashes(look.dashes);
    cairo_set_line_width(cr, 1.4);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    for (std::size_t k = 0; k < series.points.size(); ++k) {
      const ChartPoint& pt = series.points[k];
      const double x = x_of(pt.slot);
      // make_chart has removed points with nothing typed, so the division holds. Slots without a
      // point are bridged by a straight line to the next one.
      const double y = y_of(static_cast<double>(pt.right) / static_cast<double>(pt.typed));
      if (k == 0)
        cairo_move_to(cr, x, y);
      else
        cairo_line_to(cr, x, y);
    }
    // The line must be stroked before the markers, which clear the path and are meant to lie on
    // top. A series with one point shows as its marker alone.
    cairo_stroke(cr);
    for (const ChartPoint& pt : series.points)
      p.marker(look, x_of(pt.slot), y_of(static_cast<double>(pt.right) / static_cast<double>(pt.typed)), marker);
  }
  cairo_set_dash(cr, nullptr, 0, 0);
  return legend_h + height;
}

void draw_table(Painter& p, const Table& table, bool with_child, double left, double top, double width) {
  // A width of 0 marks a column that shares the space left over by the others.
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
  // At least one column is flexible, Activity by day or Lesson by session, so the division below
  // is sound. By day with children the fixed widths come to 344, so at width 511 Child and
  // Activity get 83.5 each.
  double fixed = 0;
  int flexible = 0;
  for (const Column& c : columns) {
    fixed += c.width;
    flexible += c.width == 0;
  }
  for (Column& c : columns)
    if (c.width == 0) c.width = (width - fixed) / flexible;

  // Needs one cell for each column, in the same order. Cells on the left are cut to their column;
  // those on the right are not, so a long one would run into its neighbour.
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
    // The grey band goes down before the text, which it would otherwise cover.
    if (r % 2 == 1) {
      p.grey(0.94);
      cairo_rectangle(p.cr(), left, y - 1, width, kRowHeight);
      cairo_fill(p.cr());
    }
    p.grey(0.1);
    // Filled in the order the columns were set up above; a column added or moved there must be
    // added or moved here too.
    std::vector<std::string> cells{t.when};
    if (with_child) cells.push_back(t.child);
    cells.push_back(t.activity);
    cells.push_back(table.by_day ? std::to_string(t.sessions) : t.lesson);
    cells.push_back(t.seconds ? duration_words(*t.seconds) : "");
    cells.push_back(std::to_string(t.right));
    cells.push_back(std::to_string(t.typed));
    cells.push_back(percent_words(t.right, t.typed));
    cells.push_back(t.unfinished == 0 ? ""
                    : table.by_day    ? std::to_string(t.unfinished) + " unfinished"
                                      : "unfinished");
    row(cells, y, false);
    y += kRowHeight;
  }
}

// Draws the whole page from its size in points; y is the top of the next part and moves down as
// parts are drawn.
void draw_report(cairo_t* cr, const Report& report, double page_width, double page_height) {
  Painter p(cr);
  // The picture surface starts out black, so the page needs its white ground first.
  cairo_set_source_rgb(cr, 1, 1, 1);
  cairo_paint(cr);
  const double width = page_width - 2 * kMargin;
  double y = kMargin - 6;

  p.grey(0.1);
  p.text("Zub progress report", kMargin, y, 20, true);
  y += 30;
  p.text(report.who, kMargin, y, 15, false, Align::left, width);
  y += 22;
  p.grey(0.25);
  p.text(summary_words(report.sessions), kMargin, y, 10, false, Align::left, width);
  // Leaves room for the chart title, which draw_chart puts 13 above the y it is given.
  y += 40;

  const double chart_height = std::min(250.0, page_height * 0.3);
  const SeriesBy by = report.all_children ? SeriesBy::child : SeriesBy::activity;
  // The height returned includes the legend, so each further legend row leaves less space for the
  // table.
  y += draw_chart(p, make_chart(report.sessions, kChartPoints, by), chart_title(by), kMargin, y, width, chart_height);
  y += 18;

  const double footer = page_height - kMargin + 8;
  // Takes off the heading row and a gap of 30 above the footer. With the footer at 808 and y at
  // 408, 357 are left, which holds 27 rows of 13. At least 1 is kept because a negative number has
  // no valid size_t.
  const auto fit = static_cast<std::size_t>(std::max(1.0, std::floor((footer - 30 - y - kRowHeight) / kRowHeight)));
  const Table table = make_table(report.sessions, fit);
  draw_table(p, table, report.all_children, kMargin, y, width);

  p.grey(0.4);
  std::string foot = "Made on " + report.made_on + " from " + report.source + ".";
  if (const std::string note = table_note(table); !note.empty()) foot = note + " " + foot;
  p.text(foot, kMargin, footer - 10, 8, false, Align::left, width);
}

}  // namespace

// ---- Output ------------------------------------------------------------------------

std::vector<std::uint8_t> report_pdf(const Report& report) {
  const printer::PaperSize size = printer::paper_size(report.paper);
  // Cairo writes into this through append_bytes, so it is declared outside the block and outlives
  // the surface.
  std::vector<std::uint8_t> bytes;
  {
    // A PDF surface is measured in points, hence 72 to the inch and no scaling of the context.
    Surface surface(cairo_pdf_surface_create_for_stream(append_bytes, &bytes, size.width_in * 72, size.height_in * 72));
    check(cairo_surface_status(surface.get()), "start the report");
    cairo_pdf_surface_set_metadata(surface.get(), CAIRO_PDF_METADATA_TITLE, ("Zub progress report: " + report.who).c_str());
    cairo_pdf_surface_set_metadata(surface.get(), CAIRO_PDF_METADATA_CREATOR, "Zub");
    Context cr(cairo_create(surface.get()));
    draw_report(cr.get(), report, size.width_in * 72, size.height_in * 72);
    cairo_show_page(cr.get());
    check(cairo_status(cr.get()), "draw the report");
    // The context is let go before the surface is finished. Finishing writes out the rest of the
    // document, so the status is read once more afterwards to catch a failure there.
    cr.reset();
    cairo_surface_finish(surface.get());
    check(cairo_surface_status(surface.get()), "finish the report");
  }
  return bytes;
}

std::vector<std::uint8_t> report_png(const Report& report, double dots_per_inch) {
  const printer::PaperSize size = printer::paper_size(report.paper);
  // An image is measured in whole pixels, so the size is rounded: 8.27 inches at 100 dots give
  // 827.
  Surface surface(cairo_image_surface_create(CAIRO_FORMAT_RGB24,
                                             static_cast<int>(std::lround(size.width_in * dots_per_inch)),
                                             static_cast<int>(std::lround(size.height_in * dots_per_inch))));
  check(cairo_surface_status(surface.get()), "make the report's picture");
  {
    Context cr(cairo_create(surface.get()));
    // Lets draw_report go on working in points: at 144 dots per inch one point covers two pixels.
    cairo_scale(cr.get(), dots_per_inch / 72, dots_per_inch / 72);
    draw_report(cr.get(), report, size.width_in * 72, size.height_in * 72);
    check(cairo_status(cr.get()), "draw the report");
  }
  std::vector<std::uint8_t> png;
  check(cairo_surface_write_to_png_stream(surface.get(), append_bytes, &png), "write the report's picture");
  return png;
}

}  // namespace zub::report
