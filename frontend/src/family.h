// What zub does for parents and teachers besides a visit: the progress
// report made and opened (zub --report), and the certificates' folder opened
// (zub --open-certificates), as the menu entry's actions ask for them.
#pragma once

#include <filesystem>
#include <optional>
#include <string>

namespace zub::frontend {

// How a command ended: its exit status, and what to tell the person (one
// line, empty when all went well).
struct Done {
  int status = 0;
  std::string trouble;
};

// Makes the progress report of the records in `game_folder` (of one child,
// or of all) as a PDF document and a PNG picture in `certificates` (made
// when missing), with `zub_report`, and opens the document with the
// desktop's viewer (xdg-open).  Says where it is on standard output.
Done make_progress_report(const std::filesystem::path& game_folder, const std::filesystem::path& certificates,
                          const std::optional<std::string>& child, const std::filesystem::path& zub_report);

// The report's file in the certificates' folder: "Progress report.pdf", or
// "Progress report - Ann Lee.pdf" for one child.
std::filesystem::path progress_report_file(const std::filesystem::path& certificates,
                                           const std::optional<std::string>& child);

// Opens the certificates' folder (made when missing) in the desktop's file
// manager (xdg-open).
Done open_certificates(const std::filesystem::path& certificates);

}  // namespace zub::frontend
