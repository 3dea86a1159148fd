// The DOS current directory of the virtual PC: files found by their DOS
// names without regard to case, and files opened, created and deleted there.
// One more folder is looked in, never written: a read-only folder of the
// game's installed files (a file is read from the current directory first,
// then from there, so a file put into the current directory takes the place
// of an installed one).  (DosFile, the handle, is in dos_file.h.)
#pragma once

#include <filesystem>
#include <optional>
#include <string_view>
#include <system_error>

#include "zub/platform/dos_file.h"

namespace zub::platform {

class DosDirectory {
 public:
  // `read_only` may be empty: no such folder.
  explicit DosDirectory(std::filesystem::path path, std::filesystem::path read_only = {})
      : path_(std::move(path)), read_only_(std::move(read_only)) {}
  const std::filesystem::path& path() const { return path_; }

  // The file of that DOS name in the current directory: an exact match
  // first, else the first of the names that match without regard to case.
  // Names with a path are none.
  std::optional<std::filesystem::path> find(std::string_view dos_name) const;
  // The same, and where the current directory has none, the file of the
  // read-only folder.
  std::optional<std::filesystem::path> find_readable(std::string_view dos_name) const;
  // Opens a file for reading (from the current directory, else the
  // read-only folder), or
  // creates one for writing (a new file gets the lower-case name and is
  // the user's alone, 0600, since the files of the game folder hold the
  // children's names; an existing one keeps its own name
  // and mode and is replaced when the new one is closed, when every other
  // case variant of the name goes too).
  std::optional<DosFile> open(std::string_view dos_name, FileMode mode, Translation translation) const;
  // Deletes the file of that DOS name: every case variant of it, as DOS
  // knows one file by that name.  False when there was none, or one of them
  // could not be deleted; then `stayed` is why one is still there, and it is
  // empty when none is left.
  bool remove(std::string_view dos_name, std::error_code& stayed) const;
  // A file of that name can be read.
  bool exists(std::string_view dos_name) const;

 private:
  std::filesystem::path path_;
  std::filesystem::path read_only_;
};

// Removes the files beside `kept` whose names differ from its name only in
// case: a file just written under a DOS name is then the only one of that
// name, so the next program that opens the name finds what was written.
void remove_other_case_variants(const std::filesystem::path& kept);

}  // namespace zub::platform
