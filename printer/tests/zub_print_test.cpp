// zub-print from the command line: what it writes, what it says, and its
// exit statuses.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "zub/printer/testing/golden_page.h"
#include "zub/testing/process.h"
#include "zub/testing/temp_dir.h"

namespace {

using zub::test_support::TempDir;
using namespace std::string_literals;
using Outcome = zub::test_support::CommandOutcome;

// Runs zub-print in the directory with the arguments (shell words).
Outcome zub_print(const TempDir& dir, const std::string& arguments, const std::string& environment = "") {
  // The environment text stands before the program, so the shell takes CUPS_SERVER='...' as an
  // assignment for this one command. Left empty, it adds just a blank.
  return zub::test_support::run_shell(dir.path(), environment + " '" + ZUB_PRINT + "' " + arguments);
}

// Two lines of text and a band, then a form feed and one more line.
const std::string kJob = "Two pages\r\n\x1bK\x03\x00\xff\x81\xff\r\n\x0c"s + "page two\r\n";

TEST(ZubPrint, BadCommandLines) {
  TempDir dir;
  dir.write("job.prn", kJob);
  struct Case {
    std::string arguments;
    std::string message;
  };
  // The parser stops at the first error it meets. Options are checked while the words are read and
  // the files are counted afterwards, so --paper alone is reported for its missing value, not for
  // the missing input file.
  const Case cases[] = {
      {"", "zub-print: no input file"},
      {"job.prn", "zub-print: no output file"},
      {"--paper b5 job.prn out.pdf", "zub-print: --paper is a4 or letter, not \"b5\""},
      {"--dpi lots job.prn out.png", "zub-print: --dpi wants a whole number from 30 to 1200, not \"lots\""},
      {"--max-pages 0 job.prn out.pdf", "zub-print: --max-pages wants a whole number from 1 to 100000, not \"0\""},
      {"--colour job.prn out.pdf", "zub-print: unknown option --colour"},
      {"job.prn a.pdf b.pdf", "zub-print: too many files: one input and one output"},
      {"--png job.prn out.pdf", "zub-print: --png and an output name ending in .pdf do not go together"},
      {"--cups= job.prn", "zub-print: --cups= wants a queue name"},
      {"--paper", "zub-print: --paper wants a value"},
      {"--turn up job.prn out.pdf", "zub-print: --turn is left, right or none, not \"up\""},
  };
  for (const Case& c : cases) {
    const Outcome run = zub_print(dir, c.arguments);
    EXPECT_EQ(run.status, 2) << c.arguments;
    // The message is the first line on the error stream, with the usage text after it, so the
    // comparison stops at the first newline.
    EXPECT_EQ(run.err.substr(0, run.err.find('\n')), c.message) << c.arguments;
    EXPECT_NE(run.err.find("usage: zub-print"), std::string::npos) << c.arguments;
    // The job file exists, so a parser that let one of these lines through would leave an output
    // behind.
    EXPECT_FALSE(dir.exists("out.pdf"));
  }
  // --help ends the program inside the argument loop, before the missing input file is noticed.
  // Its text goes to standard output, and rfind from position 0 asks whether the output begins
  // with it.
  const Outcome help = zub_print(dir, "--help");
  EXPECT_EQ(help.status, 0);
  EXPECT_EQ(help.out.rfind("usage: zub-print", 0), 0u);
}

TEST(ZubPrint, WritesPdfAndPictures) {
  TempDir dir;
  dir.write("job.prn", kJob);

  // The form feed in the job ends the first page, hence 2 pages. The paper is named so that the
  // result does not depend on the locale.
  const Outcome pdf = zub_print(dir, "--paper letter job.prn out.pdf");
  EXPECT_EQ(pdf.status, 0) << pdf.err;
  EXPECT_EQ(pdf.out, "zub-print: wrote out.pdf (2 pages, Letter)\n");
  EXPECT_EQ(pdf.err, "");
  EXPECT_EQ(dir.read("out.pdf").substr(0, 5), "%PDF-");

  // PNG: chosen by the name or by --png; one picture a page.
  const Outcome png = zub_print(dir, "--paper a4 --dpi 50 job.prn page.png");
  EXPECT_EQ(png.status, 0) << png.err;
  EXPECT_EQ(png.out, "zub-print: wrote page.png (2 pages, A4)\n");
  // Page index 0 keeps the given name; index 1 gets its number plus one between stem and
  // extension, page-2.png.
  for (const char* name : {"page.png", "page-2.png"}) {
    const auto picture = zub::printer::testing::read_png(dir.path() / name);
    ASSERT_TRUE(picture.has_value()) << name;
    // A4 is 210 by 297 mm: 210 / 25.4 * 50 = 413.4 and 297 / 25.4 * 50 = 584.7, rounded to whole
    // pixels.
    EXPECT_EQ(picture->width, 413);
    EXPECT_EQ(picture->height, 585);
  }
  // The name has no extension, so --png alone selects pictures here; without it the program would
  // write a PDF under this name.
  EXPECT_EQ(zub_print(dir, "--png job.prn picture").status, 0);
  EXPECT_TRUE(dir.exists("picture"));

  // Turned a quarter turn: landscape pictures.
  EXPECT_EQ(zub_print(dir, "--paper a4 --dpi 50 --turn left job.prn turned.png").status, 0);
  const auto turned = zub::printer::testing::read_png(dir.path() / "turned.png");
  ASSERT_TRUE(turned.has_value());
  EXPECT_EQ(turned->width, 585);
  EXPECT_EQ(turned->height, 413);

  // Where the printer put it (from the top left corner) unless asked for
  // the middle of the page.
  const auto ink_box = [](const zub::printer::testing::GreyImage& picture) {
    // The box starts inside out, so the first inked pixel sets its four sides. It has no meaning
    // for a page without ink.
    int left = picture.width, right = 0, top = picture.height, bottom = 0;
    for (int y = 0; y < picture.height; ++y)
      for (int x = 0; x < picture.width; ++x)
        if (picture.inked(x, y)) {
          left = std::min(left, x);
          right = std::max(right, x);
          top = std::min(top, y);
          bottom = std::max(bottom, y);
        }
    // These are the empty pixels at the left, right, top and bottom. With a width of 413 and the
    // last ink in column 400, 12 columns are free at the right.
    return std::array<int, 4>{left, picture.width - 1 - right, top, picture.height - 1 - bottom};
  };
  const auto plain = zub::printer::testing::read_png(dir.path() / "page.png");
  ASSERT_TRUE(plain.has_value());
  const std::array<int, 4> as_printed = ink_box(*plain);
  // page.png comes from the earlier run without --centre, so that run must stay ahead of this
  // check. The short lines leave far more room at the right than at the left.
  EXPECT_LT(as_printed[0], as_printed[1]) << "nearer the left edge";
  EXPECT_EQ(zub_print(dir, "--paper a4 --dpi 150 --centre job.prn centred.png").status, 0);
  const auto centred = zub::printer::testing::read_png(dir.path() / "centred.png");
  ASSERT_TRUE(centred.has_value());
  const std::array<int, 4> margins = ink_box(*centred);
  // Four pixels at 150 dpi are about 0.7 mm, which leaves room for rounding to whole pixels.
  EXPECT_NEAR(margins[0], margins[1], 4) << "left and right, in pixels at 150 dpi";
  EXPECT_NEAR(margins[2], margins[3], 4) << "top and bottom, in pixels at 150 dpi";
}

TEST(ZubPrint, InputsThatDoNotPrint) {
  TempDir dir;
  dir.write("empty.prn", "");
  // Line ends, a form feed and spaces move the head and the paper but leave no mark, so the job
  // counts as empty although it has bytes.
  dir.write("blank.prn", "\r\n\x0c   \r\n");
  // The bit image announces 0x10 + 0x00 * 256 = 16 columns and brings 2, so 14 are missing. The s
  // suffix keeps the zero byte, at which a plain literal would end.
  dir.write("cut.prn", "A\x1bK\x10\x00\x01\x02"s);

  Outcome run = zub_print(dir, "missing.prn out.pdf");
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.err, "zub-print: cannot read missing.prn: No such file or directory\n");
  for (const char* name : {"empty.prn", "blank.prn"}) {
    run = zub_print(dir, std::string(name) + " out.pdf");
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.err, "zub-print: " + std::string(name) +
                           " prints nothing (no dots and no characters); nothing written\n");
  }
  // This has to come before the cut.prn run, which does write out.pdf.
  EXPECT_FALSE(dir.exists("out.pdf"));

  // A job cut short still prints what came, and says what was missing.
  run = zub_print(dir, "cut.prn out.pdf");
  // A warning goes to the error stream but leaves the exit status at 0.
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.err, "zub-print: warning: the job ended in the middle of a bit image: 14 bytes never came\n");
  EXPECT_TRUE(dir.exists("out.pdf"));
}

