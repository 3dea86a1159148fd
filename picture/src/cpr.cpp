// The CPR stream decoder and encoder.
#include "zub/picture/cpr.h"

#include <algorithm>

namespace zub::picture::cpr {

namespace {

// Writes picture bytes in stream order: row + 1, and after row 199 the next
// byte column.  Positions past the last pixel byte are dropped.
class StreamWriter {
 public:
  StreamWriter(std::span<std::uint8_t> picture, const RowOffsetTable& rows) : picture_(picture), rows_(rows) {}

  bool full() const { return column_ >= kBytesPerRow; }
  std::uint16_t written() const { return written_; }

  void put(std::uint8_t b) {
    if (full()) return;
    const std::size_t offset = rows_[static_cast<std::size_t>(row_)] + static_cast<std::size_t>(column_);
    if (offset < picture_.size()) picture_[offset] = b;
    ++written_;
    if (++row_ == kRows) {
      row_ = 0;
      ++column_;
    }
  }

 private:
  std::span<std::uint8_t> picture_;
  const RowOffsetTable& rows_;
  int row_ = 0;
  int column_ = 0;
  std::uint16_t written_ = 0;
};

}  // namespace

UncompressResult UNCOMPRESS(std::span<const std::uint8_t> stream, std::span<std::uint8_t> picture,
                            const RowOffsetTable& rows) {
  UncompressResult result;
  StreamWriter out(picture, rows);
  std::size_t at = 0;

  const auto finish = [&](Stop stop) {
    result.stop = stop;
    result.count = out.written();
    result.stream_used = at;
    return result;
  };
  // The next stream byte, or false at the end of the stream.
  const auto next = [&](std::uint32_t& value) {
    if (at >= stream.size()) return false;
    value = stream[at++];
    return true;
  };
  // L data bytes to the next L positions.
  const auto copy_literal = [&](std::uint32_t length) {
    for (std::uint32_t i = 0; i < length; ++i) {
      if (at >= stream.size()) return false;
      out.put(stream[at++]);
    }
    return true;
  };
  // The p pattern bytes n times; the pattern is read from the stream each time.
  const auto write_run = [&](std::uint32_t n, std::uint32_t p) {
    if (stream.size() - at < p) {
      at = stream.size();
      return false;
    }
    const std::span<const std::uint8_t> pattern = stream.subspan(at, p);
    if (p != 0) {
      for (std::uint32_t i = 0; i < n && !out.full(); ++i) {
        for (const std::uint8_t b : pattern) out.put(b);
      }
    }
    at += p;
    return true;
  };

  for (;;) {
    if (at >= stream.size()) return finish(Stop::stream_ended);
    const std::uint8_t code = stream[at];
    result.code = code;
    std::uint32_t lo = 0;
    std::uint32_t hi = 0;
    bool complete = true;
    switch (code & 0xE0) {
      case 0x00:
        return finish(Stop::end_byte);
      case 0x40:
        ++at;
        complete = next(lo);
        if (complete) {
          result.described += lo;
          complete = copy_literal(lo);
        }
        break;
      case 0x60:
        ++at;
        complete = next(lo) && next(hi);
        if (complete) {
          result.described += lo + 256 * hi;
          complete = copy_literal(lo + 256 * hi);
        }
        break;
      case 0xC0:
        lo = code & 0x1Fu;
        ++at;
        result.described += lo;
        complete = copy_literal(lo);
        break;
      case 0x80:
        ++at;
        complete = next(lo);
        if (complete) {
          result.described += lo * (code & 0x0Fu);
          complete = write_run(lo, code & 0x0Fu);
        }
        break;
      case 0xA0:
        ++at;
        complete = next(lo) && next(hi);
        if (complete) {
          result.described += (lo + 256 * hi) * (code & 0x0Fu);
          complete = write_run(lo + 256 * hi, code & 0x0Fu);
        }
        break;
      default:  // 0x20, 0xE0
        return finish(Stop::illegal_code);
    }
    ++result.chunks[code >> 5];
    if (!complete) return finish(Stop::stream_ended);
    if (result.described >= static_cast<std::uint32_t>(kStreamBytes)) return finish(Stop::picture_full);
  }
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
