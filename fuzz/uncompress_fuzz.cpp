// libFuzzer target for the CPR stream decoder.
//
// Whatever the stream holds, UNCOMPRESS must stay inside the stream and
// inside the 16000 pixel bytes of the picture (the no-pixel bytes of the
// buffer carry a marker that must survive).  For some inputs the decoded
// picture then goes through the encoder and back, which must give the same
// picture.
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "zub/picture/cpr.h"

namespace {

using zub::picture::kPictureBufferBytes;

constexpr std::uint8_t kMarker = 0xA7;

bool gaps_untouched(const std::vector<std::uint8_t>& p) {
  return std::all_of(p.begin() + 8000, p.begin() + 8192, [](std::uint8_t b) { return b == kMarker; }) &&
         std::all_of(p.begin() + 16192, p.end(), [](std::uint8_t b) { return b == kMarker; });
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  namespace cpr = zub::picture::cpr;
  static const zub::picture::RowOffsetTable rows = zub::picture::make_row_offset_table();

  // An exact-size copy, so that AddressSanitizer sees any read past the end.
  const std::vector<std::uint8_t> stream(data, data + size);
  std::vector<std::uint8_t> picture(kPictureBufferBytes, kMarker);
  const cpr::UncompressResult r = cpr::UNCOMPRESS(stream, picture, rows);
  if (r.count > zub::picture::kStreamBytes || r.stream_used > size || !gaps_untouched(picture)) std::abort();

  // The round trip costs far more than the decoding; it runs for a quarter
  // of the inputs (chosen by their length, so that a run is reproducible).
  if (size % 4 != 0) return 0;
  std::vector<std::uint8_t> encoded;
  const std::uint16_t n = cpr::COMPRESS(picture, encoded, 15, rows);
  if (n != encoded.size() || encoded.empty() || encoded.back() != 0) std::abort();
  std::vector<std::uint8_t> back(kPictureBufferBytes, kMarker);
  const cpr::UncompressResult again = cpr::UNCOMPRESS(encoded, back, rows);
  if (again.count != zub::picture::kStreamBytes || !gaps_untouched(back)) std::abort();
  if (cpr::stream_order(back, rows) != cpr::stream_order(picture, rows)) std::abort();
  return 0;
}
