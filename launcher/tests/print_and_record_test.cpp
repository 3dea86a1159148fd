// What a visit leaves for the family: the printed certificate where the
// printer setting sends it, with one line on the screen saying where it went
// (or why it did not), and a line in records.csv for each activity that
// returned results.
#include <cstdlib>
#include <regex>
#include <set>

#include "harness.h"
#include "zub/platform/code_page.h"
#include "zub/printer/testing/golden_page.h"
#include "zub/printer/testing/printout_check.h"
#include "zub/report/records.h"

namespace zub::launcher::testing {
namespace {

namespace fs = std::filesystem;
using platform::PrinterDestination;
using platform::PrintOutcome;
using Kind = PrinterDestination::Kind;
using Result = PrintOutcome::Result;
using Problem = PrintOutcome::Problem;

const std::string kUpToMenu = "Ann<Enter>Lee<Enter>x";
// Gapzo from the menu, the certificate's key, a printout (Y, and Y to the
// Epson question, which only the printer bytes themselves ask; the
// printer's ready), and the key after the message.
std::string gapzo_printed(const PrinterDestination& printer) {
  return std::string("<Down><Enter>x") + (printer.kind == Kind::raw ? "yy" : "y") + "x" + "x";
}
const std::string kQuit = "<Up><Enter>";

using test_support::files_in;

// The 80x25 text screen as one run of characters, row after row (a line
// longer than a row goes on in the next), trailing blanks dropped.
std::string screen_run(const Shot& shot) {
  std::string all;
  for (std::size_t i = 0; i < 80 * 25; ++i) {
    const auto c = shot.memory[i * 2];
    all += c == 0 ? ' ' : static_cast<char>(c);
  }
  all.erase(all.find_last_not_of(' ') + 1);
  return all;
}

// The text screen whose text starts with `line`, or nullptr.
const Shot* screen_starting_with(const LauncherRun& run, const std::string& line) {
  for (const Shot& shot : run.host->shots)
    if (shot.mode == 3 && screen_run(shot).rfind(line, 0) == 0) return &shot;
  return nullptr;
}

TEST(PrintoutMessage, WhereItWentOrWhyNot) {
  struct Case {
    PrintOutcome outcome;
    std::string text;
  };
  const auto outcome = [](Result result, Kind kind, fs::path file, std::string printer, bool device,
                          std::string error) {
    PrintOutcome o;
    o.result = result;
    o.destination = kind;
    o.file = std::move(file);
    o.printer = std::move(printer);
    o.to_device = device;
    o.error = std::move(error);
    return o;
  };
  const std::string pdf = "/home/ann/Documents/Zub certificates/2026-12-17-1530-Ann-Lee.pdf";
  const std::string where = "the folder /home/ann/Documents/Zub certificates as 2026-12-17-1530-Ann-Lee.pdf";
  // A failed printout: the problem in plain words, and the PDF it is kept as.
  const auto failed = [&](Kind kind, Problem problem, std::string printer, std::string error, fs::path kept) {
    PrintOutcome o = outcome(Result::failed, kind, "", std::move(printer), false, std::move(error));
    o.problem = problem;
    o.kept = std::move(kept);
    return o;
  };
  const Case cases[] = {
      {outcome(Result::saved, Kind::pdf, pdf, "", false, ""),
       "Your certificate is saved in " + where},
      {outcome(Result::sent, Kind::cups, "", "Office", false, ""), "Sent to the printer Office"},
      {outcome(Result::sent, Kind::raw, "/dev/usb/lp0", "", true, ""), "Sent to the printer at /dev/usb/lp0"},
      {outcome(Result::sent, Kind::raw, "/home/ann/zub-printer.prn", "", false, ""),
       "Printed to the file /home/ann/zub-printer.prn"},
      {failed(Kind::pdf, Problem::cannot_save, "", "cannot write " + pdf + ": No space left on device", ""),
       "Your certificate could not be printed: cannot write " + pdf + ": No space left on device."},
      {failed(Kind::cups, Problem::no_such_printer, "Office", "there is no printer queue named Office", pdf),
       "There is no printer named Office. Your certificate is kept in " + where},
      {failed(Kind::cups, Problem::printer_not_answering, "",
              "cannot reach the print service (CUPS) at /run/cups/cups.sock; is cupsd running?", pdf),
       "The printer is not answering. Your certificate is kept in " + where},
      {failed(Kind::cups, Problem::no_printer_set_up, "", "no default printer is set up", pdf),
       "No printer is set up on this computer. Your certificate is kept in " + where},
      {failed(Kind::cups, Problem::printer_refused, "Office",
              "the printer Office refused the job: The printer or class is not accepting jobs", pdf),
       "The printer Office did not take the certificate. Your certificate is kept in " + where},
      {failed(Kind::cups, Problem::printer_not_answering, "",
              "cannot reach the print service (CUPS) at localhost:631; is cupsd running?; cannot write " + pdf +
                  ": No space left on device",
              ""),
       "The printer is not answering."},
      {failed(Kind::raw, Problem::cannot_send, "", "cannot write to /dev/full: No space left on device", pdf),
       "Your certificate could not be printed: cannot write to /dev/full: No space left on device. Your "
       "certificate is kept in " + where},
      {outcome(Result::nothing, Kind::pdf, "", "", false, ""), "Nothing was printed."},
  };
  for (const Case& c : cases) EXPECT_EQ(printout_message(c.outcome), c.text);
}

// By default each printout is a PDF of the sheet turned to read the
// certificate upright; the screen says where it is and waits for a key.
TEST(PrintoutVisit, APdfForEachPrintoutShowingTheCertificateUpright) {
  LauncherRun run(kUpToMenu + gapzo_printed(PrinterDestination::pdf()) + gapzo_printed(PrinterDestination::pdf()) + kQuit,
                  true, false, PrinterDestination::pdf());
  run.add_activity("gapz");
  run.dir.write("activity_in.dat", " 7 \r\n 12 \r\n");
  ASSERT_EQ(run.visit(), kGoodbyeExitStatus);
  const std::vector<std::string> expected{"START_UP",    "INTRO",    "NAME_ENTRY",   "GREETING",    "MENU",
                                          "RUN gapz.exe", "CERTIFICATE", "PRINTOUT", "MENU", "RUN gapz.exe",
                                          "CERTIFICATE", "PRINTOUT",     "MENU",        "GOODBYE"};
  EXPECT_EQ(run.launcher->scene_log(), expected);

  const std::set<std::string> pdfs = files_in(run.dir.path() / "certificates");
  ASSERT_EQ(pdfs.size(), 2u) << "one PDF a printout";
  for (const std::string& name : pdfs) {
    EXPECT_TRUE(std::regex_match(name, std::regex("[0-9]{4}-[0-9]{2}-[0-9]{2}-[0-9]{4}-Ann-Lee(-2)?\\.pdf"))) << name;
    const std::string line =
        "Your certificate is saved in the folder " + (run.dir.path() / "certificates").string() + " as " + name;
    const Shot* said = screen_starting_with(run, line);
    ASSERT_NE(said, nullptr) << name << "\n" << run.text_seen();
    EXPECT_EQ(screen_run(*said), line) << "that line alone";
  }

  // What the PDF shows, as pdftoppm draws it: the dots of the printer bytes
  // of the same visit, on a landscape page, where turning the sheet a
  // quarter turn to the left brings them, the certificate in the middle of
  // the page.
  if (std::system("command -v pdftoppm >/dev/null 2>&1") != 0) GTEST_SKIP() << "pdftoppm (poppler-utils) is not installed";
  LauncherRun raw(kUpToMenu + gapzo_printed(PrinterDestination::raw("zub-printer.prn")) + kQuit);
  raw.add_activity("gapz");
  raw.dir.write("activity_in.dat", " 7 \r\n 12 \r\n");
  ASSERT_EQ(raw.visit(), kGoodbyeExitStatus);
  const std::string bytes = raw.printer_bytes();
  const auto dots = printer::testing::decode_band_job(std::vector<std::uint8_t>(bytes.begin(), bytes.end()));
  ASSERT_TRUE(dots.has_value());
  const fs::path pdf = run.dir.path() / "certificates" / *pdfs.begin();
  const std::string command =
      "pdftoppm -r 300 -png -singlefile '" + pdf.string() + "' '" + (run.dir.path() / "page").string() + "'";
  ASSERT_EQ(std::system(command.c_str()), 0);
  const auto page = printer::testing::read_png(run.dir.path() / "page.png");
  ASSERT_TRUE(page.has_value());
  EXPECT_GT(page->width, page->height) << "landscape";
  const printer::testing::PrintoutCheck check =
      printer::testing::check_printout(*dots, *page, 300, 0.01, printer::Turn::left, printer::Placement::centred);
  EXPECT_TRUE(check.ok) << check.summary;
}

TEST(PrintoutVisit, APrintoutThatFailsIsSaidAndTheVisitGoesOn) {
  const std::string no_server = (fs::temp_directory_path() / "zub-no-cupsd.sock").string();
  struct Case {
    PrinterDestination printer;
    std::string message;  // before the certificates folder and the kept PDF's name, if one is kept
    bool kept;
  };
  const Case cases[] = {
      {PrinterDestination::raw("/dev/full"),
       "Your certificate could not be printed: cannot write to /dev/full: No space left on device. Your "
       "certificate is kept in the folder ",
       true},
      {PrinterDestination::pdf(), "Your certificate could not be printed: cannot open the folder @: Not a directory.",
       false},
      {PrinterDestination::cups("NoSuchQueue"), "The printer is not answering. Your certificate is kept in the folder ",
       true},
  };
  ::setenv("CUPS_SERVER", no_server.c_str(), 1);
  for (const Case& c : cases) {
    LauncherRun run(kUpToMenu + gapzo_printed(c.printer) + kQuit, true, false, c.printer);
    run.add_activity("gapz");
    run.dir.write("activity_in.dat", " 7 \r\n 12 \r\n");
    if (c.printer.kind == Kind::pdf) run.dir.write("certificates", "a file in the way");
    EXPECT_EQ(run.visit(), kGoodbyeExitStatus) << c.message;
    EXPECT_NE(run.messages.str().find("launcher: printout not printed: "), std::string::npos) << run.messages.str();
    EXPECT_EQ(run.launcher->scene_log().back(), "GOODBYE");
    const std::string folder = (run.dir.path() / "certificates").string();
    std::string message = c.message;
    if (const auto at = message.find('@'); at != std::string::npos) message.replace(at, 1, folder);
    const Shot* shown = screen_starting_with(run, message);
    ASSERT_NE(shown, nullptr) << message << "\n" << run.text_seen();
    if (c.kept) {
      const std::set<std::string> pdfs = files_in(run.dir.path() / "certificates");
      ASSERT_EQ(pdfs.size(), 1u);
      EXPECT_EQ(screen_run(*shown), message + folder + " as " + *pdfs.begin()) << "the screen names the PDF";
    } else {
      EXPECT_EQ(screen_run(*shown), message);
    }
  }
  ::unsetenv("CUPS_SERVER");
}

// A name with letters beyond ASCII, typed as the window's text input types
// it: kept as typed everywhere, in the PC's code page where a DOS program
// would keep it (out.dat, the screen), in UTF-8 for the family (the record,
// the certificate's file).
TEST(Names, AsTheChildTypedThem) {
  const PrinterDestination pdf = PrinterDestination::pdf();
  LauncherRun run("zo\u00EB<Enter>M\u00DCLLER<Enter>x" + gapzo_printed(pdf) + kQuit, true, false, pdf);
  run.add_activity("gapz");
  run.dir.write("activity_in.dat", " 7 \r\n 12 \r\n");
  ASSERT_EQ(run.visit(), kGoodbyeExitStatus);
  EXPECT_EQ(run.launcher->first_name(), "Zo\x89");
  EXPECT_EQ(run.launcher->last_name(), "M\x81ller");
  EXPECT_EQ(run.dir.read("out.dat"), "Zo\x89\r\nM\x81ller\r\n4\r\n");
  const report::RecordsFile file = report::read_records(run.dir.path() / "records.csv");
  ASSERT_EQ(file.read.records.size(), 1u);
  EXPECT_EQ(file.read.records[0].child(), "Zo\u00EB M\u00FCller");
  const std::set<std::string> pdfs = files_in(run.dir.path() / "certificates");
  ASSERT_EQ(pdfs.size(), 1u);
  EXPECT_TRUE(pdfs.begin()->ends_with("-Zo\u00EB-M\u00FCller.pdf")) << *pdfs.begin();
  // The screen names the file in the code page, letter for letter.
  const std::string line = platform::utf8_to_cp437("Your certificate is saved in the folder " +
                                                    (run.dir.path() / "certificates").string() + " as " + *pdfs.begin());
  EXPECT_NE(screen_starting_with(run, line), nullptr) << run.text_seen();
}

TEST(Records, ALineForEachActivityThatReturnedResults) {
  LauncherRun run("Ann,marie<Enter>Lee<Enter>x" "<Enter>xN" "<Down><Enter>xN" + kQuit);
  run.add_activity("add");
  run.add_activity("gapz");
  run.dir.write("activity_in.dat", " 7 \r\n 12 \r\n");
  const std::string earlier = std::string(report::kRecordsHeader) + "\n2026-12-01T10:00:00,Bo,Li,Gapzo,1,2\n";
  run.dir.write("records.csv", earlier);
  EXPECT_EQ(run.visit(), kGoodbyeExitStatus);
  const std::vector<std::string> expected{"START_UP", "INTRO",        "NAME_ENTRY",  "GREETING", "MENU",
                                          "RUN add.exe", "CERTIFICATE", "MENU", "RUN gapz.exe", "CERTIFICATE",
                                          "MENU",     "GOODBYE"};
  EXPECT_EQ(run.launcher->scene_log(), expected) << "nothing else in the visit changes";

  const std::string text = run.dir.read("records.csv");
  EXPECT_EQ(text.rfind(earlier, 0), 0u) << "only added to";
  const report::RecordsFile file = report::read_records(run.dir.path() / "records.csv");
  ASSERT_FALSE(file.error.has_value());
  EXPECT_TRUE(file.read.warnings.empty());
  ASSERT_EQ(file.read.records.size(), 3u);
  const std::string activities[] = {"Blokkit", "Gapzo"};
  for (std::size_t i = 0; i < 2; ++i) {
    const report::Record& r = file.read.records[i + 1];
    EXPECT_TRUE(std::regex_match(r.date_time, std::regex("[0-9]{4}-[0-9]{2}-[0-9]{2}T[0-9]{2}:[0-9]{2}:[0-9]{2}")))
        << r.date_time;
    EXPECT_EQ(r.first_name, "Ann,marie");
    EXPECT_EQ(r.last_name, "Lee");
    EXPECT_EQ(r.activity, activities[i]);
    EXPECT_EQ(r.digits_right, 7);
    EXPECT_EQ(r.digits_typed, 12);
  }
  EXPECT_NE(text.find(",\"Ann,marie\",Lee,Blokkit,7,12,,,yes\n"), std::string::npos) << text;
}

TEST(Records, NoLineWithoutResultsAndTheVisitGoesOnWhenItCannotBeWritten) {
  // Numbers that are no results of an activity.
  {
    LauncherRun run(kUpToMenu + "<Down><Enter>xN" + kQuit);
    run.add_activity("gapz");
    run.dir.write("activity_in.dat", " 9 \r\n 4 \r\n");
    EXPECT_EQ(run.visit(), kGoodbyeExitStatus);
    EXPECT_FALSE(run.dir.exists("records.csv"));
  }
  // A record that cannot be written is said on standard error and, after
  // the certificate, on the screen in one line until a key; the visit goes
  // on as before (the key, then the printout's question).
  LauncherRun run(kUpToMenu + "<Down><Enter>x" + "x" + "N" + kQuit, true);
  run.add_activity("gapz");
  run.dir.write("activity_in.dat", " 7 \r\n 12 \r\n");
  fs::create_directory(run.dir.path() / "records.csv");
  EXPECT_EQ(run.visit(), kGoodbyeExitStatus);
  const std::string error = "cannot add to " + (run.dir.path() / "records.csv").string() + ": Is a directory";
  EXPECT_EQ(run.messages.str(), "launcher: " + error + "\n");
  const std::string line = "These results could not be added to the progress record: " + error + ".";
  const Shot* shown = screen_starting_with(run, line);
  ASSERT_NE(shown, nullptr) << run.text_seen();
  EXPECT_EQ(screen_run(*shown), line) << "that line alone";
  EXPECT_EQ(shown->scene, "CERTIFICATE");
  EXPECT_NE(screen_starting_with(run, "Would You Like A Printout of Your Certificate (Y/N)?"), nullptr);
  EXPECT_EQ(run.launcher->scene_log().back(), "GOODBYE");
}

// Closing the window mid-activity ends the visit; the answers given so far
// are recorded, marked unfinished, with the lesson and the time they took.
// Closed before any answer, nothing is recorded.
TEST(Records, TheWindowClosedMidActivityKeepsTheAnswersGiven) {
  struct Case {
    std::string keys;  // after Gapzo's start
    bool recorded;
  };
  const Case cases[] = {
      {"2N" "11" "<wait 1000>", true},  // the first problem answered, the banner up
      {"2N" "<wait 1000>", false},      // the first problem on the screen
  };
  for (const Case& c : cases) {
    LauncherRun run(kUpToMenu + "<Down><Enter>" + c.keys);
    run.add_program(gapz::kProgram);
    // The window goes 20 seconds after Gapzo starts (on the virtual clock),
    // while the script waits: the script's keys are typed by then.
    std::optional<std::uint64_t> close_at;
    run.host->close_when = [&] {
      if (run.pc->program_name() != "gapz") return false;
      if (!close_at) close_at = run.pc->now_ns() + 20'000'000'000;
      return run.pc->now_ns() >= *close_at;
    };
    EXPECT_EQ(run.visit(), 0) << "the window closed: the visit ends";
    EXPECT_EQ(run.launcher->scene_log().back(), "RUN gapz.exe") << "no certificate, no menu";
    const report::RecordsFile file = report::read_records(run.dir.path() / "records.csv");
    if (!c.recorded) {
      EXPECT_TRUE(file.missing) << c.keys;
      continue;
    }
    ASSERT_EQ(file.read.records.size(), 1u) << c.keys;
    const report::Record& r = file.read.records[0];
    EXPECT_EQ(r.child(), "Ann Lee");
    EXPECT_EQ(r.activity, "Gapzo");
    EXPECT_EQ(r.digits_typed, 2);
    EXPECT_EQ(r.lesson, "2 digits, no borrowing");
    ASSERT_TRUE(r.seconds.has_value());
    EXPECT_GT(*r.seconds, 0);
    EXPECT_FALSE(r.finished);
  }
}

// The real Blokkit: its certificate printed and its record written.
TEST(Records, ABlokkitVisitIsPrintedAndRecorded) {
  // Level 2, every digit wrong twice (9 in the ones, 1 in the tens), the
  // carry right; Esc at the banner and at the offer of the missed problem.
  // A printout to a PDF asks no Epson question.
  const std::string wait = "<wait 100>";
  LauncherRun run(kUpToMenu + "<Enter>" + "2<Space>" + "9" + wait + "9" + wait + "1" + wait + "1" + wait + "1" + wait +
                      "<Esc><Esc>" + "xyxx" + kQuit,
                  true, false, PrinterDestination::pdf());
  run.add_program(blokkit::kProgram);
  EXPECT_EQ(run.visit(), kGoodbyeExitStatus);
  const std::set<std::string> pdfs = files_in(run.dir.path() / "certificates");
  ASSERT_EQ(pdfs.size(), 1u);
  EXPECT_TRUE(pdfs.begin()->ends_with("-Ann-Lee.pdf"));
  EXPECT_NE(screen_starting_with(run, "Your certificate is saved in the folder " +
                                          (run.dir.path() / "certificates").string() + " as " + *pdfs.begin()),
            nullptr)
      << run.text_seen();
  const report::RecordsFile file = report::read_records(run.dir.path() / "records.csv");
  ASSERT_EQ(file.read.records.size(), 1u);
  EXPECT_EQ(file.read.records[0].activity, "Blokkit");
  EXPECT_EQ(file.read.records[0].digits_typed, 4);
  EXPECT_EQ(file.read.records[0].digits_right, 0);
  EXPECT_EQ(file.read.records[0].lesson, "Level 2: carrying from the ones");
}

// The real Tottle: its certificate printed and its record written.
TEST(Records, ATottleVisitIsPrintedAndRecorded) {
  LauncherRun run(kUpToMenu + "<Down><Down><Enter>" + "<Space>" + std::string(150, '1') + "<Esc>" + "xyxx" + kQuit,
                  true, false, PrinterDestination::pdf());
  run.add_program(tottle::kProgram);
  EXPECT_EQ(run.visit(), kGoodbyeExitStatus);
  const std::set<std::string> pdfs = files_in(run.dir.path() / "certificates");
  ASSERT_EQ(pdfs.size(), 1u);
  EXPECT_TRUE(pdfs.begin()->ends_with("-Ann-Lee.pdf"));
  const report::RecordsFile file = report::read_records(run.dir.path() / "records.csv");
  ASSERT_EQ(file.read.records.size(), 1u);
  EXPECT_EQ(file.read.records[0].activity, "Tottle");
  EXPECT_GE(file.read.records[0].digits_typed, 10);
  EXPECT_LE(file.read.records[0].digits_right, file.read.records[0].digits_typed);
}

}  // namespace
}  // namespace zub::launcher::testing
