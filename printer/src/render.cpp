#include "zub/printer/render.h"

#include <cairo-pdf.h>
#include <cairo.h>

#include "zub/printer/cairo_handles.h"

#include <cmath>
#include <numbers>
#include <stdexcept>
#include <string>

namespace zub::printer {

namespace {

constexpr double kPointsPerInch = 72.0;
constexpr double kPointsAcross = kPointsPerInch / kAcrossPerInch;
constexpr double kPointsDown = kPointsPerInch / kDownPerInch;
// The characters: the capitals about as tall as the printer's 7-dot ones.
constexpr double kFontPoints = 10.0;
// The baseline lies under the seventh pin.
constexpr double kBaselineBelowHead = 6.5 * kPinPitch;

// The dots as vector graphics, in points, origin at the sheet's top left
// corner, black.  Each dot is a closed path of one point: stroked with round
// caps it is a filled circle of the line width, and it takes a few bytes in
// a PDF.
void draw_dots(cairo_t* cr, const Page& page) {
  cairo_set_source_rgb(cr, 0, 0, 0);
  cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
  cairo_set_line_width(cr, kDotDiameterIn * kPointsPerInch);
  std::size_t in_path = 0;
  page.for_each_dot([&](int x, int y) {
    cairo_move_to(cr, x * kPointsAcross, y * kPointsDown);
    cairo_close_path(cr);
    // Strokes of bounded size keep cairo's path memory small.
    if (++in_path == 4096) {
      cairo_stroke(cr);
      in_path = 0;
    }
  });
  if (in_path > 0) cairo_stroke(cr);
}

// The characters, in points as above.
void draw_text(cairo_t* cr, const Page& page) {
  if (page.text().empty()) return;
  cairo_set_source_rgb(cr, 0, 0, 0);
  for (const bool italic : {false, true}) {
    cairo_select_font_face(cr, "monospace", italic ? CAIRO_FONT_SLANT_ITALIC : CAIRO_FONT_SLANT_NORMAL,
                           CAIRO_FONT_WEIGHT_NORMAL);
    cairo_set_font_size(cr, kFontPoints);
    cairo_text_extents_t m;
    cairo_text_extents(cr, "M", &m);
    for (const TextRun& run : page.text()) {
      if (run.italic != italic) continue;
      // Glyphs keep their shape in cells of 10 an inch and are stretched
      // with the cell otherwise: condensed and double-wide characters keep
      // the height of ordinary ones.
      const double cell = run.width * kPointsAcross;
      const double scale_x = run.width / 72.0;
      for (std::size_t i = 0; i < run.text.size(); ++i) {
        const double left = (run.x + static_cast<double>(i) * run.pitch) * kPointsAcross;
        const double baseline = (run.y + kBaselineBelowHead) * kPointsDown;
        cairo_save(cr);
        cairo_translate(cr, left + (cell - m.x_advance * scale_x) / 2.0, baseline);
        cairo_scale(cr, scale_x, 1.0);
        cairo_move_to(cr, 0, 0);
        const char glyph[2] = {run.text[i], 0};
        cairo_show_text(cr, glyph);
        cairo_restore(cr);
      }
    }
  }
}

// The dots of a picture, stamped into its pixels: drawing tens of
// thousands of round dots through cairo's rasteriser takes long, and every
// dot has the same shape.  A stamp holds a dot's ink in each pixel around
// it (worked out by sampling each pixel 8 x 8 times), for each of 8 x 8
// positions of the centre within a pixel; ink darkens what is there.
class DotStamper {
 public:
  explicit DotStamper(double dots_per_inch)
      : dpi_(dots_per_inch), radius_(dots_per_inch * kDotDiameterIn / 2), half_(static_cast<int>(std::ceil(radius_)) + 1),
        size_(2 * half_ + 1), stamps_(static_cast<std::size_t>(kPhases * kPhases * size_ * size_)) {
    constexpr int kSamples = 8;
    for (int py = 0; py < kPhases; ++py)
      for (int px = 0; px < kPhases; ++px) {
        const double cx = half_ + (px + 0.5) / kPhases;
        const double cy = half_ + (py + 0.5) / kPhases;
        std::uint8_t* stamp = &stamps_[static_cast<std::size_t>((py * kPhases + px) * size_ * size_)];
        for (int j = 0; j < size_; ++j)
          for (int i = 0; i < size_; ++i) {
            int inside = 0;
            for (int sy = 0; sy < kSamples; ++sy)
              for (int sx = 0; sx < kSamples; ++sx) {
                const double dx = i + (sx + 0.5) / kSamples - cx;
                const double dy = j + (sy + 0.5) / kSamples - cy;
                inside += dx * dx + dy * dy <= radius_ * radius_;
              }
            stamp[j * size_ + i] = static_cast<std::uint8_t>((inside * 255 + kSamples * kSamples / 2) / (kSamples * kSamples));
          }
      }
  }

