// The certificate as it comes out of the printer: the launcher's own
// printout job, rendered by the printer on A4 and on Letter.
#include "harness.h"
#include "zub/printer/escp.h"
#include "zub/printer/dot_matrix_printer.h"
#include "zub/printer/testing/golden_page.h"
#include "zub/printer/testing/printout_check.h"

namespace zub::launcher::testing {
namespace {

using Bytes = std::vector<std::uint8_t>;

// The bytes PRINTOUT sends for Ann Lee, Gapzo, 7 of 12.
Bytes certificate_job() {
  LauncherRun run("x y Y x x");
  run.prepare_scenes();
  run.dir.write("out.dat", "Ann\r\nLee\r\n1\r\n");
  run.dir.write("in.dat", " 7 \r\n 12 \r\n");
  run.launcher->CERTIFICATE(Results{7, 12});
  const std::string printed = run.printer_bytes();
  return Bytes(printed.begin(), printed.end());
}

TEST(Printout, CertificateOnPaper) {
  const Bytes job = certificate_job();
  const std::optional<printer::testing::BandJobDots> dots = printer::testing::decode_band_job(job);
  ASSERT_TRUE(dots.has_value());

  for (const printer::Paper paper : {printer::Paper::a4, printer::Paper::letter}) {
    // One page, every dot at its place: the screen turned a quarter turn
    // clockwise, screen column 0 the top line, the bottom screen row at the
    // left margin; and the sheet turned a quarter turn to the left to read
    // it, a landscape page.  Centred, the certificate as a whole lies in the
    // middle of the page: the same margin left and right, top and bottom.
    for (const printer::Turn turn : {printer::Turn::none, printer::Turn::left}) {
      for (const printer::Placement placement : {printer::Placement::as_printed, printer::Placement::centred}) {
        const printer::FinishedJob page = printer::render_job(job, {paper, 100, true, 300, turn, placement});
        EXPECT_EQ(page.pages(), 1);
        EXPECT_TRUE(page.warnings().empty());
        ASSERT_EQ(page.png_pages.size(), 1u);
        const std::optional<printer::testing::GreyImage> picture = printer::testing::decode_png(page.png_pages[0]);
        ASSERT_TRUE(picture.has_value());
        EXPECT_EQ(picture->width > picture->height, turn == printer::Turn::left);
        const printer::testing::PrintoutCheck check =
            printer::testing::check_printout(*dots, *picture, 300, 0.0, turn, placement);
        EXPECT_TRUE(check.ok) << check.summary;
        if (placement != printer::Placement::centred) continue;
        int left = picture->width, right = 0, top = picture->height, bottom = 0;
        for (int y = 0; y < picture->height; ++y)
          for (int x = 0; x < picture->width; ++x)
            if (picture->inked(x, y)) {
              left = std::min(left, x);
              right = std::max(right, x);
              top = std::min(top, y);
              bottom = std::max(bottom, y);
            }
        EXPECT_NEAR(left, picture->width - 1 - right, 300 / 72) << "pixels at 300 dpi";
        EXPECT_NEAR(top, picture->height - 1 - bottom, 300 / 72) << "pixels at 300 dpi";
      }
    }

    // Its size: 200 screen rows of two 1/60-inch dot columns across, 80
    // lines of 24/216 inch down; the certificate's art comes close to every
    // edge of the picture.
    int left = 1 << 30, right = 0, top = 1 << 30, bottom = 0;
    printer::EscpInterpreter interpreter(paper, [&](printer::Page&& p) {
      p.for_each_dot([&](int x, int y) {
        left = std::min(left, x);
        right = std::max(right, x);
        top = std::min(top, y);
        bottom = std::max(bottom, y);
      });
    });
    interpreter.feed(job);
    interpreter.end_job();
    const double width_in = (right - left) / 720.0 + 1.0 / 72;
    const double height_in = (bottom - top) / 216.0 + 1.0 / 72;
    EXPECT_GE(left, 180);
    EXPECT_GE(top, 54);
    EXPECT_LE(width_in, 200 * 2 / 60.0);
    EXPECT_LE(height_in, 80 * 24 / 216.0);
    EXPECT_GT(width_in, 6.3) << "inches";
    EXPECT_GT(height_in, 8.6) << "inches";
  }

  // The page as a person looks at it: the certificate upright, in the
  // middle of the page, as the launcher has it printed.
  const printer::FinishedJob a4 = printer::render_job(
      job, {printer::Paper::a4, 100, true, 100, printer::Turn::left, printer::Placement::centred});
  ASSERT_EQ(a4.png_pages.size(), 1u);
  EXPECT_TRUE(printer::testing::matches_golden_page(a4.png_pages[0], ZUB_PRINTOUT_GOLDEN_DIR, "certificate_page_a4"));
}

}  // namespace
}  // namespace zub::launcher::testing
