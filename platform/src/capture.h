// Writing screen captures as PNG files.
#pragma once

#include <filesystem>
#include <string>

#include "zub/platform/screen.h"

namespace zub::platform {

// Writes an 8-bit RGB PNG; on failure returns a message, else empty.
std::string write_png(const std::filesystem::path& path, const RgbImage& image);

}  // namespace zub::platform
