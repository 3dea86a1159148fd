// The CPR stream decoder and encoder.
#include "zub/picture/cpr.h"

#include <algorithm>
#include <cstring>
#include <utility>

#include "zub/platform/bit_cast.h"

namespace zub::picture::cpr {

namespace {

// ---- UNCOMPRESS, step 1: the chunks into the picture bytes in stream order ----

// Fills `to` with the pattern over and over.  The first copy comes from the
// pattern; each further copy doubles what is written by copying it forward
// (`filled` stays a whole number of patterns, so the period is kept), so a
// long run costs a few block copies.
void repeat_pattern(std::span<std::uint8_t> to, std::span<const std::uint8_t> pattern) {
  if (to.empty() || pattern.empty()) return;
  if (pattern.size() == 1) {
    std::memset(to.data(), pattern[0], to.size());
    return;
  }
  std::size_t filled = std::min(pattern.size(), to.size());
  std::memcpy(to.data(), pattern.data(), filled);
  while (filled < to.size()) {
    const std::size_t more = std::min(filled, to.size() - filled);
    std::memcpy(to.data() + filled, to.data(), more);
    filled += more;
  }
}

// Reads chunks from the stream and writes the picture bytes they describe,
// in stream order, to a 16000-byte area, until an end byte, an invalid code,
// a chunk that brings the described total to 16000 or more, or the end of
// the stream.
//
// Most chunks are short and lie well inside the stream and the area: a
// literal of up to kBlock bytes is copied as one block of kBlock bytes, a run
// of one byte up to kBlock long is filled as one such block.  The block may
// write past the chunk (later chunks write over those bytes, and no byte past
// the count produced is ever used), never past the area, and reads nothing
// past the stream.  Every other chunk takes the careful way, which cuts it at
// the edges: bytes past position 15999 are dropped, and a chunk that the
// stream ends inside is decoded as far as its bytes go (nothing of a run
// whose pattern is incomplete).
class ChunkDecoder {
 public:
  ChunkDecoder(std::span<const std::uint8_t> stream, std::span<std::uint8_t, kStreamBytes> out)
      : stream_(stream), out_(out) {}

  // result.count is the number of bytes written to the area.
  UncompressResult decode() {
    for (;;) {
      if (at_ >= stream_.size()) return finish(Stop::stream_ended);
      const std::uint8_t code = stream_[at_];
      result_.code = code;
      // The kinds in the order of how often pictures use them.
      const unsigned kind = code >> 5;
      bool complete = false;
      if (kind == 6) {  // 110: literal, count in the code byte
        complete = literal(1, code & 0x1Fu);
      } else if (kind == 4) {  // 100: run, 8-bit count
        complete = header_present(2) && run(2, stream_[at_ + 1], code & 0x0Fu);
      } else if (kind == 2) {  // 010: literal, 8-bit count
        complete = header_present(2) && literal(2, stream_[at_ + 1]);
      } else if (kind == 5) {  // 101: run, 16-bit count
        complete = header_present(3) && run(3, stream_[at_ + 1] + 256u * stream_[at_ + 2], code & 0x0Fu);
      } else if (kind == 3) {  // 011: literal, 16-bit count
        complete = header_present(3) && literal(3, stream_[at_ + 1] + 256u * stream_[at_ + 2]);
      } else if (kind == 0) {  // 000: end of picture
        return finish(Stop::end_byte);
      } else {  // 001, 111: not a valid code
        return finish(Stop::illegal_code);
      }
      ++result_.chunks[kind];
      if (!complete) return finish(Stop::stream_ended);
      if (result_.described >= static_cast<std::uint32_t>(kStreamBytes)) return finish(Stop::picture_full);
    }
  }

 private:
  static constexpr std::size_t kBlock = 32;

  UncompressResult finish(Stop stop) {
    result_.stop = stop;
    result_.count = static_cast<std::uint16_t>(written_);
    result_.stream_used = at_;
    return result_;
  }

  // Whether the code byte and its count bytes are all in the stream; if not,
  // the stream is used up.
  bool header_present(std::size_t header) {
    if (stream_.size() - at_ >= header) return true;
    at_ = stream_.size();
    return false;
  }

  // A literal of `length` data bytes after a header of `header` bytes.
  bool literal(std::size_t header, std::size_t length) {
    at_ += header;
    result_.described += static_cast<std::uint32_t>(length);
    const std::uint8_t* const from = stream_.data() + at_;
    std::uint8_t* const to = out_.data() + written_;
    const std::size_t left = stream_.size() - at_;
    const std::size_t room = out_.size() - written_;
    if (length <= kBlock && left >= kBlock && room >= kBlock) {
      std::memcpy(to, from, kBlock);
      written_ += length;
      at_ += length;
      return true;
    }
    // As many bytes as the stream holds and the area takes.
    const std::size_t present = std::min(length, left);
    const std::size_t kept = std::min(present, room);
    std::memcpy(to, from, kept);
    written_ += kept;
    at_ += present;
    return present == length;
  }

