// PNG files: the bytes of encode() and decode() written and read whole.
#include <cerrno>
#include <cstring>
#include <fstream>
#include <iterator>

#include "zub/png/png.h"

namespace zub::png {

std::string write_file(const std::filesystem::path& path, const Image& image) {
  std::vector<std::uint8_t> bytes;
  // Encoding comes before the file is opened, since opening truncates it: an image that encode()
  // refuses leaves an existing file as it was.
  if (const std::string error = encode(image, bytes); !error.empty()) return "cannot write " + path.string() + ": " + error;
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  // Closing flushes what is still buffered, so the one check after it covers a failed open, write
  // or flush.
  out.close();
  if (!out) return "cannot write " + path.string() + ": " + std::strerror(errno);
  return {};
}

std::string read_file(const std::filesystem::path& path, Image& image) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return "cannot open " + path.string() + ": " + std::strerror(errno);
  // The extra parentheses keep this from being parsed as a function declaration.
  const std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (in.bad()) return "cannot read " + path.string() + ": " + std::strerror(errno);
  // The message from decode() follows "is", so it has to read as the end of that sentence.
  if (const std::string error = decode(bytes, image); !error.empty()) return path.string() + " is " + error;
  return {};
}

}  // namespace zub::png
