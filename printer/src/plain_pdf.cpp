#include "zub/printer/plain_pdf.h"

#include <charconv>
#include <numeric>
#include <cstdio>
#include <stdexcept>
#include <string_view>

#include "zub/deflate/deflate.h"

namespace zub::printer {

namespace {

constexpr double kPointsPerInch = 72.0;
// The dots are drawn in units of 1/2160 inch, on which both of the
// printer's grids fall (3 units across, 10 down): every dot is a pair of
// whole numbers.
constexpr int kUnitsPerInch = 2160;
static_assert(kUnitsPerInch % kAcrossPerInch == 0 && kUnitsPerInch % kDownPerInch == 0);
constexpr int kUnitsAcross = kUnitsPerInch / kAcrossPerInch;
constexpr int kUnitsDown = kUnitsPerInch / kDownPerInch;
// Dots in one stroke: bounded paths keep a viewer's memory small.
constexpr std::size_t kDotsAStroke = 4096;
// The characters as render.cpp sets them: 10-point capitals about as tall
// as the printer's 7-dot ones, the baseline under the seventh pin.
constexpr double kFontPoints = 10.0;
constexpr double kBaselineBelowHead = 6.5 * kPinPitch;
// Courier's characters are 0.6 of the font size wide.
constexpr double kCourierAdvance = 0.6 * kFontPoints;

// The objects before the pages.
constexpr std::size_t kCatalog = 1;
constexpr std::size_t kPageTree = 2;
constexpr std::size_t kInfo = 3;
constexpr std::size_t kUpright = 4;  // Courier
constexpr std::size_t kItalic = 5;   // Courier-Oblique
constexpr std::size_t kFirstPageObject = 6;

std::string number(double value) {
  char text[32];
  std::snprintf(text, sizeof text, "%.6f", value);
  std::string out(text);
  out.erase(out.find_last_not_of('0') + 1);
  if (out.back() == '.') out.pop_back();
  return out == "-0" ? "0" : out;
}

void append_int(std::string& out, int value) {
  char text[16];
  const auto end = std::to_chars(text, text + sizeof text, value).ptr;
  out.append(text, end);
}

// A PDF matrix [a b c d e f]: (x, y) -> (a x + c y + e, b x + d y + f).
struct Matrix {
  double a, b, c, d, e, f;

