#include "printer_device.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <ctime>
#include <exception>

#include "posix_file.h"
#include "zub/platform/utf8.h"
#include "zub/printer/cups.h"
#include "zub/printer/dot_matrix_printer.h"

namespace zub::platform {

namespace fs = std::filesystem;

namespace {

// A letter beyond ASCII that a name may hold: Latin-1, Latin Extended-A
// and B (but the signs × and ÷), Greek and Cyrillic.  Signs, spaces and
// everything else that could upset a file name or a shell are not.
bool name_letter(char32_t c) {
  return (c >= 0xC0 && c <= 0x24F && c != 0xD7 && c != 0xF7) || (c >= 0x370 && c <= 0x3FF && c != 0x37E) ||
         (c >= 0x400 && c <= 0x4FF);
}

// A name as a part of a file name: letters (those beyond ASCII too, in
// UTF-8, as the child typed them) and digits kept, every other run of
// characters one dash, at most 60 bytes long, never a letter cut in two.
std::string file_name_part(std::string_view text) {
  constexpr std::size_t kLongest = 60;
  std::string out;
  std::size_t i = 0;
  while (i < text.size()) {
    const std::optional<CodePoint> decoded = decode_utf8(text, i);
    const std::size_t length = decoded ? decoded->length : 1;
    const char32_t c = decoded ? decoded->value : U'?';
    const bool kept = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || name_letter(c);
    if (kept) {
      if (out.size() + length > kLongest) break;
      out.append(text.substr(i, length));
    } else if (!out.empty() && out.back() != '-') {
      out += '-';
    }
    i += length;
  }
  while (!out.empty() && out.back() == '-') out.pop_back();
  return out;
}

}  // namespace

fs::path certificates_folder(const Options& options) {
  if (!options.certificates_dir.empty()) return options.certificates_dir;
  return (fs::absolute(options.directory) / kCertificatesFolder).lexically_normal();
}

std::string printout_file_stem(std::chrono::system_clock::time_point when, std::string_view child_name) {
  const std::time_t t = std::chrono::system_clock::to_time_t(when);
  std::tm local{};
  localtime_r(&t, &local);
  char stamp[32];
  std::strftime(stamp, sizeof stamp, "%Y-%m-%d-%H%M", &local);
  const std::string name = file_name_part(child_name);
  return std::string(stamp) + "-" + (name.empty() ? "printout" : name);
}

PrinterDevice::PrinterDevice(Say say, PrinterDestination destination, printer::Paper paper, fs::path certificates_folder,
                             Clock now)
    : say_(std::move(say)),
      destination_(std::move(destination)),
      paper_(paper),
      certificates_folder_(std::move(certificates_folder)),
      now_(std::move(now)) {}

bool PrinterDevice::write(std::span<const std::uint8_t> bytes) {
  if (too_large_) return false;
  if (bytes.size() > kMaxJobBytes - job_.size()) {
    too_large_ = true;
    job_.clear();
    job_.shrink_to_fit();
    say_("the printout is larger than " + std::to_string(kMaxJobBytes >> 20) + " MB; it will not be printed");
    return false;
  }
  job_.insert(job_.end(), bytes.begin(), bytes.end());
  return true;
}

PrintOutcome PrinterDevice::end_job(const PrintJob& job) {
  PrintOutcome outcome;
  if (too_large_) {
    outcome.result = PrintOutcome::Result::failed;
    outcome.problem = PrintOutcome::Problem::cannot_draw;
    outcome.destination = destination_.kind;
    outcome.error = "the printout is larger than " + std::to_string(kMaxJobBytes >> 20) + " MB";
  } else if (!job_.empty() && destination_.kind == PrinterDestination::Kind::raw) {
    outcome = send_raw();
    // Not printed: a PDF of it is kept, as for the print service.
    if (outcome.result == PrintOutcome::Result::failed) {
      const Rendered rendered = render(job);
      if (!rendered.error.empty()) {
        outcome.error += "; " + rendered.error;
      } else if (!rendered.job.empty()) {
        keep_pdf(rendered.job.pdf, job, outcome);
      }
    }
  } else if (!job_.empty()) {
    outcome = render_and_send(job);
  }
  job_.clear();
  job_.shrink_to_fit();
  too_large_ = false;
  if (outcome.result == PrintOutcome::Result::failed) {
    std::string line = "printout not printed: " + outcome.error;
    if (!outcome.kept.empty()) line += "; kept as " + outcome.kept.string();
    say_(line);
  }
  return outcome;
}

void PrinterDevice::close() {
  if (!job_open()) return;
  const PrintOutcome outcome = end_job(PrintJob{});
  switch (outcome.result) {
    case PrintOutcome::Result::saved:
      say_("printout saved as " + outcome.file.string());
      break;
    case PrintOutcome::Result::sent:
      say_(outcome.destination == PrinterDestination::Kind::cups ? "printout sent to the printer " + outcome.printer
                                                                : "printout written to " + outcome.file.string());
      break;
    case PrintOutcome::Result::nothing:
    case PrintOutcome::Result::failed:  // said by end_job
      break;
  }
}

namespace {

// The raw destination opened for appending without waiting for it: a named
// pipe that no program reads from, or a port that does not answer, is said
// instead of waited for.  O_NONBLOCK stays set: write_all waits for the
// descriptor to take more, a wait that a signal which ends the program ends.
// A name that is not there becomes a new file, but not through a link to
// nothing (O_EXCL does not follow one).  -1 with `why` set when it cannot be
// opened.
UniqueFd open_raw_destination(const fs::path& path, std::string& why) {
  constexpr int kFlags = O_WRONLY | O_APPEND | O_CLOEXEC | O_NOCTTY | O_NONBLOCK;
  UniqueFd file(::open(path.c_str(), kFlags));
  if (!file && errno == ENOENT) {
    file = UniqueFd(::open(path.c_str(), kFlags | O_CREAT | O_EXCL, 0666));
    // Made by another in the meantime: opened as it is.
    if (!file && errno == EEXIST) file = UniqueFd(::open(path.c_str(), kFlags));
  }
  if (file) return file;
  const int error = errno;
  struct stat st {};
  std::error_code ec;
  if (::lstat(path.c_str(), &st) == 0 && S_ISLNK(st.st_mode) && !fs::exists(path, ec)) {
    why = "it is a link to " + fs::read_symlink(path, ec).string() + ", which does not exist";
  } else if (error == ENXIO && ::stat(path.c_str(), &st) == 0 && S_ISFIFO(st.st_mode)) {
    why = "no program reads from this named pipe";
  } else if (error == ENXIO && ::stat(path.c_str(), &st) == 0 && S_ISSOCK(st.st_mode)) {
    why = "it is a socket, not a file or a printer port";
  } else {
    why = error_text(error);
  }
  return file;
}

}  // namespace

// The bytes appended whole, or not at all: a regular file that took only a
// part of them is cut back to where the job began.  A device takes what it
// takes; the job is written in one go, so a printer port sees no gap in it.
PrintOutcome PrinterDevice::send_raw() {
  PrintOutcome outcome;
  outcome.destination = PrinterDestination::Kind::raw;
  outcome.file = destination_.file;
  const auto fail = [&](const std::string& what, const std::string& why) {
    outcome.result = PrintOutcome::Result::failed;
    outcome.problem = PrintOutcome::Problem::cannot_send;
    outcome.error = what + " " + destination_.file.string() + ": " + why;
    return outcome;
  };
  const auto fail_writing = [&](int error) {
    return fail("cannot write to", error == EINTR ? "stopped: the program was told to end" : error_text(error));
  };
  std::string why;
  UniqueFd file = open_raw_destination(destination_.file, why);
  if (!file) return fail("cannot open", why);
  struct stat st {};
  if (::fstat(file.get(), &st) != 0) return fail_writing(errno);
  if (S_ISBLK(st.st_mode)) return fail("cannot write to", "it is a disk, not a file or a printer port");
  const bool regular = S_ISREG(st.st_mode);
  outcome.to_device = !regular;
  const off_t start = st.st_size;
  // A part written is cut off again; should that fail too, the message says
  // what the file holds.
  const auto cut_failed = [&] { outcome.error += "; a part of the printout stays at its end"; };
  if (!write_all(file.get(), job_) || (regular && ::fsync(file.get()) != 0)) {
    fail_writing(errno);
    if (regular && ::ftruncate(file.get(), start) != 0) cut_failed();
    return outcome;
  }
  if (!file.close()) {
    fail_writing(errno);
    if (regular && ::truncate(destination_.file.c_str(), start) != 0) cut_failed();
    return outcome;
  }
  outcome.result = PrintOutcome::Result::sent;
  return outcome;
}

PrinterDevice::Rendered PrinterDevice::render(const PrintJob& job) const {
  Rendered rendered;
  try {
    printer::PrinterSettings settings;
    settings.paper = paper_;
    settings.max_pages = kMaxPages;
    settings.turn = job.view;
    settings.placement = job.placement;
    settings.title = job_title(job);
    rendered.job = printer::render_job(job_, settings);
  } catch (const std::exception& e) {
    rendered.error = std::string("cannot draw the printout: ") + e.what();
    return rendered;
  }
  for (const std::string& warning : rendered.job.warnings()) say_("printout: " + warning);
  return rendered;
}

std::string PrinterDevice::job_title(const PrintJob& job) {
  return job.child_name.empty() ? std::string("Zub printout") : printer::certificate_job_title(job.child_name);
}

void PrinterDevice::keep_pdf(std::span<const std::uint8_t> pdf, const PrintJob& job, PrintOutcome& outcome) const {
  const Saved kept = save_pdf(pdf, job);
  if (kept.error.empty())
    outcome.kept = kept.file;
  else
    outcome.error += "; " + kept.error;
}

PrintOutcome PrinterDevice::render_and_send(const PrintJob& job) {
  PrintOutcome outcome;
  outcome.destination = destination_.kind;
  const Rendered rendered = render(job);
  if (!rendered.error.empty()) {
    outcome.result = PrintOutcome::Result::failed;
    outcome.problem = PrintOutcome::Problem::cannot_draw;
    outcome.error = rendered.error;
    return outcome;
  }
  if (rendered.job.empty()) return outcome;  // blank paper: nothing to keep or send

  if (destination_.kind == PrinterDestination::Kind::cups) {
    using Failure = printer::CupsSubmission::Failure;
    const printer::CupsSubmission sent =
        printer::send_to_cups(rendered.job.pdf, destination_.queue, job_title(job), paper_, job.view);
    outcome.printer = sent.destination;
    if (!sent.error) {
      outcome.result = PrintOutcome::Result::sent;
      return outcome;
    }
    // Not printed: the PDF is kept, so that nothing is lost.
    outcome.result = PrintOutcome::Result::failed;
    outcome.error = *sent.error;
    switch (sent.failure) {
      case Failure::no_service:
        outcome.problem = PrintOutcome::Problem::printer_not_answering;
        break;
      case Failure::no_such_queue:
        outcome.problem = PrintOutcome::Problem::no_such_printer;
        break;
      case Failure::no_default_queue:
        outcome.problem = PrintOutcome::Problem::no_printer_set_up;
        break;
      case Failure::refused:
      case Failure::none:
        outcome.problem = PrintOutcome::Problem::printer_refused;
        break;
    }
    keep_pdf(rendered.job.pdf, job, outcome);
    return outcome;
  }

  const Saved saved = save_pdf(rendered.job.pdf, job);
  if (!saved.error.empty()) {
    outcome.result = PrintOutcome::Result::failed;
    outcome.problem = PrintOutcome::Problem::cannot_save;
    outcome.error = saved.error;
    return outcome;
  }
  outcome.result = PrintOutcome::Result::saved;
  outcome.file = saved.file;
  return outcome;
}

// A new file, never one that is there (nor a link put in its place): the
// name with -2, -3 ... when taken.  A file that could not be written whole
// is removed again.
PrinterDevice::Saved PrinterDevice::save_pdf(std::span<const std::uint8_t> pdf, const PrintJob& job) const {
  const fs::path& folder = certificates_folder_;
  // The folders above it (a documents folder not made yet) as any other.
  std::error_code above;
  if (folder.has_parent_path()) fs::create_directories(folder.parent_path(), above);
  if (::mkdir(folder.c_str(), 0777) != 0 && errno != EEXIST)
    return {{}, "cannot make the folder " + folder.string() + ": " + error_text(errno)};
  const UniqueFd directory(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (!directory) return {{}, "cannot open the folder " + folder.string() + ": " + error_text(errno)};

  const std::string stem = printout_file_stem(now_(), job.child_name);
  constexpr int kMostTries = 999;
  for (int n = 1; n <= kMostTries; ++n) {
    const std::string name = stem + (n == 1 ? "" : "-" + std::to_string(n)) + ".pdf";
    const fs::path shown = folder / name;
    UniqueFd file(::openat(directory.get(), name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666));
    if (!file) {
      if (errno == EEXIST) continue;
      return {{}, "cannot write " + shown.string() + ": " + error_text(errno)};
    }
    if (!write_all(file.get(), pdf) || ::fsync(file.get()) != 0 || !file.close()) {
      const int error = errno;
      ::unlinkat(directory.get(), name.c_str(), 0);
      return {{}, "cannot write " + shown.string() + ": " + error_text(error)};
    }
    return {shown, {}};
  }
  return {{}, "the folder " + folder.string() + " has " + std::to_string(kMostTries) + " files named " + stem +
                  " already"};
}

}  // namespace zub::platform
