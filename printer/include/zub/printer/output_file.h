// Writing an output file so that nothing is lost when it fails: the bytes go
// to a new file beside the target, which replaces the target only once it
// is complete and on disk.  A file that was there before stays as it was
// when anything goes wrong.
#pragma once

#include <sys/types.h>

#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>

namespace zub::printer {

// nullopt on success, else a one-line message naming the file and the cause.
// Only a file is replaced: a name that is a device, a named pipe, a folder
// or a symbolic link is refused (replacing it would put a file where the
// device node or the link was), with a message that says what it is.
std::optional<std::string> write_file(const std::filesystem::path& path, std::span<const std::uint8_t> bytes);

// What a path that is not a regular file is, for messages: "a folder", "a
// named pipe", "a device", "a socket", "a symbolic link".
std::string file_kind(mode_t mode);

}  // namespace zub::printer
