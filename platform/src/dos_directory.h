// The DOS current directory of the virtual PC: files found by their DOS
// names without regard to case, program files by the names DOS starts them
// by, and files opened, created and deleted there.  (DosFile, the handle,
// is in dos_file.h.)
#pragma once

#include <filesystem>
#include <optional>
#include <string_view>

#include "zub/platform/dos_file.h"

namespace zub::platform {

class DosDirectory {
 public:
  explicit DosDirectory(std::filesystem::path path) : path_(std::move(path)) {}
  const std::filesystem::path& path() const { return path_; }

  // The file of that DOS name: an exact match first, else the first of the
  // names that match without regard to case.  Names with a path are none.
  std::optional<std::filesystem::path> find(std::string_view dos_name) const;
  // The executable program file of a DOS name: "gapz.exe" also finds an
  // executable "gapz".
  std::optional<std::filesystem::path> find_program(std::string_view dos_name) const;

  // Opens a file for reading (also a program file by its DOS name), or
  // creates one for writing (a new file gets the lower-case name and the
  // ordinary mode, 0666 less the umask; an existing one keeps its own name
  // and mode and is replaced when the new one is closed, when every other
  // case variant of the name goes too).
  std::optional<DosFile> open(std::string_view dos_name, FileMode mode, Translation translation) const;
  // Deletes the file of that DOS name: every case variant of it, as DOS
  // knows one file by that name.  False when there was none, or one of them
  // could not be deleted.
  bool remove(std::string_view dos_name) const;
  bool exists(std::string_view dos_name) const;

 private:
  std::filesystem::path path_;
};

// Removes the files beside `kept` whose names differ from its name only in
// case: a file just written under a DOS name is then the only one of that
// name, so the next program that opens the name finds what was written.
void remove_other_case_variants(const std::filesystem::path& kept);

}  // namespace zub::platform
