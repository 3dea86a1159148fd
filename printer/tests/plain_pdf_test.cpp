// The PDF document of builds without cairo, against cairo's of the same
// printout: poppler reads both, finds the same pages, and draws them with
// the same dots; the file is about as small; its cross-reference table
// points at its objects; the title comes through in any letters.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <random>
#include <string>

#include "zub/printer/escp.h"
#include "zub/printer/plain_pdf.h"
#include "zub/printer/render.h"
#include "zub/printer/testing/golden_page.h"
#include "zub/testing/temp_dir.h"

namespace zub::printer {
namespace {

using Bytes = std::vector<std::uint8_t>;
using testing::GreyImage;

bool have_poppler() { return std::system("command -v pdftoppm >/dev/null 2>&1 && command -v pdfinfo >/dev/null 2>&1") == 0; }

// A printout of the certificate's form (ESC 3 24, 80 lines of a band of 400
// single-density columns), its columns a random picture with the certificate's
// share of ink, and the page the printer makes of it.
Page certificate_page(Paper paper) {
  std::mt19937 random(1217);
  Bytes job{0x1B, '3', 24};
  for (int line = 0; line < 80; ++line) {
    job.insert(job.end(), {0x1B, 'K', 144, 1});
    for (int column = 0; column < 400; ++column) {
      std::uint8_t pins = 0;
      for (int pin = 0; pin < 8; ++pin) pins = static_cast<std::uint8_t>(pins << 1 | (random() % 9 == 0));
      job.push_back(pins);
    }
    job.insert(job.end(), {'\r', '\n'});
  }
  std::optional<Page> page;
  EscpInterpreter printer(paper, [&](Page&& p) { page = std::move(p); });
  printer.feed(job);
  printer.end_job();
  return std::move(*page);
}

struct Written {
  std::unique_ptr<test_support::TempDir> dir = std::make_unique<test_support::TempDir>();
  std::filesystem::path file;
};

Written write(const Bytes& pdf, const std::string& name) {
  Written w;
  w.file = w.dir->path() / name;
  std::ofstream(w.file, std::ios::binary).write(reinterpret_cast<const char*>(pdf.data()), static_cast<std::streamsize>(pdf.size()));
  return w;
}

// What a command prints on its standard output (and its errors after it).
std::string output_of(const std::string& command) {
  std::string out;
  const std::unique_ptr<FILE, int (*)(FILE*)> pipe(popen((command + " 2>&1").c_str(), "r"), pclose);
  char buffer[4096];
  while (const std::size_t n = std::fread(buffer, 1, sizeof buffer, pipe.get())) out.append(buffer, n);
  return out;
}

// A field of pdfinfo's report ("Title", "Pages"), without the spaces that
// line it up.
std::string info_field(const std::string& info, const std::string& name) {
  const std::size_t at = info.find("\n" + name + ":");
  if (at == std::string::npos && info.rfind(name + ":", 0) != 0) return "(no " + name + ")";
  const std::size_t start = info.find_first_not_of(' ', (at == std::string::npos ? 0 : at + 1) + name.size() + 1);
  return info.substr(start, info.find('\n', start) - start);
}

// Page `n` as poppler draws it in grey at `dpi`.
GreyImage drawn_by_poppler(const Written& pdf, int n, int dpi) {
  const auto stem = pdf.dir->path() / ("page-" + std::to_string(n));
  const std::string command = "pdftoppm -r " + std::to_string(dpi) + " -gray -png -singlefile -f " + std::to_string(n) +
                              " -l " + std::to_string(n) + " '" + pdf.file.string() + "' '" + stem.string() + "'";
  EXPECT_EQ(std::system(command.c_str()), 0) << command;
  const std::optional<GreyImage> image = testing::read_png(stem.string() + ".png");
  EXPECT_TRUE(image.has_value());
  return image.value_or(GreyImage{});
}

TEST(PlainPdf, ShowsTheCertificateAsCairosDocumentDoes) {
  if (!have_poppler()) GTEST_SKIP() << "pdftoppm and pdfinfo (poppler-utils) are not installed";
  for (const Paper paper : {Paper::a4, Paper::letter}) {
    SCOPED_TRACE(std::string(paper_name(paper)));
    const Page page = certificate_page(paper);
    PdfDocument cairo("Zub certificate for Ann Lee");
    PlainPdfDocument plain("Zub certificate for Ann Lee");
    cairo.add_page(page, Turn::left);
    plain.add_page(page, Turn::left);
    const Written by_cairo = write(cairo.finish(), "cairo.pdf");
    const Bytes plain_bytes = plain.finish();
    const Written by_plain = write(plain_bytes, "plain.pdf");

    // One landscape page of the turned sheet, read without a complaint.
    const std::string info = output_of("pdfinfo '" + by_plain.file.string() + "'");
    EXPECT_EQ(info_field(info, "Pages"), "1") << info;
    EXPECT_EQ(info_field(info, "Title"), "Zub certificate for Ann Lee") << info;
    const std::string cairo_info = output_of("pdfinfo '" + by_cairo.file.string() + "'");
    EXPECT_EQ(info_field(info, "Page size"), info_field(cairo_info, "Page size"));
    EXPECT_EQ(info.find("rror"), std::string::npos) << info;

    // The same dots: at 150 dots an inch (a dot about 2 pixels across) all
    // but the anti-aliased edges of dots are the same, black or white.
    const GreyImage a = drawn_by_poppler(by_cairo, 1, 150);
    const GreyImage b = drawn_by_poppler(by_plain, 1, 150);
    ASSERT_EQ(a.width, b.width);
    ASSERT_EQ(a.height, b.height);
    std::size_t equal = 0, inked = 0, far_apart = 0, far_apart_inside = 0;
    for (int y = 0; y < a.height; ++y)
      for (int x = 0; x < a.width; ++x) {
        const int difference = std::abs(a.at(x, y) - b.at(x, y));
        equal += difference <= 8;
        inked += a.inked(x, y);
        if (difference <= 64) continue;
        ++far_apart;
        // A pixel whose neighbourhood is all ink or all paper in cairo's
        // drawing is no dot's edge.
        bool ink = false, paper_seen = false;
        for (int dy = -1; dy <= 1; ++dy)
          for (int dx = -1; dx <= 1; ++dx) {
            const int nx = std::clamp(x + dx, 0, a.width - 1), ny = std::clamp(y + dy, 0, a.height - 1);
            (a.at(nx, ny) < 200 ? ink : paper_seen) = true;
          }
        far_apart_inside += !(ink && paper_seen);
      }
    const double pixels = static_cast<double>(a.pixels.size());
    std::printf("[ figures  ] %s: %zu dots, cairo's PDF %zu bytes, ours %zu bytes; pixels equal %.3f %%, "
                "far apart %.4f %% (of the ink %.2f %%)\n",
                std::string(paper_name(paper)).c_str(), page.dot_count(), std::filesystem::file_size(by_cairo.file),
                plain_bytes.size(), 100.0 * static_cast<double>(equal) / pixels, 100.0 * static_cast<double>(far_apart) / pixels,
                100.0 * static_cast<double>(far_apart) / static_cast<double>(inked));
    EXPECT_GT(inked, page.dot_count()) << "the dots are drawn";
    EXPECT_GT(static_cast<double>(equal), 0.99 * pixels);
    EXPECT_EQ(far_apart_inside, 0u) << "differences only at the edges of dots";
    EXPECT_LT(static_cast<double>(far_apart), 0.05 * static_cast<double>(inked));

    // No larger than cairo's, give or take.
    EXPECT_LT(static_cast<double>(plain_bytes.size()), 1.1 * static_cast<double>(std::filesystem::file_size(by_cairo.file)));
  }
}

// Every dot at its true place and of its true size, on turned and unturned
// pages, a page each its own paper: checked at 300 dots an inch, where a dot
// is about 4 pixels across.
TEST(PlainPdf, DotsAtTheirPlacesOnEveryTurnAndPaper) {
  if (!have_poppler()) GTEST_SKIP() << "pdftoppm and pdfinfo (poppler-utils) are not installed";
  Page a4(Paper::a4);
  a4.add_dot(720, 432);   // 1 inch from the left, 2 inches down
  a4.add_dot(2160, 216);  // 3 inches, 1 inch
  Page letter(Paper::letter);
  letter.add_dot(720, 432);
  letter.add_dot(2160, 216);
  const double w = 210.0 / 25.4;
  const double h = 297.0 / 25.4;
  struct Case {
    const Page* page;
    Turn turn;
    int width, height;  // at 300 dots an inch
    std::vector<std::pair<double, double>> dots;  // inches from the top left corner, as seen
    Placement placement = Placement::as_printed;
  };
  // Centred, the middle of the dots' rectangle (2 inches across, 1.5 down)
  // goes to the middle of the sheet.
  const double sx = w / 2 - 2;
  const double sy = h / 2 - 1.5;
  const Case cases[] = {
      {&a4, Turn::none, 2480, 3508, {{1, 2}, {3, 1}}},
      {&a4, Turn::left, 3508, 2480, {{2, w - 1}, {1, w - 3}}},  // the right edge at the top
      {&a4, Turn::right, 3508, 2480, {{h - 2, 1}, {h - 1, 3}}},  // the left edge at the top
      {&letter, Turn::left, 3300, 2550, {{2, 8.5 - 1}, {1, 8.5 - 3}}},
      {&a4, Turn::none, 2480, 3508, {{1 + sx, 2 + sy}, {3 + sx, 1 + sy}}, Placement::centred},
      {&a4, Turn::left, 3508, 2480, {{2 + sy, w - 1 - sx}, {1 + sy, w - 3 - sx}}, Placement::centred},
  };
  PlainPdfDocument pdf;
  for (const Case& c : cases) pdf.add_page(*c.page, c.turn, c.placement);
  EXPECT_EQ(pdf.page_count(), static_cast<int>(std::size(cases)));
  const Written written = write(pdf.finish(), "pages.pdf");
  for (std::size_t n = 0; n < std::size(cases); ++n) {
    const Case& c = cases[n];
    SCOPED_TRACE("page " + std::to_string(n + 1) + " turned " + std::string(turn_name(c.turn)));
    const GreyImage shown = drawn_by_poppler(written, static_cast<int>(n + 1), 300);
    EXPECT_NEAR(shown.width, c.width, 1);
    EXPECT_NEAR(shown.height, c.height, 1);
    for (const auto& [x, y] : c.dots) {
      const int cx = static_cast<int>(x * 300), cy = static_cast<int>(y * 300);
      EXPECT_TRUE(shown.inked(cx, cy)) << x << ", " << y;
      // 1/72 inch across: inked 1 pixel from the centre, paper 4 away.
      EXPECT_TRUE(shown.inked(cx + 1, cy) && shown.inked(cx, cy - 1)) << x << ", " << y;
      EXPECT_FALSE(shown.inked(cx + 4, cy) || shown.inked(cx, cy - 4) || shown.inked(cx - 4, cy)) << x << ", " << y;
    }
    double ink = 0;
    for (const std::uint8_t p : shown.pixels) ink += (255 - p) / 255.0;
    // Two dots of (300 / 72 / 2)^2 pi = 13.6 pixels each, and nothing else.
    EXPECT_NEAR(ink, 2 * 13.6, 4);
  }
}

// The cross-reference table gives each object's true offset (a viewer finds
// the objects through it), and the trailer the table's.
TEST(PlainPdf, CrossReferencesPointAtTheirObjects) {
  Page page(Paper::a4);
  page.add_dot(100, 100);
  page.add_character(720, 216, 72, 72, false, 'Z');
  PlainPdfDocument pdf("Zub (test) \\ title");
  pdf.add_page(page);
  pdf.add_page(page, Turn::left);
  const Bytes bytes = pdf.finish();
  const std::string text(bytes.begin(), bytes.end());
  const std::size_t startxref = text.rfind("startxref\n");
  ASSERT_NE(startxref, std::string::npos);
  const std::size_t xref = std::stoul(text.substr(startxref + 10));
  ASSERT_EQ(text.compare(xref, 5, "xref\n"), 0);
  std::size_t at = text.find('\n', xref + 5) + 1;
  const std::size_t count = std::stoul(text.substr(text.find(' ', xref) + 1));
  EXPECT_EQ(count, 10u) << "catalog, page tree, information, two fonts, two pages with their drawings";
  for (std::size_t n = 0; n < count; ++n, at += 20) {
    const std::string entry = text.substr(at, 20);
    ASSERT_EQ(entry.size(), 20u);
    if (n == 0) {
      EXPECT_EQ(entry, "0000000000 65535 f \n");
      continue;
    }
    ASSERT_EQ(entry.substr(10), " 00000 n \n") << n;
    const std::size_t offset = std::stoul(entry.substr(0, 10));
    const std::string header = std::to_string(n) + " 0 obj\n";
    EXPECT_EQ(text.compare(offset, header.size(), header), 0) << "object " << n << " at " << offset;
  }
  EXPECT_EQ(text.compare(at, 8, "trailer\n"), 0);
  EXPECT_NE(text.find("/Title (Zub \\(test\\) \\\\ title)"), std::string::npos);
  EXPECT_THROW(pdf.add_page(page), std::logic_error);
}

// Titles come through in any letters (as UTF-16), and characters are drawn
// in their cells.
TEST(PlainPdf, TitlesInAnyLettersAndCharactersInTheirCells) {
  if (!have_poppler()) GTEST_SKIP() << "pdftoppm and pdfinfo (poppler-utils) are not installed";
  Page page(Paper::a4);
  // "HI" at 1 inch, 1 inch: cells of 1/10 inch.
  page.add_character(720, 216, 72, 72, false, 'H');
  page.add_character(792, 216, 72, 72, false, 'I');
  for (const std::string& title : {std::string("Zub certificate for Zoë Ñúñez 李"), std::string("Bad \xFF byte")}) {
    PlainPdfDocument pdf(title);
    pdf.add_page(page);
    const Written written = write(pdf.finish(), "text.pdf");
    const std::string info = output_of("pdfinfo -enc UTF-8 '" + written.file.string() + "'");
    const std::string shown = title == "Bad \xFF byte" ? "Bad \xEF\xBF\xBD byte" : title;
    EXPECT_EQ(info_field(info, "Title"), shown) << info;

    const GreyImage image = drawn_by_poppler(written, 1, 200);
    const auto [left, right, top, bottom] = testing::ink_bounds(image);
    // Both cells (200 to 240 pixels across), the capitals above the
    // baseline under the seventh pin (about 18 pixels below the head).
    EXPECT_GE(left, 200);
    EXPECT_LE(right, 240);
    EXPECT_GT(right - left, 20) << "both characters drawn";
    EXPECT_NEAR(bottom, 200 + 18, 2);
    EXPECT_NEAR(bottom - top, 12, 4);
  }
}

}  // namespace
}  // namespace zub::printer
