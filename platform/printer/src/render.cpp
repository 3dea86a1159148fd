/*
 * Turns a printed page into a PDF or a PNG with cairo. Both go through draw_page, which works in
 * points and knows nothing of the output, so the two pictures agree. A PdfDocument is built, given
 * its pages one after another and finished once, while render_png makes one picture and keeps
 * nothing. Cairo writes both formats through append_bytes into a byte vector. Cairo's errors stay
 * in its objects, and check turns them into exceptions.
 */
#include "zub/printer/render.h"

#include <cairo-pdf.h>
#include <cairo.h>

#include <cmath>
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

struct SurfaceCloser {
  void operator()(cairo_surface_t* s) const { cairo_surface_destroy(s); }
};
struct ContextCloser {
  void operator()(cairo_t* c) const { cairo_destroy(c); }
};
using Surface = std::unique_ptr<cairo_surface_t, SurfaceCloser>;
using Context = std::unique_ptr<cairo_t, ContextCloser>;

// `what` completes the sentence "cannot ...", so it starts with a verb: "draw the page" gives
// "cannot draw the page: " and cairo's reason.
void check(cairo_status_t status, const char* what) {
  if (status != CAIRO_STATUS_SUCCESS)
    throw std::runtime_error(std::string("cannot ") + what + ": " + cairo_status_to_string(status));
}

// The closure must point to a std::vector<std::uint8_t> that stays in place for as long as cairo
// may write.
cairo_status_t append_bytes(void* closure, const unsigned char* data, unsigned int length) {
  auto* out = static_cast<std::vector<std::uint8_t>*>(closure);
  out->insert(out->end(), data, data + length);
  return CAIRO_STATUS_SUCCESS;
}

// Draws the page in points, origin at the sheet's top left corner, black.
void draw_page(cairo_t* cr, const Page& page) {
  cairo_set_source_rgb(cr, 0, 0, 0);

  // Each dot is a closed path of one point: stroked with round caps it is a
  // filled circle of the line width, and it takes a few bytes in a PDF.
  cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
  cairo_set_line_width(cr, kDotDiameterIn * kPointsPerInch);
  std::size_t in_path = 0;
  page.for_each_dot([&](int x, int y) {
    cairo_move_to(cr, x * kPointsAcross, y * kPointsDown);
    cairo_close_path(cr);
    // Strokes of bounded size keep cairo's path memory small.
    if (++in_path == 4096) {
      // Stroking also clears the path, so the count starts again: 5000 dots make one stroke of
      // 4096 here and one of 904 after the loop.
      cairo_stroke(cr);
      in_path = 0;
    }
  });
  if (in_path > 0) cairo_stroke(cr);

  if (page.text().empty()) return;
  for (const bool italic : {false, true}) {
    cairo_select_font_face(cr, "monospace", italic ? CAIRO_FONT_SLANT_ITALIC : CAIRO_FONT_SLANT_NORMAL,
                           CAIRO_FONT_WEIGHT_NORMAL);
    cairo_set_font_size(cr, kFontPoints);
    cairo_text_extents_t m;
    // One advance serves for every character, which holds because the font is monospaced.
    cairo_text_extents(cr, "M", &m);
    for (const TextRun& run : page.text()) {
      if (run.italic != italic) continue;
      // Glyphs keep their shape in cells of 10 an inch and are stretched
      // with the cell otherwise: condensed and double-wide characters keep
      // the height of ordinary ones.
      const double cell = run.width * kPointsAcross;
      // A width of 72 leaves the glyph as it is, 144 doubles its width and 36 halves it.
      const double scale_x = run.width / 72.0;
      for (std::size_t i = 0; i < run.text.size(); ++i) {
        const double left = (run.x + static_cast<double>(i) * run.pitch) * kPointsAcross;
        const double baseline = (run.y + kBaselineBelowHead) * kPointsDown;
        cairo_save(cr);
        // Centres the glyph in its cell: an advance of 6 points in a cell of 7.2 leaves 0.6 on
        // each side. Moving comes before scaling, so that the offset is not stretched too.
        cairo_translate(cr, left + (cell - m.x_advance * scale_x) / 2.0, baseline);
        cairo_scale(cr, scale_x, 1.0);
        cairo_move_to(cr, 0, 0);
        // Cairo takes UTF-8, so a lone byte from 0x80 up would put the context in error and fail
        // the whole page.
        const char glyph[2] = {run.text[i], 0};
        cairo_show_text(cr, glyph);
        cairo_restore(cr);
      }
    }
  }
}

