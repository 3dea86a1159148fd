// zub-print: renders a file of Epson printer bytes (such as an old
// zub-printer.prn) as the printer would have printed it, to PDF or PNG, and
// can hand the PDF to a CUPS print queue.
//
//   zub-print [--paper a4|letter] [--turn left|right] [--centre] [--png] [--dpi N]
//             [--max-pages N] [--cups[=QUEUE]] [--title TEXT] IN.prn [OUT.pdf|OUT.png]
//
// Exit status: 0 done, 1 the input could not be read (or is larger than
// 16 MB), printed nothing, or the output could not be written (a name that
// is not a file is not replaced) or sent, 2 a bad command line.
#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <iostream>
#include <optional>
#include <string>
#include <vector>

#include "zub/printer/cups.h"
#include "zub/printer/output_file.h"
#include "zub/printer/paper.h"
#include "zub/printer/dot_matrix_printer.h"

namespace {

namespace fs = std::filesystem;
using namespace zub::printer;

constexpr const char* kUsage =
    "usage: zub-print [--paper a4|letter] [--turn left|right] [--centre] [--png] [--dpi N]\n"
    "                 [--max-pages N] [--cups[=QUEUE]] [--title TEXT] IN.prn [OUT.pdf|OUT.png]\n"
    "Renders Epson printer bytes as a 9-pin printer prints them: a PDF document,\n"
    "or PNG pictures (OUT.png, then OUT-2.png ... for further pages).\n"
    "  --paper      the paper (default: the locale's paper size, else A4)\n"
    "  --turn       pages of the sheet turned a quarter turn to the left or right,\n"
    "               for a printout that lies sideways (the certificate: left)\n"
    "  --centre     the printout in the middle of each page (default: where the\n"
    "               printer put it, its head starting 1/4 inch from the edges)\n"
    "  --png        write PNG pictures (also chosen by a name ending in .png)\n"
    "  --dpi N      resolution of the PNG pictures (default 150)\n"
    "  --max-pages  render at most N pages (default 100)\n"
    "  --cups       send the PDF to the default CUPS printer, or to QUEUE;\n"
    "               OUT is then optional\n"
    "  --title      the job's name in the print queue, and the PDF's title\n";

struct Command {
  PrinterSettings settings;
  bool png = false;
  std::optional<std::string> cups_queue;
  std::optional<std::string> title;
  fs::path in;
  std::optional<fs::path> out;
};

[[noreturn]] void usage_error(const std::string& message) {
  std::cerr << "zub-print: " << message << "\n" << kUsage;
  std::exit(2);
}

int parse_count(const std::string& option, const std::string& text, int lowest, int highest) {
  try {
    std::size_t used = 0;
    const int n = std::stoi(text, &used);
    if (used == text.size() && n >= lowest && n <= highest) return n;
  } catch (const std::exception&) {
  }
  usage_error(option + " wants a whole number from " + std::to_string(lowest) + " to " + std::to_string(highest) +
              ", not \"" + text + "\"");
}

bool ends_with(const std::string& s, const std::string& tail) {
  return s.size() >= tail.size() && s.compare(s.size() - tail.size(), tail.size(), tail) == 0;
}

Command parse(int argc, char** argv) {
  Command c;
  c.settings.paper = default_paper();
  std::vector<std::string> files;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    const auto value = [&](const std::string& option) -> std::string {
      if (i + 1 >= argc) usage_error(option + " wants a value");
      return argv[++i];
    };
    if (arg == "--help" || arg == "-h") {
      std::cout << kUsage;
      std::exit(0);
    } else if (arg == "--paper") {
      const std::string text = value(arg);
      const std::optional<Paper> paper = parse_paper(text);
      if (!paper) usage_error("--paper is a4 or letter, not \"" + text + "\"");
      c.settings.paper = *paper;
    } else if (arg == "--turn") {
      const std::string text = value(arg);
      const std::optional<Turn> turn = parse_turn(text);
      if (!turn) usage_error("--turn is left, right or none, not \"" + text + "\"");
      c.settings.turn = *turn;
    } else if (arg == "--centre") {
      c.settings.placement = Placement::centred;
    } else if (arg == "--png") {
      c.png = true;
    } else if (arg == "--dpi") {
      c.settings.png_dots_per_inch = parse_count(arg, value(arg), 30, 1200);
    } else if (arg == "--max-pages") {
      c.settings.max_pages = parse_count(arg, value(arg), 1, 100000);
    } else if (arg == "--cups") {
      c.cups_queue = "";
    } else if (arg.rfind("--cups=", 0) == 0) {
      c.cups_queue = arg.substr(7);
      if (c.cups_queue->empty()) usage_error("--cups= wants a queue name");
    } else if (arg == "--title") {
      c.title = value(arg);
      c.settings.title = *c.title;
    } else if (arg.size() > 1 && arg[0] == '-' && arg != "-") {
      usage_error("unknown option " + arg);
    } else {
      files.push_back(arg);
    }
  }
  if (files.empty()) usage_error("no input file");
  if (files.size() > 2) usage_error("too many files: one input and one output");
  c.in = files[0];
  if (files.size() == 2) c.out = files[1];
  if (!c.out && !c.cups_queue) usage_error("no output file");
  if (c.out) {
    const std::string name = c.out->filename().string();
    if (ends_with(name, ".png")) {
      c.png = true;
    } else if (c.png && ends_with(name, ".pdf")) {
      usage_error("--png and an output name ending in .pdf do not go together");
    }
  }
  if (c.png && c.cups_queue && !c.out) usage_error("--png wants an output file");
  c.settings.png = c.png;
  return c;
}

