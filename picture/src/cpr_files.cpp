// CPR picture files and raw picture files on the DOS file services.
#include <algorithm>
#include <cstdio>
#include <string>

#include "zub/picture/library.h"

namespace zub::picture {

namespace {

// LOAD_FILE takes the file length as a 16-bit count.
constexpr std::uint64_t kLargestFile = 0xFFFF;

}  // namespace

std::vector<std::uint8_t> PictureLibrary::LOAD_FILE(std::string_view file_name) {
  // The messages below are joined with +, which needs a std::string rather than a string_view.
  const std::string name(file_name);
  // 1. Open without text translation; the length is a 16-bit count.
  auto file = pc_.open_file(file_name, platform::FileMode::read, platform::Translation::binary);
  if (!file) fatal("Error: Cannot open picture file " + name, kPictureFileExitStatus);
  const std::uint64_t length = file->size();
  // A length of 65535 still passes and 65536 does not; the check comes before the block is
  // allocated.
  if (length > kLargestFile) {
    fatal("Error: Picture file " + name + " is too large (" + std::to_string(length) + " bytes)",
          kPictureFileExitStatus);
  }
  // 2. A block for the whole file, read with one call.
  std::vector<std::uint8_t> block(static_cast<std::size_t>(length));
  const std::size_t got = file->read(block);
  // 3. Close; the caller owns the block.
  file->close();
  // An empty file passes, since 0 bytes read matches a block of 0, and the caller gets an empty
  // block.
  if (got != block.size()) fatal("Error: Cannot read picture file " + name, kPictureFileExitStatus);
  return block;
}

// Rows are placed through row_offsets_, so that table must be filled first; while it is all zeros,
// every row would land on the first 80 bytes.
std::uint16_t PictureLibrary::UNCOMPRESS(std::span<const std::uint8_t> stream, std::span<std::uint8_t> picture) {
  const cpr::UncompressResult result = cpr::UNCOMPRESS(stream, picture, row_offsets_);
  // An end byte counts as success however early it comes: a stream that ends after 10 picture
  // bytes returns 10 without a message. Bytes decoded before an error stay in the picture.
  if (result.stop == cpr::Stop::illegal_code || result.stop == cpr::Stop::stream_ended) {
    char message[64];
    std::snprintf(message, sizeof message, "UNCOMPRESS: Illegal data format count = %i\n",
                  static_cast<int>(result.count));
    pc_.console_write(message);
  }
  return result.count;
}

// The stream is appended, so bytes already in `out` stay and are not counted in the result. With
// `longest` below 1 no run is tried, and the picture becomes one literal: 3 header bytes + 16000 +
// the end byte = 16004.
std::uint16_t PictureLibrary::COMPRESS(std::span<const std::uint8_t> picture, std::vector<std::uint8_t>& out,
                                       std::int16_t longest) {
  return cpr::COMPRESS(picture, out, longest, row_offsets_);
}

void PictureLibrary::SAVE_PICTURE(std::string_view file_name, std::span<const std::uint8_t> picture) {
  auto file = pc_.open_file(file_name, platform::FileMode::write, platform::Translation::binary);
  if (!file) {
    pc_.console_write("UNABLE TO OPEN " + std::string(file_name) + "\n");
    return;
  }
  std::vector<std::uint8_t> bytes(cpr::kRawHeader.begin(), cpr::kRawHeader.end());
  bytes.resize(cpr::kRawFileBytes, 0);
  // A shorter picture leaves zeros at the end of the file; the 8 spare bytes of a full 16392-byte
  // buffer are left out.
  const std::size_t n = std::min(picture.size(), kPictureBytes);
  std::copy_n(picture.begin(), n, bytes.begin() + static_cast<std::ptrdiff_t>(cpr::kRawHeader.size()));
  if (!file->write(bytes) || !file->close()) {
    pc_.console_write("UNABLE TO OPEN " + std::string(file_name) + "\n");
  }
}

void PictureLibrary::LOAD_PICTURE(std::string_view file_name, std::span<std::uint8_t> picture) {
  auto file = pc_.open_file(file_name, platform::FileMode::read, platform::Translation::binary);
  if (!file) fatal("Error: Cannot open picture file " + std::string(file_name), kPictureFileExitStatus);
  std::array<std::uint8_t, cpr::kRawHeader.size()> header{};
  // This read moves the file position past the 7 header bytes, so the next one starts at the
  // image.
  file->read(header);  // the header's values are not examined
  // 16377 is 7 short of the 16384 image bytes; the 7 left unread, offsets 16377-16383, hold no
  // pixels.
  std::vector<std::uint8_t> image(cpr::kRawImageBytesRead);
  const std::size_t got = file->read(image);
  file->close();
  // After a short read the rest of the picture keeps its old contents.
  const std::size_t n = std::min(got, picture.size());
  std::copy_n(image.begin(), n, picture.begin());
}

void PictureLibrary::load_picture_file(std::string_view file_name, std::span<std::uint8_t> picture) {
  const std::vector<std::uint8_t> block = LOAD_FILE(file_name);
  // The count is dropped, so a damaged stream prints its message and the caller carries on with a
  // partly decoded picture.
  UNCOMPRESS(block, picture);
}

}  // namespace zub::picture
