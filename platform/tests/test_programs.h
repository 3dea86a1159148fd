// Little programs that the program-start tests start, as a table of
// programs.  "child.exe" notes that it started in "child.started", reads two
// keys and writes them and the time of day to "child.out" (and on a line of
// its own the text of "shared.txt" where one can be read), then ends with
// status 5; where a file "close.me" lies, its window is closed at once
// instead.  "parent.exe" starts child.exe and ends with its status.
// "printing.exe" notes where its printouts go in "child.out", sends one band
// to the printer and ends with status 5, the job still open.  "failing.exe"
// throws an error of its own.
#pragma once

#include <array>
#include <stdexcept>
#include <string>

#include "zub/platform/pc.h"

namespace zub::platform::testing {

inline void write_file(Pc& pc, std::string_view name, const std::string& text,
                       Translation translation = Translation::binary) {
  if (auto f = pc.open_file(name, FileMode::write, translation)) {
    f->write(text);
    f->close();
  }
}

inline int child_program(Pc& pc) {
  if (pc.file_exists("close.me")) {
    pc.request_close();
    (void)pc.key_ready();
  }
  write_file(pc, "CHILD.STARTED", "started");
  std::string seen;
  seen += static_cast<char>(pc.read_key().ascii);
  seen += static_cast<char>(pc.read_key().ascii);
  seen += " " + std::to_string(pc.time_of_day_ticks());
  if (auto shared = pc.open_file("SHARED.TXT", FileMode::read, Translation::text)) {
    seen += "\n";
    for (int c = shared->get(); c >= 0; c = shared->get()) seen += static_cast<char>(c);
  }
  write_file(pc, "CHILD.OUT", seen + "\n", Translation::text);
  return 5;
}

inline int parent_program(Pc& pc) {
  const auto result = pc.run_program("child.exe");
  return result ? *result : 99;
}

inline int printing_program(Pc& pc) {
  write_file(pc, "CHILD.OUT",
             pc.options().printer.text() + " " + std::string(zub::printer::paper_name(pc.options().paper)));
  const std::uint8_t band[] = {0x1B, '3', 24, 0x1B, 'K', 2, 0, 0xFF, 0x81, '\r', '\n'};
  pc.printer_write(band);
  return 5;
}

[[noreturn]] inline int failing_program(Pc&) { throw std::runtime_error("it went wrong"); }

inline constexpr std::array<Program, 4> kTestPrograms{{
    {"CHILD.EXE", "Child", child_program},
    {"parent.exe", "Parent", parent_program},
    {"printing.exe", "Printing", printing_program},
    {"failing.exe", "Failing", failing_program},
}};

}  // namespace zub::platform::testing
