// The printer device's jobs, large jobs, the paper of the locale, output
// files that cannot be written, and a print service that is not there.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <string>

#include "zub/printer/cups.h"
#include "zub/printer/output_file.h"
#include "zub/printer/dot_matrix_printer.h"
#include "zub/printer/testing/golden_page.h"
#include "zub/testing/temp_dir.h"

namespace zub::printer {
namespace {

using Bytes = std::vector<std::uint8_t>;

// A printout of the certificate's form: ESC 3 24, then 80 lines of one
// single-density band of 400 columns.
Bytes band_job(std::uint8_t pattern) {
  Bytes job{0x1B, '3', 24};
  for (int line = 0; line < 80; ++line) {
    job.insert(job.end(), {0x1B, 'K', 144, 1});
    job.insert(job.end(), 400, pattern);
    job.insert(job.end(), {'\r', '\n'});
  }
  return job;
}

TEST(Job, EachJobItsOwnDocument) {
  DotMatrixPrinter printer(PrinterSettings{Paper::a4, 100, true, 50});
  EXPECT_FALSE(printer.job_started());
  printer.feed(band_job(0x81));
  EXPECT_TRUE(printer.job_started());
  const FinishedJob first = printer.end_job();
  EXPECT_FALSE(printer.job_started());
  EXPECT_EQ(first.pages(), 1);
  EXPECT_TRUE(first.warnings().empty());
  ASSERT_GT(first.pdf.size(), 5u);
  EXPECT_EQ(std::string(first.pdf.begin(), first.pdf.begin() + 5), "%PDF-");
  ASSERT_EQ(first.png_pages.size(), 1u);

  // The second job begins on a fresh sheet at the top of form, whatever the
  // first left behind.
  const Bytes text{'A', 0x1B, 'K', 5, 0};
  printer.feed(text);
  const FinishedJob second = printer.end_job();
  EXPECT_EQ(second.pages(), 1);
  ASSERT_EQ(second.warnings().size(), 1u) << "the bit image was cut short";
  printer.feed(Bytes{'B'});
  const FinishedJob third = printer.end_job();
  ASSERT_EQ(third.png_pages.size(), 1u);
  const std::optional<testing::GreyImage> page = testing::decode_png(third.png_pages[0]);
  ASSERT_TRUE(page.has_value());
  // At 50 dots an inch the character's cell starts 12.5 pixels from the left
  // and 12.5 from the top: nothing of a bit image is there.
  std::size_t ink = 0;
  for (int y = 0; y < page->height; ++y)
    for (int x = 0; x < page->width; ++x)
      if (page->inked(x, y, 200)) {
        EXPECT_TRUE(x >= 12 && x < 18 && y >= 10 && y < 20) << x << "," << y;
        ++ink;
      }
  EXPECT_GT(ink, 0u);

  // A job that prints nothing gives no document.
  printer.feed(Bytes{'\r', '\n', 0x0C, ' '});
  const FinishedJob empty = printer.end_job();
  EXPECT_TRUE(empty.empty());
  EXPECT_TRUE(empty.pdf.empty());
  EXPECT_TRUE(empty.png_pages.empty());
}

long peak_memory_kb() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return usage.ru_maxrss;
}

TEST(Job, HundredMegabytesInBoundedMemory) {
  // About 3000 certificates in one job, fed as a program would send them:
  // the pages past the limit are counted, not stored, so the memory in use
  // stops growing once the first pages are done.
  DotMatrixPrinter printer(PrinterSettings{Paper::a4, 3, false, 150});
  const Bytes one = band_job(0x5A);
  std::uint64_t fed = 0;
  long after_ten_megabytes = 0;
  while (fed < 100'000'000) {
    printer.feed(one);
    fed += one.size();
    if (after_ten_megabytes == 0 && fed > 10'000'000) after_ten_megabytes = peak_memory_kb();
  }
  const FinishedJob job = printer.end_job();
  EXPECT_EQ(job.report.bytes, fed);
  EXPECT_EQ(job.pages(), 3);
  // Each certificate is 8.9 inches of paper: 3000 of them fill about 2300 A4 sheets.
  EXPECT_GT(job.report.pages_left_out, 2300);
  ASSERT_EQ(job.warnings().size(), 1u);
  EXPECT_NE(job.warnings()[0].find("only the first 3 were rendered"), std::string::npos);
  EXPECT_LT(peak_memory_kb() - after_ten_megabytes, 16 * 1024) << "kB more at the peak for the last 90 MB";
}

TEST(Paper, NamesAndLocaleSizes) {
  EXPECT_EQ(parse_paper("a4"), Paper::a4);
  EXPECT_EQ(parse_paper("Letter"), Paper::letter);
  EXPECT_EQ(parse_paper("legal"), std::nullopt);
  EXPECT_EQ(paper_from_millimetres(216, 279), Paper::letter);
  EXPECT_EQ(paper_from_millimetres(210, 297), Paper::a4);
  EXPECT_EQ(paper_from_millimetres(0, 0), Paper::a4);
  // By the territory of a locale's name, where the C library cannot say.
  const std::pair<const char*, Paper> by_name[] = {
      {"en_US.UTF-8", Paper::letter}, {"fr_CA", Paper::letter}, {"es_MX@euro", Paper::letter},
      {"en_GB.UTF-8", Paper::a4},     {"de_DE", Paper::a4},     {"C", Paper::a4},
      {"", Paper::a4},                {"en_USA", Paper::a4},
  };
  for (const auto& [name, paper] : by_name) EXPECT_EQ(paper_of_locale_name(name), paper) << name;

  // The C locale's paper is A4; a locale that is not installed gives A4.
  const char* saved = std::getenv("LC_ALL");
  const std::string keep = saved ? saved : "";
  setenv("LC_ALL", "C", 1);
  EXPECT_EQ(default_paper(), Paper::a4);
  setenv("LC_ALL", "xx_NOWHERE.UTF-8", 1);
  EXPECT_EQ(default_paper(), Paper::a4);
  setenv("LC_ALL", "en_US.UTF-8", 1);
  const locale_t us = newlocale(LC_PAPER_MASK, "en_US.UTF-8", static_cast<locale_t>(nullptr));
  if (us != static_cast<locale_t>(nullptr)) {
    freelocale(us);
    EXPECT_EQ(default_paper(), Paper::letter);
  }
  if (saved)
    setenv("LC_ALL", keep.c_str(), 1);
  else
    unsetenv("LC_ALL");
}

TEST(OutputFile, NothingLostWhenWritingFails) {
  test_support::TempDir dir;
  const auto path = dir.path() / "certificate.pdf";
  dir.write("certificate.pdf", "the old one");
  const Bytes fresh(200000, 'n');

  // A folder that is a file.
  const std::optional<std::string> not_a_folder = write_file(dir.path() / "certificate.pdf" / "x.pdf", fresh);
  ASSERT_TRUE(not_a_folder.has_value());
  EXPECT_EQ(*not_a_folder, "cannot write " + (path / "x.pdf").string() + ": Not a directory");

  // The disk fills up half way (the file size limit stands in for it).
  signal(SIGXFSZ, SIG_IGN);
  rlimit limit{};
  getrlimit(RLIMIT_FSIZE, &limit);
  const rlimit small{65536, limit.rlim_max};
  setrlimit(RLIMIT_FSIZE, &small);
  const std::optional<std::string> full = write_file(path, fresh);
  setrlimit(RLIMIT_FSIZE, &limit);
  ASSERT_TRUE(full.has_value());
  EXPECT_EQ(*full, "cannot write " + path.string() + ": File too large");
  EXPECT_EQ(dir.read("certificate.pdf"), "the old one");

  // A folder without write permission (root may write anywhere).
  if (geteuid() != 0) {
    std::filesystem::permissions(dir.path(), std::filesystem::perms::owner_read | std::filesystem::perms::owner_exec);
    const std::optional<std::string> refused = write_file(path, fresh);
    std::filesystem::permissions(dir.path(), std::filesystem::perms::owner_all);
    ASSERT_TRUE(refused.has_value());
    EXPECT_EQ(*refused, "cannot write " + path.string() + ": Permission denied");
    EXPECT_EQ(dir.read("certificate.pdf"), "the old one");
  }

  // Nothing but the file is left behind, and the new one replaces the old.
  EXPECT_EQ(write_file(path, fresh), std::nullopt);
  EXPECT_EQ(dir.read("certificate.pdf"), std::string(fresh.begin(), fresh.end()));
  int files = 0;
  for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(dir.path())) ++files;
  EXPECT_EQ(files, 1);
}

TEST(Cups, NoPrintServiceIsAClearError) {
  test_support::TempDir dir;
  const std::string socket = (dir.path() / "no-cupsd.sock").string();
  const char* saved = std::getenv("CUPS_SERVER");
  const std::string keep = saved ? saved : "";
  setenv("CUPS_SERVER", socket.c_str(), 1);
  const CupsSubmission sent =
      send_to_cups(Bytes{'%', 'P', 'D', 'F'}, "Office", certificate_job_title("Ann Lee"), Paper::a4);
  if (saved)
    setenv("CUPS_SERVER", keep.c_str(), 1);
  else
    unsetenv("CUPS_SERVER");
  ASSERT_TRUE(sent.error.has_value());
  EXPECT_EQ(*sent.error, "cannot reach the print service (CUPS) at " + socket + "; is cupsd running?");
  EXPECT_EQ(sent.job_id, 0);
  EXPECT_EQ(certificate_job_title("Ann Lee"), "Zub certificate for Ann Lee");
}

}  // namespace
}  // namespace zub::printer