  void stamp(const Page& page, Turn turn, Page::Shift moved, unsigned char* data, int width, int height,
             int stride) const {
    const PaperSize sheet = paper_size(page.paper());
    page.for_each_dot([&](int x, int y) {
      const PointIn at = turned(PointIn{static_cast<double>(x) / kAcrossPerInch + moved.across_in,
                                        static_cast<double>(y) / kDownPerInch + moved.down_in},
                                sheet, turn);
      const double cx = at.x * dpi_;
      const double cy = at.y * dpi_;
      const int ix = static_cast<int>(std::floor(cx));
      const int iy = static_cast<int>(std::floor(cy));
      const int px = std::min(kPhases - 1, static_cast<int>((cx - ix) * kPhases));
      const int py = std::min(kPhases - 1, static_cast<int>((cy - iy) * kPhases));
      const std::uint8_t* stamp = &stamps_[static_cast<std::size_t>((py * kPhases + px) * size_ * size_)];
      for (int j = 0; j < size_; ++j) {
        const int row = iy - half_ + j;
        if (row < 0 || row >= height) continue;
        auto* pixels = reinterpret_cast<std::uint32_t*>(data + static_cast<std::ptrdiff_t>(row) * stride);
        for (int i = 0; i < size_; ++i) {
          const int column = ix - half_ + i;
          const std::uint32_t ink = stamp[j * size_ + i];
          if (ink == 0 || column < 0 || column >= width) continue;
          const std::uint32_t p = pixels[column];
          const auto darken = [&](int shift) { return ((((p >> shift) & 255) * (255 - ink) + 127) / 255) << shift; };
          pixels[column] = darken(16) | darken(8) | darken(0);
        }
      }
    });
  }

