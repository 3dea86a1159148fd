// The printer device: jobs, and where they go (a PDF file in the
// certificates folder, the print service, or the printer bytes appended to a
// file or a port), with nothing lost or half written when that fails.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/ioctl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <iostream>
#include <regex>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "interrupts.h"
#include "printer_device.h"
#include "zub/platform/pc.h"
#include "zub/testing/temp_dir.h"

namespace zub::platform {
namespace {

using test_support::files_in;
using test_support::mode_of;
using test_support::TempDir;
namespace fs = std::filesystem;
using Bytes = std::vector<std::uint8_t>;
using Result = PrintOutcome::Result;

// One band of four dot columns, as the certificate's printout sends them.
const Bytes kBand{0x1B, '3', 24, 0x1B, 'K', 4, 0, 0xFF, 0x81, 0x81, 0xFF, '\r', '\n'};

// 17 December 2026, 15:30:05 UTC.
const auto kWhen = std::chrono::system_clock::from_time_t(1797521405);

// The test's local time is UTC, so that file names are known.
class InUtc : public ::testing::Test {
 protected:
  void SetUp() override {
    ::setenv("TZ", "UTC", 1);
    ::tzset();
  }
  void TearDown() override {
    ::unsetenv("TZ");
    ::tzset();
  }
};

// What the device says goes to standard error, as the Pc of a program
// called "test" says it.
void say(std::string_view line) { std::cerr << "test: " << line << "\n"; }

PrinterDevice make_printer(PrinterDestination destination, const fs::path& certificates) {
  return PrinterDevice(say, std::move(destination), printer::Paper::a4, certificates, [] { return kWhen; });
}

PrintOutcome print(PrinterDevice& printer, const Bytes& job, const PrintJob& description = {"Ann Lee", printer::Turn::left}) {
  EXPECT_TRUE(printer.write(job));
  return printer.end_job(description);
}

mode_t ordinary_mode() {
  const mode_t mask = ::umask(0);
  ::umask(mask);
  return 0666 & ~mask;
}

// The width and height of each page of a PDF document, in points.
std::vector<std::pair<double, double>> pdf_pages(const std::string& pdf) {
  std::vector<std::pair<double, double>> pages;
  const std::regex box(R"(/MediaBox \[ *0 +0 +([0-9.]+) +([0-9.]+) *\])");
  for (auto it = std::sregex_iterator(pdf.begin(), pdf.end(), box); it != std::sregex_iterator(); ++it)
    pages.emplace_back(std::stod((*it)[1]), std::stod((*it)[2]));
  return pages;
}

TEST_F(InUtc, PdfFileNames) {
  const std::pair<std::string, std::string> cases[] = {
      {"Ann Lee", "2026-12-17-1530-Ann-Lee"},
      {"O'Brien  Mc-Kay", "2026-12-17-1530-O-Brien-Mc-Kay"},
      {"../../etc/passwd", "2026-12-17-1530-etc-passwd"},
      {"Zo\xC3\xAB M\xC3\xBCller", "2026-12-17-1530-Zo\xC3\xAB-M\xC3\xBCller"},  // the letters as typed
      {"\u00C9mile \u00D7 \u20AC" "5 \u0410\u03B1", "2026-12-17-1530-\u00C9mile-5-\u0410\u03B1"},  // no signs
      {"Zo\xEB", "2026-12-17-1530-Zo"},  // broken UTF-8 is no letter
      {std::string(59, 'x') + "\xC3\xAB", "2026-12-17-1530-" + std::string(59, 'x')},  // no letter cut in two
      {"Ann\nLee\t*?", "2026-12-17-1530-Ann-Lee"},
      {"", "2026-12-17-1530-printout"},
      {"***", "2026-12-17-1530-printout"},
      {std::string(100, 'x'), "2026-12-17-1530-" + std::string(60, 'x')},
  };
  for (const auto& [name, stem] : cases) EXPECT_EQ(printout_file_stem(kWhen, name), stem) << name;
}

TEST_F(InUtc, PdfFilesNeverReplaceAnything) {
  TempDir dir;
  // The folder is made for the first printout, with the folders above it.
  const fs::path folder = dir.path() / "Documents" / "Zub certificates";
  PrinterDevice printer = make_printer(PrinterDestination::pdf(), folder);
  PrintOutcome outcome = print(printer, kBand);
  EXPECT_EQ(outcome.result, Result::saved) << outcome.error;
  EXPECT_EQ(outcome.file, folder / "2026-12-17-1530-Ann-Lee.pdf");
  const std::string first = dir.read("Documents/Zub certificates/2026-12-17-1530-Ann-Lee.pdf");
  EXPECT_EQ(first.substr(0, 5), "%PDF-");
  EXPECT_NE(first.find("/Title (Zub certificate for Ann Lee)"), std::string::npos) << "the document's title";
  EXPECT_EQ(mode_of(folder / "2026-12-17-1530-Ann-Lee.pdf"), ordinary_mode());
  // The certificate's sheet turned to the left: one landscape A4 page.
  const auto pages = pdf_pages(first);
  ASSERT_EQ(pages.size(), 1u);
  EXPECT_NEAR(pages[0].first, 841.9, 0.1);
  EXPECT_NEAR(pages[0].second, 595.3, 0.1);

  // Taken names: the next number; a link in the way is not followed.
  fs::create_symlink(dir.path() / "elsewhere.pdf", folder / "2026-12-17-1530-Ann-Lee-2.pdf");
  outcome = print(printer, kBand);
  EXPECT_EQ(outcome.file, folder / "2026-12-17-1530-Ann-Lee-3.pdf");
  outcome = print(printer, kBand, {"Ann Lee", printer::Turn::none});
  EXPECT_EQ(outcome.file, folder / "2026-12-17-1530-Ann-Lee-4.pdf");
  EXPECT_FALSE(fs::exists(dir.path() / "elsewhere.pdf"));
  EXPECT_EQ(dir.read("Documents/Zub certificates/2026-12-17-1530-Ann-Lee.pdf"), first);
  const auto portrait = pdf_pages(dir.read("Documents/Zub certificates/2026-12-17-1530-Ann-Lee-4.pdf"));
  ASSERT_EQ(portrait.size(), 1u);
  EXPECT_LT(portrait[0].first, portrait[0].second) << "a printout not turned stays a portrait sheet";
}

TEST_F(InUtc, PdfFolderThatCannotBeWritten) {
  TempDir dir;
  struct Case {
    fs::path folder;
    std::string error;
  };
  dir.write("file", "");
  fs::create_directory(dir.path() / "taken");
  dir.write("taken/certificates", "a file");
  const fs::path under_a_file = dir.path() / "file" / "Documents" / "certificates";
  const fs::path taken = dir.path() / "taken" / "certificates";
  const Case cases[] = {
      {under_a_file, "cannot make the folder " + under_a_file.string() + ": Not a directory"},
      {taken, "cannot open the folder " + taken.string() + ": Not a directory"},
  };
  for (const Case& c : cases) {
    PrinterDevice printer = make_printer(PrinterDestination::pdf(), c.folder);
    ::testing::internal::CaptureStderr();
    const PrintOutcome outcome = print(printer, kBand);
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "test: printout not printed: " + c.error + "\n");
    EXPECT_EQ(outcome.result, Result::failed);
    EXPECT_EQ(outcome.error, c.error);
    EXPECT_TRUE(outcome.file.empty());
  }
  EXPECT_EQ(dir.read("taken/certificates"), "a file");
}

TEST_F(InUtc, CupsThatDoesNotTakeTheJobKeepsThePdf) {
  TempDir dir;
  const std::string socket = (dir.path() / "no-cupsd.sock").string();
  ::setenv("CUPS_SERVER", socket.c_str(), 1);
  PrinterDevice printer = make_printer(PrinterDestination::cups("Office"), dir.path() / "certificates");
  ::testing::internal::CaptureStderr();
  const PrintOutcome outcome = print(printer, kBand);
  const std::string said = ::testing::internal::GetCapturedStderr();
  ::unsetenv("CUPS_SERVER");
  EXPECT_EQ(outcome.result, Result::failed);
  EXPECT_EQ(outcome.problem, PrintOutcome::Problem::printer_not_answering);
  EXPECT_EQ(outcome.destination, PrinterDestination::Kind::cups);
  EXPECT_EQ(outcome.printer, "Office");
  EXPECT_EQ(outcome.error, "cannot reach the print service (CUPS) at " + socket + "; is cupsd running?");
  EXPECT_EQ(outcome.kept, dir.path() / "certificates" / "2026-12-17-1530-Ann-Lee.pdf");
  EXPECT_EQ(dir.read("certificates/2026-12-17-1530-Ann-Lee.pdf").substr(0, 5), "%PDF-");
  EXPECT_EQ(said, "test: printout not printed: " + outcome.error + "; kept as " + outcome.kept.string() + "\n");
}

TEST(PrinterDevice, RawAppendsWholeJobs) {
  TempDir dir;
  dir.write("lpt.prn", "earlier");
  PrinterDevice printer(say, PrinterDestination::raw(dir.path() / "lpt.prn"), printer::Paper::a4, dir.path());
  EXPECT_TRUE(printer.write(Bytes(kBand.begin(), kBand.begin() + 5)));
  EXPECT_EQ(dir.read("lpt.prn"), "earlier") << "nothing goes out before the job ends";
  EXPECT_TRUE(printer.write(Bytes(kBand.begin() + 5, kBand.end())));
  PrintOutcome outcome = printer.end_job({});
  EXPECT_EQ(outcome.result, Result::sent);
  EXPECT_FALSE(outcome.to_device);
  EXPECT_EQ(outcome.file, dir.path() / "lpt.prn");
  outcome = print(printer, Bytes{'A', '\r', '\n'});
  EXPECT_EQ(outcome.result, Result::sent);
  EXPECT_EQ(dir.read("lpt.prn"), "earlier" + std::string(kBand.begin(), kBand.end()) + "A\r\n");
  // A new file is an ordinary one; a device is said to be one.
  PrinterDevice fresh(say, PrinterDestination::raw(dir.path() / "new.prn"), printer::Paper::a4, dir.path());
  EXPECT_EQ(print(fresh, kBand).result, Result::sent);
  EXPECT_EQ(mode_of(dir.path() / "new.prn"), ordinary_mode());
  PrinterDevice port(say, PrinterDestination::raw("/dev/null"), printer::Paper::a4, dir.path());
  outcome = print(port, kBand);
  EXPECT_EQ(outcome.result, Result::sent);
  EXPECT_TRUE(outcome.to_device);
}

TEST(PrinterDevice, RawWriteThatFailsLeavesNoHalfJob) {
  TempDir dir;
  const std::string earlier(5000, 'e');
  dir.write("lpt.prn", earlier);
  // A file that may grow by 1000 bytes more takes a part of the job, which
  // is cut off again.
  const Bytes big(20000, 0x55);
  struct rlimit old {};
  ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &old), 0);
  ::signal(SIGXFSZ, SIG_IGN);
  struct rlimit small = old;
  small.rlim_cur = earlier.size() + 1000;
  ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
  PrinterDevice file(say, PrinterDestination::raw(dir.path() / "lpt.prn"), printer::Paper::a4, dir.path());
  ::testing::internal::CaptureStderr();
  const PrintOutcome cut = print(file, big);
  ::testing::internal::GetCapturedStderr();
  ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &old), 0);
  ::signal(SIGXFSZ, SIG_DFL);
  EXPECT_EQ(cut.result, Result::failed);
  // (The PDF it is to be kept as is too large for that file size too.)
  EXPECT_TRUE(cut.error.starts_with("cannot write to " + (dir.path() / "lpt.prn").string() + ": File too large"))
      << cut.error;
  EXPECT_EQ(dir.read("lpt.prn"), earlier);

  struct Case {
    fs::path file;
    std::string error;
  };
  const Case cases[] = {
      {"/dev/full", "cannot write to /dev/full: No space left on device"},
      {dir.path() / "gone" / "lpt.prn",
       "cannot open " + (dir.path() / "gone" / "lpt.prn").string() + ": No such file or directory"},
  };
  // Not printed, the printout is kept as a PDF, as for the print service.
  for (const Case& c : cases) {
    TempDir game;
    PrinterDevice printer(say, PrinterDestination::raw(c.file), printer::Paper::a4, game.path() / "certificates");
    ::testing::internal::CaptureStderr();
    const PrintOutcome outcome = print(printer, kBand);
    const std::set<std::string> kept = files_in(game.path() / "certificates");
    ASSERT_EQ(kept.size(), 1u);
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "test: printout not printed: " + c.error + "; kept as " +
                                                            (game.path() / "certificates" / *kept.begin()).string() + "\n");
    EXPECT_EQ(outcome.result, Result::failed);
    EXPECT_EQ(outcome.problem, PrintOutcome::Problem::cannot_send);
    EXPECT_EQ(outcome.error, c.error);
    EXPECT_EQ(outcome.kept, game.path() / "certificates" / *kept.begin());
    EXPECT_EQ(game.read("certificates/" + *kept.begin()).substr(0, 5), "%PDF-");
  }
}

