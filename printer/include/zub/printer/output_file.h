// Writing an output file so that nothing is lost when it fails: the bytes go
// to a new file beside the target, which replaces the target only once it
// is complete and on disk.  A file that was there before stays as it was
// when anything goes wrong.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>

namespace zub::printer {

// nullopt on success, else a one-line message naming the file and the cause.
std::optional<std::string> write_file(const std::filesystem::path& path, std::span<const std::uint8_t> bytes);

}  // namespace zub::printer
