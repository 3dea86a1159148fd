// zub-report: a one-page progress report from records.csv, for one child or
// for all children, as a PDF document and a PNG picture.
//
//   zub-report [--child "First Last"] [--data-dir DIR] [--out FILE.pdf]
//              [--png FILE.png] [--paper a4|letter] [--dpi N]
//
// Exit status: 0 done, 1 no records to report or an output that cannot be
// written, 2 a bad command line.
#include <chrono>
#include <filesystem>
#include <iostream>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "zub/config/folders.h"
#include "zub/printer/output_file.h"
#include "zub/printer/paper.h"
#include "zub/report/records.h"
#include "zub/report/report_page.h"

namespace {

namespace fs = std::filesystem;
using namespace zub::report;

// Printed to standard output for --help and to standard error after a bad command line. The
// defaults it names are set in Command, parse and main, so a change there needs one here too.
constexpr const char* kUsage =
    "usage: zub-report [--child \"First Last\"] [--data-dir DIR] [--out FILE.pdf]\n"
    "                  [--png FILE.png] [--paper a4|letter] [--dpi N]\n"
    "Writes a one-page progress report from DIR/records.csv (DIR is the game folder\n"
    "zub plays in, ~/.local/share/zub, unless given): a chart of the digits right\n"
    "out of the digits typed over time and a table of the sessions, for one child\n"
    "or for all children, as a PDF document and a PNG picture.\n"
    "  --child   the child's first and last name; case and accents do not matter\n"
    "            (default: all children)\n"
    "  --out     the PDF document (default: zub-report-NAME.pdf)\n"
    "  --png     the picture (default: the PDF's name ending in .png)\n"
    "  --paper   the paper (default: the locale's paper size, else A4)\n"
    "  --dpi     the picture's resolution (default 150)\n";

// Also called from main for the clash of file names. As it never returns, callers may go on as if
// their check had passed, for instance by using *paper right after testing it.
[[noreturn]] void usage_error(const std::string& message) {
  std::cerr << "zub-report: " << message << "\n" << kUsage;
  std::exit(2);
}

// An empty optional means the option was not given, which lets main work out the default from the
// records or from another option.
struct Command {
  std::optional<std::string> child;
  // The game folder zub plays in, unless --data-dir names another.
  std::optional<fs::path> data_dir;
  std::optional<fs::path> out;
  std::optional<fs::path> png;
  zub::printer::Paper paper = zub::printer::Paper::a4;
  double dpi = 150;
};

// Arguments are taken from left to right: a repeated option overrides the earlier one, and the
// first bad argument ends the program, as does --help.
Command parse(int argc, char** argv) {
  Command c;
  c.paper = zub::printer::default_paper();
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    // Steps i past the value it returns, so the loop does not meet that value again as an option.
    // Whatever comes next is taken, even if it starts with a dash.
    const auto value = [&]() -> std::string {
      if (i + 1 >= argc) usage_error(arg + " wants a value");
      return argv[++i];
    };
    if (arg == "--help" || arg == "-h") {
      std::cout << kUsage;
      std::exit(0);
    } else if (arg == "--child") {
      c.child = value();
      // An empty value is refused too, since the search then also finds nothing but blanks.
      if (c.child->find_first_not_of(" \t") == std::string::npos) usage_error("--child wants a name");
    } else if (arg == "--data-dir") {
      c.data_dir = value();
    } else if (arg == "--out") {
      c.out = value();
    } else if (arg == "--png") {
      c.png = value();
    } else if (arg == "--paper") {
      const std::string text = value();
      const auto paper = zub::printer::parse_paper(text);
      if (!paper) usage_error("--paper is a4 or letter, not \"" + text + "\"");
      c.paper = *paper;
    } else if (arg == "--dpi") {
      const std::string text = value();
      // stoi throws when there is no number or it is too large for an int, but reads "150x" as 150
      // with used = 3; comparing used with the length of 4 catches that. The range check throws as
      // well, so every failure ends in the same message.
      try {
        std::size_t used = 0;
        c.dpi = std::stoi(text, &used);
        if (used != text.size() || c.dpi < 30 || c.dpi > 600) throw std::out_of_range(text);
      } catch (const std::exception&) {
        usage_error("--dpi wants a whole number from 30 to 600, not \"" + text + "\"");
      }
    } else {
      usage_error(arg.starts_with("-") ? "unknown option " + arg : "unexpected argument \"" + arg + "\"");
    }
  }
  return c;
}

