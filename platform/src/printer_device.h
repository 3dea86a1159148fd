// The printer device (PRN): bytes go to it unchanged, as a program writes
// them, and make up a job until the program ends the job (or ends).  Then
// the job goes to its destination (ZUB_PRINTER):
//  - pdf: rendered as a 9-pin printer prints it, a PDF file in the
//    certificates folder (the family's "Zub certificates" folder, or that
//    of the game's data folder), named by the date and time and whose
//    printout it is, never replacing a file;
//  - cups: that PDF handed to the print service; kept in the certificates
//    folder when the service does not take it;
//  - raw: the bytes appended whole to a file or a printer port, or not at
//    all: a write that fails part way leaves no part of the job in a file,
//    and the printout is kept as a PDF in the certificates folder.
// The job is kept in memory until its end, since only then is it known how
// it is to be turned and named.
#pragma once

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "zub/platform/options.h"
#include "zub/platform/print_job.h"
#include "zub/printer/dot_matrix_printer.h"

namespace zub::platform {

// The folder of the game's data folder that PDF printouts go to when no
// other is set (Options::certificates_dir).
inline constexpr std::string_view kCertificatesFolder = "certificates";

// The folder PDF printouts go to, as a whole path: the one the options set,
// else the certificates folder of the DOS current directory.
std::filesystem::path certificates_folder(const Options& options);

// The PDF file's name for a printout: "2026-12-17-1530-Ann-Lee" (local time
// to the minute, then the name in letters, digits and dashes only, its
// letters as typed: "...-Zo\u00EB-M\u00FCller"), with "printout" for a
// printout of nobody in particular.
std::string printout_file_stem(std::chrono::system_clock::time_point when, std::string_view child_name);

class PrinterDevice {
 public:
  using Clock = std::function<std::chrono::system_clock::time_point()>;
  // Says one line to the person running the machine.
  using Say = std::function<void(std::string_view)>;

  // A job larger than this is refused: no printout comes near it (the
  // certificate is 31 KB).
  static constexpr std::size_t kMaxJobBytes = std::size_t{64} << 20;
  // Pages rendered at most of one job.
  static constexpr int kMaxPages = 20;

  // A raw destination's file is taken as it stands (the Pc makes it whole).
  // PDF printouts go into `certificates_folder` (a whole path), which is
  // made, with the folders above it, for the first.
  PrinterDevice(Say say, PrinterDestination destination, printer::Paper paper, std::filesystem::path certificates_folder,
          Clock now = std::chrono::system_clock::now);

  // Takes bytes of the job; false (said on standard error, once) when the
  // job grew past kMaxJobBytes: it will not be printed.
  bool write(std::span<const std::uint8_t> bytes);
  bool job_open() const { return !job_.empty() || too_large_; }
  // Ends the job: it goes to the destination.  A failure is also said on
  // standard error.
  PrintOutcome end_job(const PrintJob& job);
  // The program ends: an open job is ended, and what became of it said on
  // standard error (there is no screen to show it on any more).
  void close();

 private:
  PrintOutcome send_raw();
  PrintOutcome render_and_send(const PrintJob& job);
  // The job drawn as the printer prints it (its warnings said); or why it
  // could not be drawn.
  struct Rendered {
    printer::FinishedJob job;
    std::string error;
  };
  Rendered render(const PrintJob& job) const;
  // The PDF's title and the print queue's name of the job.
  static std::string job_title(const PrintJob& job);
  // A printout that was not printed, kept as a PDF file: the outcome's
  // `kept`, or why not added to its error.
  void keep_pdf(std::span<const std::uint8_t> pdf, const PrintJob& job, PrintOutcome& outcome) const;
  // Writes the PDF into the certificates folder; the file's name as the data
  // folder names it, or why it could not be written.
  struct Saved {
    std::filesystem::path file;
    std::string error;
  };
  Saved save_pdf(std::span<const std::uint8_t> pdf, const PrintJob& job) const;

  Say say_;
  PrinterDestination destination_;
  printer::Paper paper_;
  std::filesystem::path certificates_folder_;
  Clock now_;
  std::vector<std::uint8_t> job_;
  bool too_large_ = false;
};

}  // namespace zub::platform