TEST(PrinterDevice, RawPortIsWaitedForUntilTheProgramIsToldToEnd) {
  // A port as a named pipe whose buffer holds 4 KB: the job of 20 KB goes
  // out in parts, as the reader takes them.
  install_interrupt_handlers();
  TempDir dir;
  const fs::path port = dir.path() / "port";
  ASSERT_EQ(::mkfifo(port.c_str(), 0600), 0);
  const int reader = ::open(port.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  ASSERT_GE(reader, 0);
  const int capacity = ::fcntl(reader, F_SETPIPE_SZ, 4096);
  ASSERT_GT(capacity, 0);
  Bytes job(20000);
  for (std::size_t i = 0; i < job.size(); ++i) job[i] = static_cast<std::uint8_t>(i * 7);
  const auto queued = [&] {
    int n = 0;
    ::ioctl(reader, FIONREAD, &n);
    return n;
  };

  // A reader that takes it all: the whole job, in order.
  {
    Bytes taken;
    std::thread take([&] {
      while (taken.size() < job.size()) {
        pollfd readable{reader, POLLIN, 0};
        ::poll(&readable, 1, 20);
        std::uint8_t bytes[1000];
        for (ssize_t n; (n = ::read(reader, bytes, sizeof bytes)) > 0;) taken.insert(taken.end(), bytes, bytes + n);
      }
    });
    PrinterDevice printer(say, PrinterDestination::raw(port), printer::Paper::a4, dir.path());
    const PrintOutcome outcome = print(printer, job);
    take.join();
    EXPECT_EQ(outcome.result, Result::sent) << outcome.error;
    EXPECT_TRUE(outcome.to_device);
    EXPECT_EQ(taken, job);
  }

  // A reader that takes nothing: the device waits until SIGTERM comes, to
  // whichever thread of the program it comes.
  std::thread terminate([&] {
    for (int i = 0; i < 500 && queued() < capacity; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    ::kill(::getpid(), SIGTERM);
  });
  PrinterDevice printer(say, PrinterDestination::raw(port), printer::Paper::a4, dir.path());
  ::testing::internal::CaptureStderr();
  const PrintOutcome stopped = print(printer, job);
  ::testing::internal::GetCapturedStderr();
  terminate.join();
  EXPECT_EQ(queued(), capacity) << "the port was filled before";
  EXPECT_EQ(stopped.result, Result::failed);
  EXPECT_EQ(stopped.error, "cannot write to " + port.string() + ": stopped: the program was told to end");
  EXPECT_EQ(take_interrupt(), SIGTERM);
  ::close(reader);
}

TEST(PrinterDevice, WhatPrintsNothingAndWhatIsTooLarge) {
  TempDir dir;
  PrinterDevice printer(say, PrinterDestination::pdf(), printer::Paper::a4, dir.path());
  EXPECT_FALSE(printer.job_open());
  EXPECT_EQ(printer.end_job({}).result, Result::nothing) << "no bytes";
  EXPECT_EQ(print(printer, Bytes{'\r', '\n', 0x0C}).result, Result::nothing) << "blank paper";
  EXPECT_FALSE(fs::exists(dir.path() / "certificates"));

  ::testing::internal::CaptureStderr();
  EXPECT_TRUE(printer.write(kBand));
  EXPECT_FALSE(printer.write(Bytes(PrinterDevice::kMaxJobBytes, 0)));
  EXPECT_FALSE(printer.write(kBand)) << "the job stays refused to its end";
  const PrintOutcome outcome = printer.end_job({"Ann Lee"});
  const std::string said = ::testing::internal::GetCapturedStderr();
  EXPECT_EQ(outcome.result, Result::failed);
  EXPECT_EQ(outcome.error, "the printout is larger than 64 MB");
  EXPECT_EQ(said,
            "test: the printout is larger than 64 MB; it will not be printed\n"
            "test: printout not printed: the printout is larger than 64 MB\n");
  EXPECT_EQ(print(printer, kBand).result, Result::saved) << "the next job is a job like any other";
}

// Through the Pc: each end of job makes one printout, and the program's
// end ends a job still open.
TEST(PrinterDevice, JobsOfAProgram) {
  TempDir dir;
  Options o = Options::headless_virtual();
  o.directory = dir.path();
  o.paper = printer::Paper::letter;
  {
    Pc pc(o, "test");
    EXPECT_EQ(pc.data_folder(), dir.path());
    pc.printer_write(kBand);
    EXPECT_EQ(pc.printer_end_job({"Ann Lee", printer::Turn::left}).result, Result::saved);
    pc.printer_write(kBand);
    EXPECT_EQ(pc.printer_end_job({"Ann Lee", printer::Turn::left}).result, Result::saved);
    EXPECT_EQ(pc.printer_end_job({"Ann Lee", printer::Turn::left}).result, Result::nothing);
    pc.printer_write(kBand);
    ::testing::internal::CaptureStderr();
    EXPECT_THROW(pc.exit(0), ProgramExit);
    const std::string said = ::testing::internal::GetCapturedStderr();
    const std::string head = "test: printout saved as " + (dir.path() / "certificates").string() + "/";
    ASSERT_TRUE(said.starts_with(head)) << said;
    EXPECT_TRUE(std::regex_match(said.substr(head.size()),
                                 std::regex("[0-9]{4}-[0-9]{2}-[0-9]{2}-[0-9]{4}-printout\\.pdf\n")))
        << said;
  }
  const std::set<std::string> files = files_in(dir.path() / "certificates");
  ASSERT_EQ(files.size(), 3u);
  int ann = 0;
  for (const std::string& name : files) {
    ann += name.find("-Ann-Lee") != std::string::npos;
    const auto pages = pdf_pages(dir.read("certificates/" + name));
    ASSERT_EQ(pages.size(), 1u) << name;
    // Letter: 612 x 792 points, the certificates turned.
    const bool turned = name.find("-Ann-Lee") != std::string::npos;
    EXPECT_NEAR(pages[0].first, turned ? 792 : 612, 0.1) << name;
    EXPECT_NEAR(pages[0].second, turned ? 612 : 792, 0.1) << name;
  }
  EXPECT_EQ(ann, 2);

  // The folder the options set (zub's "Zub certificates" of the documents
  // folder) takes the place of the game folder's.
  o.certificates_dir = dir.path() / "Documents" / "Zub certificates";
  Pc pc(o, "test");
  pc.printer_write(kBand);
  const PrintOutcome outcome = pc.printer_end_job({"Ann Lee", printer::Turn::left});
  EXPECT_EQ(outcome.result, Result::saved);
  EXPECT_EQ(outcome.file.parent_path(), o.certificates_dir);
  EXPECT_EQ(files_in(o.certificates_dir).size(), 1u);
  EXPECT_EQ(files_in(dir.path() / "certificates").size(), 3u);
}

// A raw printer file named without a folder is in the DOS current
// directory, named as a whole path without "/./" or "/../" in it.
TEST(PrinterDevice, ARelativeRawFileIsMadeWholeOnce) {
  TempDir dir;
  fs::create_directory(dir.path() / "game");
  Options o = Options::headless_virtual();
  o.directory = dir.path() / "game" / ".";
  o.printer = PrinterDestination::raw("../game/./lpt.prn");
  Pc pc(o, "test");
  EXPECT_EQ(pc.options().printer.file, dir.path() / "game" / "lpt.prn");
  pc.printer_write(kBand);
  const PrintOutcome outcome = pc.printer_end_job({});
  EXPECT_EQ(outcome.result, Result::sent);
  EXPECT_EQ(outcome.file, dir.path() / "game" / "lpt.prn");
}

}  // namespace
}  // namespace zub::platform