  Matrix scaled(double s) const { return {a * s, b * s, c * s, d * s, e, f}; }
  // The same after moving its points by (dx, dy) first.
  Matrix moved(double dx, double dy) const { return {a, b, c, d, e + a * dx + c * dy, f + b * dx + d * dy}; }
  std::string text() const {
    return number(a) + " " + number(b) + " " + number(c) + " " + number(d) + " " + number(e) + " " + number(f);
  }
};

// From points on the sheet (from its top left corner, y down) to points on
// the PDF page (from its bottom left corner, y up), the sheet turned as
// paper.h turns it.
Matrix sheet_to_page(PaperSize sheet, Turn turn) {
  const PaperSize seen = turned(sheet, turn);
  const PointIn origin = turned(PointIn{0, 0}, sheet, turn);
  const PointIn across = turned(PointIn{1, 0}, sheet, turn);
  const PointIn down = turned(PointIn{0, 1}, sheet, turn);
  return {across.x - origin.x,
          -(across.y - origin.y),
          down.x - origin.x,
          -(down.y - origin.y),
          kPointsPerInch * origin.x,
          kPointsPerInch * (seen.height_in - origin.y)};
}

// A string of the PDF: printable ASCII as a literal string, anything else as
// UTF-16 (big-endian, after its byte order mark) in hexadecimal.  A byte of
// the UTF-8 that does not belong to a well-formed sequence is shown as the
// replacement character.
std::string pdf_string(std::string_view utf8) {
  bool plain = true;
  for (const char c : utf8) plain = plain && c >= 0x20 && c < 0x7F;
  if (plain) {
    std::string out = "(";
    for (const char c : utf8) {
      if (c == '(' || c == ')' || c == '\\') out += '\\';
      out += c;
    }
    return out + ")";
  }
  std::u16string units;
  for (std::size_t i = 0; i < utf8.size();) {
    const auto byte = [&](std::size_t k) { return static_cast<unsigned char>(utf8[k]); };
    const unsigned char first = byte(i);
    const std::size_t length = first < 0x80 ? 1 : first >= 0xC2 && first <= 0xDF ? 2 : first >= 0xE0 && first <= 0xEF ? 3
                               : first >= 0xF0 && first <= 0xF4                   ? 4
                                                                                  : 0;
    char32_t value = length == 1 ? first : length == 2 ? first & 0x1F : length == 3 ? first & 0x0F : first & 0x07;
    bool good = length > 0 && length <= utf8.size() - i;
    for (std::size_t k = 1; good && k < length; ++k) {
      good = (byte(i + k) & 0xC0) == 0x80;
      value = (value << 6) | (byte(i + k) & 0x3F);
    }
    good = good && !(length == 3 && value < 0x800) && !(length == 4 && value < 0x10000) && value <= 0x10FFFF &&
           !(value >= 0xD800 && value <= 0xDFFF);
    if (!good) {
      units.push_back(u'\uFFFD');
      ++i;
      continue;
    }
    if (value >= 0x10000) {
      units.push_back(static_cast<char16_t>(0xD800 + ((value - 0x10000) >> 10)));
      units.push_back(static_cast<char16_t>(0xDC00 + ((value - 0x10000) & 0x3FF)));
    } else {
      units.push_back(static_cast<char16_t>(value));
    }
    i += length;
  }
  std::string out = "<FEFF";
  for (const char16_t u : units) {
    char hex[5];
    std::snprintf(hex, sizeof hex, "%04X", static_cast<unsigned>(u));
    out += hex;
  }
  return out + ">";
}

// The dots, in the largest unit of which every dot's place on the page is a
// whole number (a divisor of 1/2160 inch: 1/360 for the certificate's
// grid), and each row of dots with its row's height moved to 0 by the
// matrix, so that a dot is "x 0 m x 0 l": few digits, which compress well.
// (A path cannot span a change of the matrix: each row is a stroke.)
void draw_dots(std::string& out, const Page& page, const Matrix& to_page) {
  if (page.dot_count() == 0) return;
  int unit = 0;
  page.for_each_dot([&](int x, int y) { unit = std::gcd(unit, std::gcd(x * kUnitsAcross, y * kUnitsDown)); });
  if (unit == 0) unit = kUnitsPerInch;  // only a dot at the corner
  out += "q " + to_page.scaled(kPointsPerInch * unit / kUnitsPerInch).text() + " cm\n";
  // Round caps, the pin's width, black.
  out += "1 J " + number(kDotDiameterIn * kUnitsPerInch / unit) + " w 0 G\n";
  int row = 0;  // where the matrix has put the height 0
  std::size_t in_stroke = 0;
  page.for_each_dot([&](int x, int y) {
    const int down = y * kUnitsDown / unit;
    if (in_stroke == kDotsAStroke || (down != row && in_stroke > 0)) {
      out += "S\n";
      in_stroke = 0;
    }
    if (down != row) {
      out += "1 0 0 1 0 ";
      append_int(out, down - row);
      out += " cm\n";
      row = down;
    }
    const int across = x * kUnitsAcross / unit;
    append_int(out, across);
    out += " 0 m ";
    append_int(out, across);
    out += " 0 l\n";
    ++in_stroke;
  });
  out += "S\nQ\n";
}

// The characters, in points on the sheet: each glyph upright (the text
// matrix turns the y axis back up), stretched with its cell as cairo's are.
void draw_text(std::string& out, const Page& page, const Matrix& to_page) {
  if (page.text().empty()) return;
  constexpr double kPointsAcross = kPointsPerInch / kAcrossPerInch;
  constexpr double kPointsDown = kPointsPerInch / kDownPerInch;
  out += "q " + to_page.text() + " cm 0 g BT\n";
  for (const TextRun& run : page.text()) {
    out += run.italic ? "/F2 " : "/F1 ";
    out += number(kFontPoints) + " Tf\n";
    const double cell = run.width * kPointsAcross;
    const double scale_x = run.width / 72.0;
    for (std::size_t i = 0; i < run.text.size(); ++i) {
      const double left = (run.x + static_cast<double>(i) * run.pitch) * kPointsAcross;
      const double baseline = (run.y + kBaselineBelowHead) * kPointsDown;
      out += number(scale_x) + " 0 0 -1 " + number(left + (cell - kCourierAdvance * scale_x) / 2.0) + " " +
             number(baseline) + " Tm " + pdf_string(std::string_view(&run.text[i], 1)) + " Tj\n";
    }
  }
  out += "ET Q\n";
}

}  // namespace

PlainPdfDocument::PlainPdfDocument(const std::string& title) {
  // Room for a page of the certificate's size from the start.
  bytes_.reserve(std::size_t{1} << 16);
  // A binary comment on the second line tells file tools that the file
  // holds binary data.
  append("%PDF-1.4\n%\xE2\xE3\xCF\xD3\n");
  begin_object(kCatalog);
  append("<< /Type /Catalog /Pages 2 0 R >>\nendobj\n");
  begin_object(kInfo);
  append("<< /Title " + pdf_string(title) + " /Creator (Zub) /Producer (Zub) >>\nendobj\n");
  begin_object(kUpright);
  append("<< /Type /Font /Subtype /Type1 /BaseFont /Courier /Encoding /WinAnsiEncoding >>\nendobj\n");
  begin_object(kItalic);
  append("<< /Type /Font /Subtype /Type1 /BaseFont /Courier-Oblique /Encoding /WinAnsiEncoding >>\nendobj\n");
}

void PlainPdfDocument::append(std::string_view text) { bytes_.insert(bytes_.end(), text.begin(), text.end()); }

void PlainPdfDocument::begin_object(std::size_t n) {
  if (offsets_.size() <= n) offsets_.resize(n + 1, 0);
  offsets_[n] = bytes_.size();
  append(std::to_string(n) + " 0 obj\n");
}

void PlainPdfDocument::add_page(const Page& page, Turn turn, Placement placement) {
  if (finished_) throw std::logic_error("page added to a finished PDF document");
  const PaperSize sheet = paper_size(page.paper());
  const PaperSize seen = turned(sheet, turn);
  const Page::Shift shift = placement == Placement::centred ? page.centring_shift() : Page::Shift{};
  const Matrix to_page =
      sheet_to_page(sheet, turn).moved(shift.across_in * kPointsPerInch, shift.down_in * kPointsPerInch);

  std::string drawing;
  draw_dots(drawing, page, to_page);
  draw_text(drawing, page, to_page);
  const std::vector<std::uint8_t> compressed =
      deflate::zlib_compress(std::span(reinterpret_cast<const std::uint8_t*>(drawing.data()), drawing.size()));

  const std::size_t page_object = kFirstPageObject + 2 * pages_.size();
  const std::size_t contents = page_object + 1;
  begin_object(page_object);
  append("<< /Type /Page /Parent 2 0 R /MediaBox [0 0 " + number(seen.width_in * kPointsPerInch) + " " +
         number(seen.height_in * kPointsPerInch) + "] /Resources << /Font << /F1 4 0 R /F2 5 0 R >> >> /Contents " +
         std::to_string(contents) + " 0 R >>\nendobj\n");
  begin_object(contents);
  append("<< /Length " + std::to_string(compressed.size()) + " /Filter /FlateDecode >>\nstream\n");
  bytes_.insert(bytes_.end(), compressed.begin(), compressed.end());
  append("\nendstream\nendobj\n");
  pages_.push_back(page_object);
}

std::vector<std::uint8_t> PlainPdfDocument::finish() {
  if (finished_) throw std::logic_error("PDF document finished twice");
  finished_ = true;
  begin_object(kPageTree);
  std::string kids;
  for (const std::size_t page : pages_) kids += std::to_string(page) + " 0 R ";
  append("<< /Type /Pages /Kids [" + kids + "] /Count " + std::to_string(pages_.size()) + " >>\nendobj\n");

  // The cross-reference table: one entry of exactly 20 bytes an object.
  const std::size_t xref = bytes_.size();
  append("xref\n0 " + std::to_string(offsets_.size()) + "\n0000000000 65535 f \n");
  for (std::size_t n = 1; n < offsets_.size(); ++n) {
    char entry[24];
    std::snprintf(entry, sizeof entry, "%010zu 00000 n \n", offsets_[n]);
    append(entry);
  }
  append("trailer\n<< /Size " + std::to_string(offsets_.size()) + " /Root 1 0 R /Info 3 0 R >>\nstartxref\n" +
         std::to_string(xref) + "\n%%EOF\n");
  return std::move(bytes_);
}

}  // namespace zub::printer