 private:
  static constexpr int kPhases = 8;
  double dpi_;
  double radius_;
  int half_;
  int size_;
  std::vector<std::uint8_t> stamps_;
};

double points(double inches) { return inches * kPointsPerInch; }

// Turns the drawing of a sheet (in points, from its top left corner) as the
// sheet is turned to be looked at; `sheet` is its size unturned.
void turn_drawing(cairo_t* cr, PaperSize sheet, Turn turn) {
  switch (turn) {
    case Turn::left:  // (x, y) -> (y, width - x)
      cairo_translate(cr, 0, points(sheet.width_in));
      cairo_rotate(cr, -std::numbers::pi / 2);
      break;
    case Turn::right:  // (x, y) -> (height - y, x)
      cairo_translate(cr, points(sheet.height_in), 0);
      cairo_rotate(cr, std::numbers::pi / 2);
      break;
    case Turn::none:
      break;
  }
}

// The shift of the drawing on the sheet for a placement.
Page::Shift shift_for(const Page& page, Placement placement) {
  return placement == Placement::centred ? page.centring_shift() : Page::Shift{};
}

}  // namespace

struct PdfDocument::Drawing {
  Surface surface;
};

PdfDocument::PdfDocument(const std::string& title) : drawing_(std::make_unique<Drawing>()) {
  const PaperSize a4 = paper_size(Paper::a4);
  drawing_->surface.reset(cairo_pdf_surface_create_for_stream(append_bytes, &bytes_, points(a4.width_in), points(a4.height_in)));
  check(cairo_surface_status(drawing_->surface.get()), "start a PDF document");
  cairo_pdf_surface_set_metadata(drawing_->surface.get(), CAIRO_PDF_METADATA_TITLE, title.c_str());
  cairo_pdf_surface_set_metadata(drawing_->surface.get(), CAIRO_PDF_METADATA_CREATOR, "Zub");
}

PdfDocument::~PdfDocument() = default;

void PdfDocument::add_page(const Page& page, Turn turn, Placement placement) {
  if (!drawing_->surface) throw std::logic_error("page added to a finished PDF document");
  const PaperSize sheet = paper_size(page.paper());
  const PaperSize size = turned(sheet, turn);
  cairo_pdf_surface_set_size(drawing_->surface.get(), points(size.width_in), points(size.height_in));
  Context cr(cairo_create(drawing_->surface.get()));
  turn_drawing(cr.get(), sheet, turn);
  const Page::Shift shift = shift_for(page, placement);
  cairo_translate(cr.get(), points(shift.across_in), points(shift.down_in));
  draw_dots(cr.get(), page);
  draw_text(cr.get(), page);
  cairo_show_page(cr.get());
  check(cairo_status(cr.get()), "draw a PDF page");
  ++pages_;
}

std::vector<std::uint8_t> PdfDocument::finish() {
  if (!drawing_->surface) throw std::logic_error("PDF document finished twice");
  cairo_surface_finish(drawing_->surface.get());
  const cairo_status_t status = cairo_surface_status(drawing_->surface.get());
  drawing_->surface.reset();
  check(status, "finish the PDF document");
  return std::move(bytes_);
}

PixelSize png_size(Paper paper, double dots_per_inch, Turn turn) {
  const PaperSize size = turned(paper_size(paper), turn);
  return {static_cast<int>(std::lround(size.width_in * dots_per_inch)),
          static_cast<int>(std::lround(size.height_in * dots_per_inch))};
}

std::vector<std::uint8_t> render_png(const Page& page, double dots_per_inch, Turn turn, Placement placement) {
  const Page::Shift shift = shift_for(page, placement);
  const PixelSize pixels = png_size(page.paper(), dots_per_inch, turn);
  Surface surface(cairo_image_surface_create(CAIRO_FORMAT_RGB24, pixels.width, pixels.height));
  check(cairo_surface_status(surface.get()), "make a picture of the page");
  {
    Context cr(cairo_create(surface.get()));
    cairo_set_source_rgb(cr.get(), 1, 1, 1);
    cairo_paint(cr.get());
    check(cairo_status(cr.get()), "draw the page");
  }
  cairo_surface_flush(surface.get());
  DotStamper(dots_per_inch)
      .stamp(page, turn, shift, cairo_image_surface_get_data(surface.get()), pixels.width, pixels.height,
             cairo_image_surface_get_stride(surface.get()));
  cairo_surface_mark_dirty(surface.get());
  {
    Context cr(cairo_create(surface.get()));
    cairo_scale(cr.get(), dots_per_inch / kPointsPerInch, dots_per_inch / kPointsPerInch);
    turn_drawing(cr.get(), paper_size(page.paper()), turn);
    cairo_translate(cr.get(), points(shift.across_in), points(shift.down_in));
    draw_text(cr.get(), page);
    check(cairo_status(cr.get()), "draw the page");
  }
  std::vector<std::uint8_t> png;
  check(cairo_surface_write_to_png_stream(surface.get(), append_bytes, &png), "write the PNG picture");
  return png;
}

}  // namespace zub::printer