// Page n's picture: OUT.png for the first, OUT-2.png and on for the others.
fs::path png_name(const fs::path& out, std::size_t page) {
  if (page == 0) return out;
  fs::path name = out;
  name.replace_filename(out.stem().string() + "-" + std::to_string(page + 1) + out.extension().string());
  return name;
}

// The largest printer file rendered: far more than any printout (the
// certificate is 31 KB), and an end to an endless input such as /dev/zero.
constexpr std::size_t kMaxInputBytes = std::size_t{16} << 20;

// Feeds the printer file to the printer in pieces (a large one is never held
// whole); nullopt, or why it could not be read.  The file is opened without
// waiting: a named pipe nobody writes into reads as empty, one that is
// written into is read to its end.
std::optional<std::string> feed_file(const fs::path& path, DotMatrixPrinter& printer) {
  const auto cannot = [&](int error) { return "cannot read " + path.string() + ": " + std::strerror(error); };
  const auto too_large = [&] {
    return path.string() + " is larger than " + std::to_string(kMaxInputBytes >> 20) +
           " MB, more than any printout; zub-print renders at most that much";
  };
  struct Descriptor {
    int fd;
    ~Descriptor() {
      if (fd >= 0) ::close(fd);
    }
  };
  const Descriptor file{::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY)};
  const int fd = file.fd;
  if (fd < 0) return cannot(errno);
  struct stat st {};
  if (::fstat(fd, &st) != 0) return cannot(errno);
  if (S_ISDIR(st.st_mode)) return cannot(EISDIR);
  if (S_ISREG(st.st_mode) && static_cast<std::uintmax_t>(st.st_size) > kMaxInputBytes) return too_large();
  std::vector<std::uint8_t> chunk(1 << 20);
  std::size_t total = 0;
  for (;;) {
    // At most one byte past the limit is read, which tells a file that is too large.
    const std::size_t want = std::min(chunk.size(), kMaxInputBytes + 1 - total);
    const ssize_t n = ::read(fd, chunk.data(), want);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
      pollfd readable{fd, POLLIN, 0};
      if (::poll(&readable, 1, -1) < 0 && errno != EINTR) return cannot(errno);
      continue;
    }
    if (n < 0) return cannot(errno);
    if (n == 0) return std::nullopt;
    total += static_cast<std::size_t>(n);
    if (total > kMaxInputBytes) return too_large();
    printer.feed({chunk.data(), static_cast<std::size_t>(n)});
  }
}

}  // namespace

int main(int argc, char** argv) {
  const Command c = parse(argc, argv);

  FinishedJob job;
  try {
    DotMatrixPrinter printer(c.settings);
    if (const auto error = feed_file(c.in, printer)) {
      std::cerr << "zub-print: " << *error << "\n";
      return 1;
    }
    job = printer.end_job();
  } catch (const std::exception& e) {
    std::cerr << "zub-print: " << e.what() << "\n";
    return 1;
  }
  for (const std::string& w : job.warnings()) std::cerr << "zub-print: warning: " << w << "\n";
  if (job.empty()) {
    std::cerr << "zub-print: " << c.in.string() << " prints nothing (no dots and no characters); nothing written\n";
    return 1;
  }

  const std::string pages = std::to_string(job.pages()) + (job.pages() == 1 ? " page" : " pages");
  const std::string paper = c.settings.paper == Paper::letter ? "Letter" : "A4";
  if (c.out) {
    if (c.png) {
      for (std::size_t i = 0; i < job.png_pages.size(); ++i) {
        if (const auto error = write_file(png_name(*c.out, i), job.png_pages[i])) {
          std::cerr << "zub-print: " << *error << "\n";
          return 1;
        }
      }
    } else if (const auto error = write_file(*c.out, job.pdf)) {
      std::cerr << "zub-print: " << *error << "\n";
      return 1;
    }
    std::cout << "zub-print: wrote " << c.out->string() << " (" << pages << ", " << paper << ")\n";
  }
  if (c.cups_queue) {
    const std::string title = c.title.value_or("Zub printout of " + c.in.filename().string());
    const CupsSubmission sent = send_to_cups(job.pdf, *c.cups_queue, title, c.settings.paper, c.settings.turn);
    if (sent.error) {
      std::cerr << "zub-print: not printed: " << *sent.error << "\n";
      return 1;
    }
    std::cout << "zub-print: sent to the printer " << sent.destination << " as job " << sent.job_id << " ("
              << pages << ", " << paper << ")\n";
  }
  return 0;
}