// A name for a file: ASCII letters and digits, other characters as dashes.
std::string file_name_part(const std::string& s) {
  // Works on bytes, so each byte of an accented letter counts as another character, and a run of
  // them makes one dash: "Zoë Ångström" becomes "Zo-ngstr-m". Nothing is added at the start while
  // out is empty, and a dash at the end is removed.
  std::string out;
  for (const char c : s) {
    const bool keep = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
    if (keep)
      out += c;
    else if (!out.empty() && out.back() != '-')
      out += '-';
  }
  while (!out.empty() && out.back() == '-') out.pop_back();
  // A name with no ASCII letter or digit, such as "李", leaves nothing, so a fixed word keeps the
  // file name from ending in a bare dash.
  return out.empty() ? "child" : out;
}

// Keeps the first ten characters, the length of a date such as 2026-12-18.
std::string today() {
  const std::string now = local_date_time(std::chrono::system_clock::now());
  return now.substr(0, 10);
}

}  // namespace

// Reading the records, choosing the child and settling both file names come before the first
// write, so a run that fails in any of these steps leaves no output behind.
int main(int argc, char** argv) {
  const Command c = parse(argc, argv);
  fs::path data_dir;
  try {
    // The settings are consulted only without --data-dir, so a faulty zub.conf does not stop a run
    // that names its folder. A failure here counts as bad usage, status 2, not as missing records.
    data_dir = c.data_dir ? *c.data_dir : zub::config::game_folder(zub::config::this_process_lookup());
  } catch (const std::exception& e) {
    std::cerr << "zub-report: " << e.what() << "\n";
    return 2;
  }
  const fs::path file = data_dir / kRecordsFileName;
  RecordsFile records = read_records(file);
  if (records.missing) {
    std::cerr << "zub-report: there is no " << file.string()
              << " yet: a line is added to it after each activity that gives results"
                 " (use --data-dir for the records of another game folder)\n";
    return 1;
  }
  if (records.error) {
    std::cerr << "zub-report: " << *records.error << "\n";
    return 1;
  }
  // Warnings come before the check for no records, so the reader sees why lines were dropped
  // before being told that none is left.
  for (const std::string& w : records.read.warnings) std::cerr << "zub-report: warning: " << w << "\n";
  if (records.read.records.empty()) {
    std::cerr << "zub-report: " << file.string()
              << (records.read.warnings.empty() ? " holds no sessions yet\n" : " holds no session that can be read\n");
    return 1;
  }

  Report report;
  report.paper = c.paper;
  report.made_on = today();
  report.source = file.filename().string();
  // Has to come before the next line, which moves the records away. The list is needed later for
  // the message about an unknown child and for the default file name.
  const std::vector<std::string> all = children(records.read.records);
  Selection chosen = select_sessions(std::move(records.read.records), c.child);
  if (c.child && chosen.sessions.empty()) {
    std::string names;
    for (const std::string& n : all) names += (names.empty() ? "" : ", ") + n;
    std::cerr << "zub-report: no sessions of \"" << *c.child << "\" in " << file.string()
              << "; the children there: " << names << "\n";
    return 1;
  }
  report.sessions = std::move(chosen.sessions);
  report.who = std::move(chosen.who);
  // False also when no child was asked for but the records hold just one; the report is then that
  // child's own.
  report.all_children = chosen.by_child;

  // A lone child gives the file its name even without --child. The name comes from report.who, as
  // the records spell it, not as it was typed.
  const std::string stem = "zub-report-" + (c.child || all.size() == 1 ? file_name_part(report.who) : "all");
  const fs::path pdf_path = c.out.value_or(stem + ".pdf");
  // Replaces the ending or adds one: both "zoe.pdf" and "zoe" give "zoe.png". So --out zoe.png
  // without --png names the same file twice, and the check below ends the run before the picture
  // could overwrite the document.
  fs::path png_path = pdf_path;
  png_path.replace_extension(".png");
  if (c.png) png_path = *c.png;
  if (png_path == pdf_path) usage_error("the PDF document and the picture need different names");

  try {
    // The PDF goes first, and if it fails the picture is not tried. If only the picture fails, the
    // PDF stays, though the status is 1.
    if (const auto error = zub::printer::write_file(pdf_path, report_pdf(report))) {
      std::cerr << "zub-report: " << *error << "\n";
      return 1;
    }
    if (const auto error = zub::printer::write_file(png_path, report_png(report, c.dpi))) {
      std::cerr << "zub-report: " << *error << "\n";
      return 1;
    }
  } catch (const std::exception& e) {
    std::cerr << "zub-report: " << e.what() << "\n";
    return 1;
  }
  const std::size_t n = report.sessions.size();
  std::cout << "zub-report: wrote " << pdf_path.string() << " and " << png_path.string() << ": " << n
            << (n == 1 ? " session of " : " sessions of ") << report.who << "\n";
  return 0;
}