double points(double inches) { return inches * kPointsPerInch; }

}  // namespace

// An empty surface marks the document as finished; add_page and finish both test for it.
struct PdfDocument::Cairo {
  Surface surface;
};

PdfDocument::PdfDocument() : cairo_(std::make_unique<Cairo>()) {
  const PaperSize a4 = paper_size(Paper::a4);
  // A4 is only a starting size, since add_page sets each page's own.
  cairo_->surface.reset(cairo_pdf_surface_create_for_stream(append_bytes, &bytes_, points(a4.width_in), points(a4.height_in)));
  check(cairo_surface_status(cairo_->surface.get()), "start a PDF document");
  cairo_pdf_surface_set_metadata(cairo_->surface.get(), CAIRO_PDF_METADATA_TITLE, "Zub printout");
  cairo_pdf_surface_set_metadata(cairo_->surface.get(), CAIRO_PDF_METADATA_CREATOR, "Zub");
}

// Defaulted here, where Cairo is a complete type that its owner can delete.
PdfDocument::~PdfDocument() = default;

void PdfDocument::add_page(const Page& page) {
  if (!cairo_->surface) throw std::logic_error("page added to a finished PDF document");
  const PaperSize size = paper_size(page.paper());
  // The size must be set before anything is drawn on the page.
  cairo_pdf_surface_set_size(cairo_->surface.get(), points(size.width_in), points(size.height_in));
  Context cr(cairo_create(cairo_->surface.get()));
  draw_page(cr.get(), page);
  cairo_show_page(cr.get());
  // A context keeps its first error, so one check covers all the drawing above.
  check(cairo_status(cr.get()), "draw a PDF page");
  ++pages_;
}

std::vector<std::uint8_t> PdfDocument::finish() {
  if (!cairo_->surface) throw std::logic_error("PDF document finished twice");
  // Writes the rest of the PDF into bytes_, so it must come before they are handed over.
  cairo_surface_finish(cairo_->surface.get());
  // Read before the reset, which gives up the surface; checked after it, so that a failed document
  // counts as finished too.
  const cairo_status_t status = cairo_surface_status(cairo_->surface.get());
  cairo_->surface.reset();
  check(status, "finish the PDF document");
  return std::move(bytes_);
}

// Rounds to the nearest pixel: 8.5 inches at 75 dots an inch is 637.5, which gives 638.
PixelSize png_size(Paper paper, double dots_per_inch) {
  const PaperSize size = paper_size(paper);
  return {static_cast<int>(std::lround(size.width_in * dots_per_inch)),
          static_cast<int>(std::lround(size.height_in * dots_per_inch))};
}

std::vector<std::uint8_t> render_png(const Page& page, double dots_per_inch) {
  const PixelSize pixels = png_size(page.paper(), dots_per_inch);
  Surface surface(cairo_image_surface_create(CAIRO_FORMAT_RGB24, pixels.width, pixels.height));
  check(cairo_surface_status(surface.get()), "make a picture of the page");
  {
    Context cr(cairo_create(surface.get()));
    // A new image surface is all zero, which is black, and black dots would not show on it.
    cairo_set_source_rgb(cr.get(), 1, 1, 1);
    cairo_paint(cr.get());
    // From here a unit is a point, as draw_page expects: at 144 dots an inch it covers 2 pixels.
    cairo_scale(cr.get(), dots_per_inch / kPointsPerInch, dots_per_inch / kPointsPerInch);
    draw_page(cr.get(), page);
    check(cairo_status(cr.get()), "draw the page");
  }
  std::vector<std::uint8_t> png;
  check(cairo_surface_write_to_png_stream(surface.get(), append_bytes, &png), "write the PNG picture");
  return png;
}

}  // namespace zub::printer
