// Pages drawn by cairo: dots and characters where the page says, on a sheet
// of the right size, in the PNG pictures and in the PDF document.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <string>

#include "zub/printer/render.h"
#include "zub/printer/testing/golden_page.h"
#include "zub/testing/temp_dir.h"

namespace zub::printer {
namespace {

using testing::GreyImage;

GreyImage picture(const Page& page, double dpi) {
  const std::optional<GreyImage> image = testing::decode_png(render_png(page, dpi));
  if (!image) throw std::runtime_error("the renderer wrote no readable PNG");
  return *image;
}

TEST(Render, PictureSizeIsTheSheet) {
  struct Case {
    Paper paper;
    double dpi;
    int width, height;
  };
  const Case cases[] = {
      {Paper::a4, 100, 827, 1169},
      {Paper::letter, 100, 850, 1100},
      {Paper::a4, 72, 595, 842},
      {Paper::letter, 300, 2550, 3300},
  };
  for (const Case& c : cases) {
    const GreyImage image = picture(Page(c.paper), c.dpi);
    EXPECT_EQ(image.width, c.width);
    EXPECT_EQ(image.height, c.height);
  }
}

TEST(Render, DotsAreRoundAndOfThePinsSize) {
  // At 360 dots an inch a dot of 1/72 inch is 5 pixels across: a round one
  // covers about 19.6 pixels, a square one 25.
  Page page(Paper::a4);
  page.add_dot(720, 216);   // 1 inch from the left, 1 inch down
  page.add_dot(1440, 432);  // 2 inches, 2 inches
  const GreyImage image = picture(page, 360);
  for (const auto& [cx, cy] : {std::pair(360, 360), std::pair(720, 720)}) {
    // The ink, counted in whole pixels.
    double ink = 0;
    for (int y = cy - 5; y < cy + 5; ++y)
      for (int x = cx - 5; x < cx + 5; ++x) ink += (255 - image.at(x, y)) / 255.0;
    EXPECT_NEAR(ink, 19.6, 1.0) << cx;
    // The pixels around the centre (a pixel spans x to x + 1).
    EXPECT_TRUE(image.inked(cx, cy));
    EXPECT_TRUE(image.inked(cx - 2, cy));
    EXPECT_TRUE(image.inked(cx, cy + 1));
    EXPECT_FALSE(image.inked(cx - 3, cy - 3));
    EXPECT_FALSE(image.inked(cx + 3, cy));
  }
  double all = 0;
  for (std::uint8_t p : image.pixels) all += (255 - p) / 255.0;
  EXPECT_NEAR(all, 2 * 19.6, 2.0) << "nothing else on the sheet";
}

TEST(Render, CharactersInTheirCells) {
  // "HI" at 1 inch, 1 inch: cells of 1/10 inch, capitals above the baseline
  // under the seventh pin.
  Page page(Paper::a4);
  page.add_character(720, 216, 72, 72, false, 'H');
  page.add_character(792, 216, 72, 72, false, 'I');
  const GreyImage image = picture(page, 200);
  const auto [left, right, top, bottom] = testing::ink_bounds(image);
  // Two cells: 200 to 240 pixels across; the head at 200, the baseline
  // 6.5 pins lower (18 pixels); capitals about 7 pins (19 pixels) tall.
  EXPECT_GE(left, 200);
  EXPECT_LE(right, 240);
  EXPECT_GT(right - left, 20) << "both characters drawn";
  EXPECT_NEAR(bottom, 200 + 18, 2);
  EXPECT_NEAR(bottom - top, 19, 4);
}

// The PDF document, rendered by poppler, shows what the PNG picture shows.
TEST(Render, PdfDocumentShowsTheSameDots) {
  if (std::system("command -v pdftoppm >/dev/null 2>&1") != 0)
    GTEST_SKIP() << "pdftoppm (poppler-utils) is not installed";
  Page a4(Paper::a4);
  Page letter(Paper::letter);
  for (int i = 0; i < 400; ++i) {
    a4.add_dot(180 + 12 * i, 54 + 3 * (i % 8));
    letter.add_dot(5900 - 12 * i, 2000 + 3 * (i % 8));
  }
  PdfDocument pdf;
  pdf.add_page(a4);
  pdf.add_page(letter);
  EXPECT_EQ(pdf.page_count(), 2);
  const std::vector<std::uint8_t> bytes = pdf.finish();
  ASSERT_GT(bytes.size(), 5u);
  EXPECT_EQ(std::string(bytes.begin(), bytes.begin() + 5), "%PDF-");

  test_support::TempDir dir;
  std::ofstream(dir.path() / "pages.pdf", std::ios::binary)
      .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  const std::string command = "pdftoppm -r 300 -png '" + (dir.path() / "pages.pdf").string() + "' '" +
                              (dir.path() / "page").string() + "'";
  ASSERT_EQ(std::system(command.c_str()), 0);
  int n = 1;
  for (const Page* page : {&a4, &letter}) {
    const std::optional<GreyImage> shown = testing::read_png(dir.path() / ("page-" + std::to_string(n++) + ".png"));
    ASSERT_TRUE(shown.has_value());
    const GreyImage drawn = picture(*page, 300);
    // poppler rounds the sheet's size in pixels up, cairo to the nearest.
    EXPECT_NEAR(shown->width, drawn.width, 1);
    EXPECT_NEAR(shown->height, drawn.height, 1);
    int missing = 0;
    page->for_each_dot([&](int x, int y) {
      const int px = static_cast<int>(x * 300.0 / kAcrossPerInch);
      const int py = static_cast<int>(y * 300.0 / kDownPerInch);
      missing += !shown->inked(px, py);
    });
    EXPECT_EQ(missing, 0);
    std::size_t ink_shown = 0, ink_drawn = 0;
    for (std::uint8_t p : shown->pixels) ink_shown += p < 128;
    for (std::uint8_t p : drawn.pixels) ink_drawn += p < 128;
    EXPECT_NEAR(static_cast<double>(ink_shown), static_cast<double>(ink_drawn), 0.15 * static_cast<double>(ink_drawn));
  }
}

// A sheet turned to be looked at: the picture and the PDF page are the
// sheet turned a quarter turn, every dot where the turn brings it.
TEST(Render, TurnedSheets) {
  // Dots 1 inch from the left and 2 inches down, and 3 inches from the left
  // and 1 inch down, on A4 (8.27 x 11.69 inches).
  Page page(Paper::a4);
  page.add_dot(720, 432);
  page.add_dot(2160, 216);
  struct Case {
    Turn turn;
    int width, height;  // at 300 dots an inch
    std::vector<std::pair<double, double>> dots;  // inches from the top left corner, as seen
  };
  const double w = 210.0 / 25.4;
  const double h = 297.0 / 25.4;
  const Case cases[] = {
      {Turn::none, 2480, 3508, {{1, 2}, {3, 1}}},
      {Turn::left, 3508, 2480, {{2, w - 1}, {1, w - 3}}},  // the right edge at the top
      {Turn::right, 3508, 2480, {{h - 2, 1}, {h - 1, 3}}},  // the left edge at the top
  };
  const bool poppler = std::system("command -v pdftoppm >/dev/null 2>&1") == 0;
  for (const Case& c : cases) {
    const std::optional<GreyImage> image = testing::decode_png(render_png(page, 300, c.turn));
    ASSERT_TRUE(image.has_value());
    EXPECT_EQ(image->width, c.width) << turn_name(c.turn);
    EXPECT_EQ(image->height, c.height) << turn_name(c.turn);
    std::size_t ink = 0;
    for (std::uint8_t p : image->pixels) ink += p < 128;
    EXPECT_LE(ink, 2u * 20) << "two dots and nothing else";
    for (const auto& [x, y] : c.dots)
      EXPECT_TRUE(image->inked(static_cast<int>(x * 300), static_cast<int>(y * 300)))
          << turn_name(c.turn) << " " << x << ", " << y;

    if (!poppler) continue;
    PdfDocument pdf;
    pdf.add_page(page, c.turn);
    const std::vector<std::uint8_t> bytes = pdf.finish();
    test_support::TempDir dir;
    std::ofstream(dir.path() / "page.pdf", std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    const std::string command = "pdftoppm -r 300 -png -singlefile '" + (dir.path() / "page.pdf").string() + "' '" +
                                (dir.path() / "page").string() + "'";
    ASSERT_EQ(std::system(command.c_str()), 0);
    const std::optional<GreyImage> shown = testing::read_png(dir.path() / "page.png");
    ASSERT_TRUE(shown.has_value());
    EXPECT_NEAR(shown->width, c.width, 1) << turn_name(c.turn);
    EXPECT_NEAR(shown->height, c.height, 1) << turn_name(c.turn);
    for (const auto& [x, y] : c.dots)
      EXPECT_TRUE(shown->inked(static_cast<int>(x * 300), static_cast<int>(y * 300)))
          << "PDF " << turn_name(c.turn) << " " << x << ", " << y;
  }
}

// A printout moved to the middle of the sheet: the middle of its dots'
// rectangle on the middle of the sheet, every dot at its size and its place
// against the others, on either paper and turned or not; the PDF page the
// same.
TEST(Render, CentredSheets) {
  const bool poppler = std::system("command -v pdftoppm >/dev/null 2>&1") == 0;
  for (const Paper paper : {Paper::a4, Paper::letter}) {
    // Dots 1 inch from the left and 2 inches down, and 3 inches from the
    // left and 1 inch down: the middle of their rectangle is 2 inches from
    // the left and 1.5 down.
    Page page(paper);
    page.add_dot(720, 432);
    page.add_dot(2160, 216);
    const PaperSize sheet = paper_size(paper);
    const Page::Shift shift = page.centring_shift();
    EXPECT_NEAR(shift.across_in, sheet.width_in / 2 - 2, 1e-9);
    EXPECT_NEAR(shift.down_in, sheet.height_in / 2 - 1.5, 1e-9);
    for (const Turn turn : {Turn::none, Turn::left, Turn::right}) {
      SCOPED_TRACE(std::string(paper_name(paper)) + ", turned " + std::string(turn_name(turn)));
      std::vector<PointIn> seen;
      for (const PointIn on_sheet : {PointIn{1, 2}, PointIn{3, 1}})
        seen.push_back(turned(PointIn{on_sheet.x + shift.across_in, on_sheet.y + shift.down_in}, sheet, turn));
      const std::optional<GreyImage> image = testing::decode_png(render_png(page, 300, turn, Placement::centred));
      ASSERT_TRUE(image.has_value());
      std::size_t ink = 0;
      for (std::uint8_t p : image->pixels) ink += p < 128;
      EXPECT_LE(ink, 2u * 20) << "two dots and nothing else";
      for (const PointIn at : seen)
        EXPECT_TRUE(image->inked(static_cast<int>(at.x * 300), static_cast<int>(at.y * 300))) << at.x << ", " << at.y;
      if (!poppler || turn == Turn::right) continue;
      PdfDocument pdf;
      pdf.add_page(page, turn, Placement::centred);
      const std::vector<std::uint8_t> bytes = pdf.finish();
      test_support::TempDir dir;
      std::ofstream(dir.path() / "page.pdf", std::ios::binary)
          .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
      const std::string command = "pdftoppm -r 300 -png -singlefile '" + (dir.path() / "page.pdf").string() +
                                  "' '" + (dir.path() / "page").string() + "'";
      ASSERT_EQ(std::system(command.c_str()), 0);
      const std::optional<GreyImage> shown = testing::read_png(dir.path() / "page.png");
      ASSERT_TRUE(shown.has_value());
      for (const PointIn at : seen)
        EXPECT_TRUE(shown->inked(static_cast<int>(at.x * 300), static_cast<int>(at.y * 300)))
            << "PDF " << at.x << ", " << at.y;
    }
  }
  // Characters count with their cells; a blank page stays where it is.
  Page text(Paper::a4);
  text.add_character(720, 216, 72, 72, false, 'H');
  const std::optional<Page::Extent> extent = text.extent();
  ASSERT_TRUE(extent.has_value());
  EXPECT_EQ(extent->left, 720);
  EXPECT_EQ(extent->right, 792);
  EXPECT_EQ(extent->top, 216);
  EXPECT_EQ(extent->bottom, 216 + 8 * kPinPitch);
  EXPECT_FALSE(Page(Paper::a4).extent().has_value());
  EXPECT_EQ(Page(Paper::a4).centring_shift().across_in, 0);
}

}  // namespace
}  // namespace zub::printer