TEST(ZubPrint, InputsLargerThan16MbAreRefusedAndAPipeIsReadToItsEnd) {
  TempDir dir;
  // A file one byte over the limit (its size is not read, only looked at).
  {
    // The temporary stream closes at the end of this statement, so the file exists and is empty
    // when resize_file stretches it to 16,777,217 bytes.
    std::ofstream(dir.path() / "huge.prn") << "";
    std::filesystem::resize_file(dir.path() / "huge.prn", (std::uintmax_t{16} << 20) + 1);
  }
  Outcome run = zub_print(dir, "huge.prn out.pdf");
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.err,
            "zub-print: huge.prn is larger than 16 MB, more than any printout; zub-print renders at most that much\n");
  EXPECT_FALSE(dir.exists("out.pdf"));

  // A pipe that a program writes into, a little at a time: the job as a file
  // of it prints.
  dir.write("job.prn", kJob);
  ASSERT_EQ(::mkfifo((dir.path() / "pipe").c_str(), 0600), 0);
  // The first 20 bytes end just before the form feed, so a reader that gave up during the pause
  // would report one page. Both halves share one opening of the pipe, which keeps it from ending
  // between them. The status is saved because wait would replace it, and timeout bounds a reader
  // that hangs.
  run = zub::test_support::run_shell(
      dir.path(), "{ head -c 20 job.prn; sleep 0.3; tail -c +21 job.prn; } > pipe & timeout 30 '" + std::string(ZUB_PRINT) +
                      "' --paper a4 pipe out.pdf; status=$?; wait; exit $status");
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.out, "zub-print: wrote out.pdf (2 pages, A4)\n");
}

TEST(ZubPrint, OutputThatCannotBeWritten) {
  TempDir dir;
  dir.write("job.prn", kJob);
  dir.write("out.pdf", "kept");
  // out.pdf is a plain file used as a directory, which the system refuses with \"Not a
  // directory\"; its old content must survive.
  const Outcome run = zub_print(dir, "job.prn out.pdf/inner.pdf");
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.err, "zub-print: cannot write out.pdf/inner.pdf: Not a directory\n");
  EXPECT_EQ(dir.read("out.pdf"), "kept");
}

TEST(ZubPrint, PrintServiceThatIsNotThere) {
  TempDir dir;
  dir.write("job.prn", kJob);
  const std::string socket = (dir.path() / "none.sock").string();
  // No output file is named, which the parser accepts because --cups is given. The job is rendered
  // first, and the failure comes when the PDF is to be sent to a socket path where nothing exists.
  const Outcome run = zub_print(dir, "--cups=Office job.prn", "CUPS_SERVER='" + socket + "'");
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.err, "zub-print: not printed: cannot reach the print service (CUPS) at " + socket +
                         "; is cupsd running?\n");
}

}  // namespace