  // A run: the p pattern bytes after a header of `header` bytes, n times.
  bool run(std::size_t header, std::size_t n, std::size_t p) {
    at_ += header;
    result_.described += static_cast<std::uint32_t>(n * p);
    if (stream_.size() - at_ < p) {  // the pattern is cut off
      at_ = stream_.size();
      return false;
    }
    const std::span<const std::uint8_t> pattern = stream_.subspan(at_, p);
    at_ += p;
    std::uint8_t* const to = out_.data() + written_;
    const std::size_t room = out_.size() - written_;
    const std::size_t length = std::min(n * p, room);
    written_ += length;
    if (p == 1 && length <= kBlock && room >= kBlock) {
      std::memset(to, pattern[0], kBlock);
      return true;
    }
    repeat_pattern(std::span(to, length), pattern);
    return true;
  }

  std::span<const std::uint8_t> stream_;
  std::span<std::uint8_t, kStreamBytes> out_;
  std::size_t at_ = 0;       // stream position
  std::size_t written_ = 0;  // picture bytes in the area
  UncompressResult result_;
};

// ---- UNCOMPRESS, step 2: the stream-order bytes into the picture --------------

// Sixteen bytes handled as one value (the vector extension of GCC and clang,
// which every target maps to its own byte shuffles).
using Lanes = std::uint8_t __attribute__((vector_size(16)));
using Words = std::uint64_t __attribute__((vector_size(16)));

// The units of `Unit` bytes of the low halves (or the high halves) of a and b,
// taken in turn: a0 b0 a1 b1 ...  Result unit u is unit u / 2 of the half, of
// a for even u and of b for odd u; the indices count through a, then b.
template <std::size_t Unit, bool High, std::size_t... I>
Lanes interleave(Lanes a, Lanes b, std::index_sequence<I...>) {
  constexpr auto from = [](std::size_t i) {
    const std::size_t unit = i / Unit;
    return static_cast<int>((unit / 2 + (High ? 8 / Unit : 0)) * Unit + i % Unit + unit % 2 * 16);
  };
  return __builtin_shufflevector(a, b, from(I)...);
}
template <std::size_t Unit, bool High>
Lanes interleave(Lanes a, Lanes b) {
  return interleave<Unit, High>(a, b, std::make_index_sequence<16>());
}

// True when the picture is a whole picture buffer in the CGA layout: no two
// rows share a byte and all lie inside `picture`, so the bytes may be stored
// in any order.
bool whole_cga_picture(std::span<const std::uint8_t> picture, const RowOffsetTable& rows) {
  static constexpr RowOffsetTable kCgaRows = make_row_offset_table();
  return picture.size() >= kPictureBytes && rows == kCgaRows;
}

// Stores whole groups of eight byte columns, in blocks of 8 columns by 8
// rows: the block's eight column pieces (8 bytes each, one after the other in
// the stream) are interleaved in three steps, by bytes, pairs and fours, into
// its eight row pieces.  Returns the number of stream positions stored.
std::size_t place_column_blocks(std::span<const std::uint8_t> bytes, std::span<std::uint8_t> picture,
                                const RowOffsetTable& rows) {
  const auto column_piece = [&](std::size_t column, std::size_t row) {
    std::uint64_t piece;
    std::memcpy(&piece, &bytes[column * kRows + row], 8);
    return zub::bit_cast<Lanes>(Words{piece, 0});
  };
  const auto store_rows = [&](std::size_t row, std::size_t column, Lanes two_rows) {
    const Words pieces = zub::bit_cast<Words>(two_rows);
    const std::uint64_t first = pieces[0];
    const std::uint64_t second = pieces[1];
    std::memcpy(&picture[rows[row] + column], &first, 8);
    std::memcpy(&picture[rows[row + 1] + column], &second, 8);
  };
  const std::size_t columns = bytes.size() / kRows / 8 * 8;
  for (std::size_t c = 0; c < columns; c += 8) {
    for (std::size_t r = 0; r < kRows; r += 8) {
      // Rows r ... r + 7 of columns c + 2k and c + 2k + 1, by pairs.
      const Lanes pairs0 = interleave<1, false>(column_piece(c, r), column_piece(c + 1, r));
      const Lanes pairs1 = interleave<1, false>(column_piece(c + 2, r), column_piece(c + 3, r));
      const Lanes pairs2 = interleave<1, false>(column_piece(c + 4, r), column_piece(c + 5, r));
      const Lanes pairs3 = interleave<1, false>(column_piece(c + 6, r), column_piece(c + 7, r));
      // Rows r ... r + 3 (top) and r + 4 ... r + 7 (bottom) of columns c ... c + 3 (left) and c + 4 ... c + 7.
      const Lanes top_left = interleave<2, false>(pairs0, pairs1);
      const Lanes bottom_left = interleave<2, true>(pairs0, pairs1);
      const Lanes top_right = interleave<2, false>(pairs2, pairs3);
      const Lanes bottom_right = interleave<2, true>(pairs2, pairs3);
      // Two whole rows of eight bytes each.
      store_rows(r, c, interleave<4, false>(top_left, top_right));
      store_rows(r + 2, c, interleave<4, true>(top_left, top_right));
      store_rows(r + 4, c, interleave<4, false>(bottom_left, bottom_right));
      store_rows(r + 6, c, interleave<4, true>(bottom_left, bottom_right));
    }
  }
  return columns * kRows;
}

// Stores the first bytes.size() stream positions into the picture through the
// row table.  Positions outside `picture` are dropped.
void place_in_picture(std::span<const std::uint8_t> bytes, std::span<std::uint8_t> picture,
                      const RowOffsetTable& rows) {
  std::size_t k = whole_cga_picture(picture, rows) ? place_column_blocks(bytes, picture, rows) : 0;
  // The rest (or, for another row table or a shorter span, everything) byte
  // by byte in stream order, the order in which the stream describes them.
  for (; k < bytes.size(); ++k) {
    const std::size_t offset = rows[k % kRows] + k / kRows;
    if (offset < picture.size()) picture[offset] = bytes[k];
  }
}

}  // namespace

// Decodes the whole stream first into the picture's bytes in stream order (a
// 16000-byte area that stays in the first-level cache, where runs and
// literals are block copies), then stores them through the row table.
UncompressResult UNCOMPRESS(std::span<const std::uint8_t> stream, std::span<std::uint8_t> picture,
                            const RowOffsetTable& rows) {
  std::array<std::uint8_t, kStreamBytes> bytes;  // only the first result.count bytes are set and read
  const UncompressResult result = ChunkDecoder(stream, bytes).decode();
  place_in_picture(std::span(bytes).first(result.count), picture, rows);
  return result;
}

std::array<std::uint8_t, kStreamBytes> stream_order(std::span<const std::uint8_t> picture,
                                                    const RowOffsetTable& rows) {
  std::array<std::uint8_t, kStreamBytes> bytes{};
  for (int k = 0; k < kStreamBytes; ++k) {
    const std::size_t offset =
        rows[static_cast<std::size_t>(k % kRows)] + static_cast<std::size_t>(k / kRows);
    bytes[static_cast<std::size_t>(k)] = offset < picture.size() ? picture[offset] : 0;
  }
  return bytes;
}

int COUNT_REPEATS(std::span<const std::uint8_t, kStreamBytes> stream_bytes, int row, int column, int p) {
  if (p > 15) return -2;
  const int k = column * kRows + row;
  if (k < 0 || p < 1 || k + 2 * p >= kStreamBytes) return -1;
  int count = 0;
  int b = k + p;  // window B; window A is k ... k + p - 1
  for (;;) {
    for (int j = 0; j < p; ++j) {
      if (stream_bytes[static_cast<std::size_t>(b + j)] != stream_bytes[static_cast<std::size_t>(k + j)]) {
        return count == 0 ? 0 : count + 1;
      }
    }
    ++count;
    b += p;
    if (b + p - 1 > kStreamBytes - 1) return count + 1;
  }
}

std::uint16_t COMPRESS(std::span<const std::uint8_t> picture, std::vector<std::uint8_t>& out, int longest,
                       const RowOffsetTable& rows) {
  const auto bytes = stream_order(picture, rows);
  const std::size_t start_size = out.size();
  longest = std::min(longest, 15);
  const auto emit = [&](int value) { out.push_back(static_cast<std::uint8_t>(value)); };
  const auto emit_bytes = [&](int from, int length) {
    out.insert(out.end(), bytes.begin() + from, bytes.begin() + from + length);
  };

  int k = 0;        // current position
  int literal = 0;  // start of the pending literal
  while (k < kStreamBytes) {
    // Best run at k: the most bytes covered; on a tie the shorter pattern.
    int best_n = 0;
    int best_p = 0;
    for (int p = 1; p <= longest; ++p) {
      const int n = COUNT_REPEATS(bytes, k % kRows, k / kRows, p);
      if (n == -1) break;
      if (n * p > best_n * best_p) {
        best_n = n;
        best_p = p;
      }
    }
    if (best_n * best_p < 5) {
      ++k;  // the byte joins the pending literal
      continue;
    }
    if (literal < k) {
      const int length = k - literal;
      if (length <= 31) {
        emit(0xC0 + length);
      } else if (length <= 255) {
        emit(0x40);
        emit(length);
      } else {
        emit(0x60);
        emit(length % 256);
        emit(length / 256);
      }
      emit_bytes(literal, length);
    }
    if (best_n <= 255) {
      emit(0x80 + best_p);
      emit(best_n);
    } else {
      emit(0xA0 + best_p);
      emit(best_n % 256);
      emit(best_n / 256);
    }
    emit_bytes(k, best_p);
    k += best_n * best_p;
    literal = k;
  }
  if (literal < kStreamBytes) {
    // The final literal always has a long header.
    const int length = kStreamBytes - literal;
    if (length <= 255) {
      emit(0x40);
      emit(length);
    } else {
      emit(0x60);
      emit(length % 256);
      emit(length / 256);
    }
    emit_bytes(literal, length);
  }
  emit(0x00);
  return static_cast<std::uint16_t>(out.size() - start_size);
}

}  // namespace zub::picture::cpr
