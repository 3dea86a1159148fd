// Reading a small file that a person names (a key script, the settings
// file) so that it can never hold the program up: it is opened without
// waiting, only a file or a device is read (a named pipe, whose writer may
// never come, is refused, and so are a folder and a socket), and no more than
// the limit and one byte is read, so an endless device (/dev/zero) is not
// read to its end.
#pragma once

#include <cstddef>
#include <filesystem>
#include <string>

namespace zub::platform {

struct SmallFile {
  // What was read: at most limit + 1 bytes, so that more than the limit
  // shows as a text longer than it.
  std::string text;
  // Why it could not be read, as the system says it ("No such file or
  // directory", "Is a directory") or for what it is ("Is a named pipe, not a
  // file", "Is a link to /nowhere, which does not exist"); empty when read.
  std::string error;
  // Nothing at all has that name (no file, no link).
  bool missing = false;
};

SmallFile read_small_file(const std::filesystem::path& path, std::size_t limit);

}  // namespace zub::platform
