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
  // creates one for writing (a new file gets the lower-case name; an
  // existing one keeps its own and is replaced when the new one is closed).
  std::optional<DosFile> open(std::string_view dos_name, FileMode mode, Translation translation) const;
  bool remove(std::string_view dos_name) const;
  bool exists(std::string_view dos_name) const;

 private:
  std::filesystem::path path_;
};

}  // namespace zub::platform
