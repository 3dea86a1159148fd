// The CPR picture stream: decoder, encoder and the raw picture file header.
//
// A stream describes the 16000 pixel bytes of one picture column by column:
// stream position k is row k mod 200 of byte column k / 200.  Each chunk
// starts with a code byte whose top three bits give its kind:
//   000 end of picture     010 literal, 8-bit count    011 literal, 16-bit count
//   100 run, 8-bit count   101 run, 16-bit count       110 literal, count in bits 4-0
//   001, 111: not a valid code.
// A run's code byte holds the pattern length p in bits 3-0; the p pattern
// bytes follow the count once and are repeated n times.
//
// These functions need no machine: the picture library wraps them with its
// messages, and the developer tools and the fuzz target call them directly.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "zub/picture/picture_buffer.h"

namespace zub::picture::cpr {

// Why a decoding stopped.
enum class Stop {
  end_byte,       // a code byte with top bits 000
  picture_full,   // a chunk brought the picture to 16000 bytes or more
  illegal_code,   // top bits 001 or 111
  stream_ended,   // the stream ran out before an end byte or a full picture
};

struct UncompressResult {
  std::uint16_t count = 0;       // picture bytes produced (never more than 16000)
  Stop stop = Stop::end_byte;
  std::uint32_t described = 0;   // picture bytes the chunks read so far describe
  std::size_t stream_used = 0;   // stream bytes consumed (the end byte is not)
  std::uint8_t code = 0;         // the code byte at which decoding stopped
  // Chunks read, by kind (index = code >> 5).
  std::array<std::uint32_t, 8> chunks{};
};

// UNCOMPRESS: decodes the stream into the picture through the given row
// table.  Nothing is read past the end of `stream`, and no byte after stream
// position 15999 (or outside `picture`) is written: a chunk that runs past
// the end of the picture is cut there.
UncompressResult UNCOMPRESS(std::span<const std::uint8_t> stream, std::span<std::uint8_t> picture,
                            const RowOffsetTable& rows);

// COUNT_REPEATS: how often the p bytes at stream position (row, column)
// occur in a row: n >= 2, 0 for none, -1 when no run of p bytes can start
// here, -2 for p > 15.  `stream_bytes` holds the picture in stream order.
int COUNT_REPEATS(std::span<const std::uint8_t, kStreamBytes> stream_bytes, int row, int column, int p);

// COMPRESS: appends the stream of the picture to `out` and returns the
// number of bytes written, end byte included.  Patterns of up to
// `longest` bytes (at most 15) are tried.
std::uint16_t COMPRESS(std::span<const std::uint8_t> picture, std::vector<std::uint8_t>& out, int longest,
                       const RowOffsetTable& rows);

// The picture's 16000 pixel bytes in stream order (bytes outside `picture` read as 0).
std::array<std::uint8_t, kStreamBytes> stream_order(std::span<const std::uint8_t> picture,
                                                    const RowOffsetTable& rows);

// Raw picture file: this 7-byte header, then the 16384 bytes of a picture buffer.
inline constexpr std::array<std::uint8_t, 7> kRawHeader{0xFD, 0x00, 0xB8, 0x00, 0x00, 0x00, 0x40};
inline constexpr std::size_t kRawFileBytes = kRawHeader.size() + kPictureBytes;
// LOAD_PICTURE reads this many image bytes after the header.
inline constexpr std::size_t kRawImageBytesRead = 16377;

}  // namespace zub::picture::cpr
