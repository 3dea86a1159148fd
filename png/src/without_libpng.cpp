// A build without libpng (the web build): PNG files are written by our own
// encoder (write_png.cpp), for the screen captures.  Nothing in such a build
// reads PNG files: its pictures were made into picture files beforehand.
#include "packed.h"

namespace zub::png {

namespace {

constexpr const char* kNoReader = "not readable: this build has no PNG reader (libpng)";

}  // namespace

std::string encode(const Image& image, std::vector<std::uint8_t>& out) {
  PackedImage packed;
  if (std::string error = pack(image, packed); !error.empty()) return error;
  out = write_png(packed);
  return {};
}

std::string decode(std::span<const std::uint8_t>, Image&) { return kNoReader; }

std::string decode_packed_rows(std::span<const std::uint8_t>, int, int, std::span<const std::span<std::uint8_t>>) {
  return kNoReader;
}

}  // namespace zub::png
