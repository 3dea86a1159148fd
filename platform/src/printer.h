// The printer device (PRN): bytes go to it unchanged, as a program writes
// them.  Its destination is a file (ZUB_PRINTER), opened at the first byte
// and appended to.
#pragma once

#include <cstdint>
#include <filesystem>
#include <span>
#include <string>

#include "posix_file.h"

namespace zub::platform {

class Printer {
 public:
  Printer(std::string program_name, std::filesystem::path file)
      : program_name_(std::move(program_name)), file_path_(std::move(file)) {}

  const std::filesystem::path& file() const { return file_path_; }
  // Writes the bytes; false, said on standard error, when they did not all
  // reach the destination.
  bool write(std::span<const std::uint8_t> bytes);
  // The program ends: the destination is closed; false, said on standard
  // error, when that failed.
  bool close();

 private:
  bool fail(const std::string& what, int error);

  std::string program_name_;
  std::filesystem::path file_path_;
  UniqueFd file_;
};

}  // namespace zub::platform
