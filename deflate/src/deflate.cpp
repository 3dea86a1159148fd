#include "zub/deflate/deflate.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <functional>
#include <limits>
#include <optional>
#include <queue>
#include <utility>

namespace zub::deflate {

namespace {

// ---- The format's tables (RFC 1951, 3.2.5 and 3.2.7) -------------------

constexpr int kLiteralLengthCodes = 286;  // 0-255 bytes, 256 end of block, 257-285 lengths
constexpr int kDistanceCodes = 30;
constexpr int kCodeLengthCodes = 19;
constexpr int kEndOfBlock = 256;
constexpr int kMaxCodeBits = 15;
constexpr int kMaxCodeLengthBits = 7;

constexpr std::array<std::uint16_t, 29> kLengthBase = {3,  4,  5,  6,  7,  8,  9,  10, 11,  13,  15,  17,  19,  23, 27,
                                                       31, 35, 43, 51, 59, 67, 83, 99, 115, 131, 163, 195, 227, 258};
constexpr std::array<std::uint8_t, 29> kLengthExtraBits = {0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 2, 2, 2,
                                                           2, 3, 3, 3, 3, 4, 4, 4, 4, 5, 5, 5, 5, 0};
constexpr std::array<std::uint16_t, 30> kDistanceBase = {1,    2,    3,    4,    5,    7,     9,     13,    17,  25,
                                                         33,   49,   65,   97,   129,  193,   257,   385,   513, 769,
                                                         1025, 1537, 2049, 3073, 4097, 6145, 8193, 12289, 16385, 24577};
constexpr std::array<std::uint8_t, 30> kDistanceExtraBits = {0, 0, 0, 0, 1, 1, 2, 2,  3,  3,  4,  4,  5,  5,  6,
                                                             6, 7, 7, 8, 8, 9, 9, 10, 10, 11, 11, 12, 12, 13, 13};
// The order in which a dynamic block's header gives the code lengths of
// the code-length alphabet.
constexpr std::array<std::uint8_t, kCodeLengthCodes> kCodeLengthOrder = {16, 17, 18, 0, 8,  7, 9,  6, 10, 5,
                                                                         11, 4,  12, 3, 13, 2, 14, 1, 15};

// ---- Matching ----------------------------------------------------------

constexpr std::size_t kWindow = 32768;
constexpr std::size_t kMinMatch = 3;
constexpr std::size_t kMaxMatch = 258;
constexpr int kHashBits = 15;
// Candidates looked at for one match, a match long enough to stop looking,
// and a match long enough to take without first looking one byte further.
constexpr int kMaxChain = 128;
constexpr std::size_t kNiceMatch = 128;
constexpr std::size_t kLazyLimit = 32;
// Symbols of one block: its codes fit the statistics of that stretch.
constexpr std::size_t kBlockSymbols = 16384;
// The most a stored block holds.
constexpr std::size_t kStoredMax = 65535;

constexpr std::size_t kNone = std::numeric_limits<std::size_t>::max();

// A byte to copy (distance 0) or a match of `length` bytes `distance` back.
struct Symbol {
  std::uint16_t length_or_byte;
  std::uint16_t distance;
};

struct Match {
  std::size_t length = 0;
  std::size_t distance = 0;
};

int length_code(std::size_t length) {
  return static_cast<int>(std::upper_bound(kLengthBase.begin(), kLengthBase.end(), length) - kLengthBase.begin()) - 1;
}

int distance_code(std::size_t distance) {
  return static_cast<int>(std::upper_bound(kDistanceBase.begin(), kDistanceBase.end(), distance) -
                          kDistanceBase.begin()) -
         1;
}

// Finds earlier occurrences of the three bytes at a position through chains
// of positions with the same hash: the newest in `head_`, each one's older
// one in `previous_` (by position modulo the window; an entry overwritten
// there is older than the window and is never followed).
class MatchFinder {
 public:
  explicit MatchFinder(std::span<const std::uint8_t> data)
      : data_(data), head_(std::size_t{1} << kHashBits, kNone), previous_(kWindow, kNone) {}

  // The position is there to be matched against from now on.
  void insert(std::size_t at) {
    if (data_.size() - at < kMinMatch) return;
    std::size_t& head = head_[hash(at)];
    previous_[at % kWindow] = head;
    head = at;
  }

  // The longest earlier match of the bytes at `at` (length 0: none of at
  // least kMinMatch bytes); the nearest of equally long ones.
  Match longest(std::size_t at) const {
    Match best;
    const std::size_t most = std::min(kMaxMatch, data_.size() - at);
    if (most < kMinMatch) return best;
    std::size_t best_length = kMinMatch - 1;
    int chain = kMaxChain;
    for (std::size_t candidate = head_[hash(at)]; candidate != kNone && at - candidate <= kWindow && chain-- > 0;
         candidate = previous_[candidate % kWindow]) {
      if (data_[candidate + best_length] != data_[at + best_length]) continue;
      std::size_t length = 0;
      while (length < most && data_[candidate + length] == data_[at + length]) ++length;
      if (length > best_length) {
        best_length = length;
        best = {length, at - candidate};
        if (length >= kNiceMatch || length == most) break;
      }
    }
    return best;
  }

 private:
  std::size_t hash(std::size_t at) const {
    const std::uint32_t three = data_[at] | (std::uint32_t{data_[at + 1]} << 8) | (std::uint32_t{data_[at + 2]} << 16);
    return (three * 2654435761u) >> (32 - kHashBits);
  }

  std::span<const std::uint8_t> data_;
  std::vector<std::size_t> head_;
  std::vector<std::size_t> previous_;
};

// ---- Bits and codes ----------------------------------------------------

// Bits into bytes, the first bit into the lowest bit of a byte.
class BitWriter {
 public:
  explicit BitWriter(std::vector<std::uint8_t>& out) : out_(out) {}

  void put(std::uint32_t bits, int count) {
    buffer_ |= std::uint64_t{bits} << filled_;
    filled_ += count;
    while (filled_ >= 8) {
      out_.push_back(static_cast<std::uint8_t>(buffer_));
      buffer_ >>= 8;
      filled_ -= 8;
    }
  }
  // On to the next byte boundary.
  void align() {
    if (filled_ > 0) put(0, 8 - filled_);
  }
  // Whole bytes, after align().
  void bytes(std::span<const std::uint8_t> data) { out_.insert(out_.end(), data.begin(), data.end()); }

 private:
  std::vector<std::uint8_t>& out_;
  std::uint64_t buffer_ = 0;
  int filled_ = 0;
};

// A prefix code: each symbol's length, and its code with the bits reversed,
// as they are written (Huffman codes start with their highest bit).
struct Code {
  std::vector<std::uint8_t> lengths;
  std::vector<std::uint16_t> bits;

  void put(BitWriter& out, int symbol) const { out.put(bits[symbol], lengths[symbol]); }
};

// The canonical codes of the lengths (RFC 1951, 3.2.2).
Code canonical_code(std::vector<std::uint8_t> lengths) {
  std::array<std::uint16_t, kMaxCodeBits + 2> count{};
  for (const std::uint8_t length : lengths) ++count[length];
  count[0] = 0;
  std::array<std::uint16_t, kMaxCodeBits + 2> next{};
  std::uint32_t code = 0;
  for (int bits = 1; bits <= kMaxCodeBits; ++bits) {
    code = (code + count[bits - 1]) << 1;
    next[bits] = static_cast<std::uint16_t>(code);
  }
  Code result{std::move(lengths), {}};
  result.bits.resize(result.lengths.size());
  for (std::size_t symbol = 0; symbol < result.lengths.size(); ++symbol) {
    const int length = result.lengths[symbol];
    if (length == 0) continue;
    std::uint32_t forward = next[length]++;
    std::uint32_t reversed = 0;
    for (int i = 0; i < length; ++i, forward >>= 1) reversed = (reversed << 1) | (forward & 1);
    result.bits[symbol] = static_cast<std::uint16_t>(reversed);
  }
  return result;
}

// Huffman code lengths for the frequencies, none longer than `max_bits`.
// A code gets at least two symbols (a symbol never used is given one where
// fewer are used), as inflaters want a complete code.  When the tree grows
// too deep the frequencies are flattened and the tree is built again: it
// ends at equal frequencies at the latest, whose tree is as shallow as can be.
std::vector<std::uint8_t> code_lengths(std::span<const std::uint32_t> frequencies, int max_bits) {
  std::vector<std::uint64_t> weights(frequencies.begin(), frequencies.end());
  std::size_t used = static_cast<std::size_t>(std::count_if(weights.begin(), weights.end(), [](auto w) { return w > 0; }));
  for (std::size_t s = 0; used < 2 && s < weights.size(); ++s)
    if (weights[s] == 0) {
      weights[s] = 1;
      ++used;
    }
  std::vector<std::uint8_t> lengths(weights.size(), 0);
  while (true) {
    // Nodes: the leaves (symbols) first, then the inner nodes as made.
    struct Node {
      std::size_t left, right;  // kNone for a leaf
    };
    std::vector<Node> nodes(weights.size(), Node{kNone, kNone});
    using Entry = std::pair<std::uint64_t, std::size_t>;  // weight, node
    std::priority_queue<Entry, std::vector<Entry>, std::greater<>> queue;
    for (std::size_t s = 0; s < weights.size(); ++s)
      if (weights[s] > 0) queue.emplace(weights[s], s);
    while (queue.size() > 1) {
      const Entry a = queue.top();
      queue.pop();
      const Entry b = queue.top();
      queue.pop();
      nodes.push_back(Node{a.second, b.second});
      queue.emplace(a.first + b.first, nodes.size() - 1);
    }
    // Depths from the root down.
    int deepest = 0;
    std::vector<std::pair<std::size_t, int>> stack{{queue.top().second, 0}};
    while (!stack.empty()) {
      const auto [node, depth] = stack.back();
      stack.pop_back();
      if (nodes[node].left == kNone) {
        lengths[node] = static_cast<std::uint8_t>(std::min(depth, 255));
        deepest = std::max(deepest, depth);
      } else {
        stack.emplace_back(nodes[node].left, depth + 1);
        stack.emplace_back(nodes[node].right, depth + 1);
      }
    }
    if (deepest <= max_bits) return lengths;
    for (std::uint64_t& w : weights)
      if (w > 0) w = (w >> 1) | 1;
  }
}

// The fixed codes (RFC 1951, 3.2.6).
const Code& fixed_literal_length_code() {
  static const Code code = [] {
    std::vector<std::uint8_t> lengths(288);
    std::fill(lengths.begin(), lengths.begin() + 144, 8);
    std::fill(lengths.begin() + 144, lengths.begin() + 256, 9);
    std::fill(lengths.begin() + 256, lengths.begin() + 280, 7);
    std::fill(lengths.begin() + 280, lengths.end(), 8);
    return canonical_code(std::move(lengths));
  }();
  return code;
}

const Code& fixed_distance_code() {
  static const Code code = canonical_code(std::vector<std::uint8_t>(kDistanceCodes, 5));
  return code;
}

// ---- Blocks ------------------------------------------------------------

struct Frequencies {
  std::array<std::uint32_t, kLiteralLengthCodes> literal_length{};
  std::array<std::uint32_t, kDistanceCodes> distance{};
};

// One symbol of a dynamic block's code-length sequence, with the value of
// its extra bits (16: repeat 3-6, 17: zeros 3-10, 18: zeros 11-138).
struct LengthSymbol {
  std::uint8_t symbol;
  std::uint8_t extra;
};

constexpr int extra_bits_of_length_symbol(int symbol) { return symbol == 16 ? 2 : symbol == 17 ? 3 : symbol == 18 ? 7 : 0; }

std::vector<LengthSymbol> run_lengths(const std::vector<std::uint8_t>& sequence) {
  std::vector<LengthSymbol> out;
  for (std::size_t i = 0; i < sequence.size();) {
    const std::uint8_t length = sequence[i];
    std::size_t run = 1;
    while (i + run < sequence.size() && sequence[i + run] == length) ++run;
    std::size_t left = run;
    if (length == 0) {
      while (left >= 11) {
        const std::size_t take = std::min<std::size_t>(left, 138);
        out.push_back({18, static_cast<std::uint8_t>(take - 11)});
        left -= take;
      }
      if (left >= 3) {
        out.push_back({17, static_cast<std::uint8_t>(left - 3)});
        left = 0;
      }
    } else {
      out.push_back({length, 0});
      --left;
      while (left >= 3) {
        const std::size_t take = std::min<std::size_t>(left, 6);
        out.push_back({16, static_cast<std::uint8_t>(take - 3)});
        left -= take;
      }
    }
    for (; left > 0; --left) out.push_back({length, 0});
    i += run;
  }
  return out;
}

// A block's own codes and the header that describes them.
struct DynamicCodes {
  Code literal_length;
  Code distance;
  Code code_length;
  int literal_length_count;
  int distance_count;
  int code_length_count;
  std::vector<LengthSymbol> lengths;

  std::uint64_t header_bits() const {
    std::uint64_t bits = 5 + 5 + 4 + 3 * static_cast<std::uint64_t>(code_length_count);
    for (const LengthSymbol& s : lengths)
      bits += code_length.lengths[s.symbol] + static_cast<std::uint64_t>(extra_bits_of_length_symbol(s.symbol));
    return bits;
  }

  void write_header(BitWriter& out) const {
    out.put(static_cast<std::uint32_t>(literal_length_count - 257), 5);
    out.put(static_cast<std::uint32_t>(distance_count - 1), 5);
    out.put(static_cast<std::uint32_t>(code_length_count - 4), 4);
    for (int i = 0; i < code_length_count; ++i) out.put(code_length.lengths[kCodeLengthOrder[i]], 3);
    for (const LengthSymbol& s : lengths) {
      code_length.put(out, s.symbol);
      if (const int extra = extra_bits_of_length_symbol(s.symbol); extra > 0) out.put(s.extra, extra);
    }
  }
};

DynamicCodes dynamic_codes(const Frequencies& f) {
  DynamicCodes codes;
  std::vector<std::uint8_t> literal_length = code_lengths(f.literal_length, kMaxCodeBits);
  std::vector<std::uint8_t> distance = code_lengths(f.distance, kMaxCodeBits);
  codes.literal_length_count = kLiteralLengthCodes;
  while (codes.literal_length_count > 257 && literal_length[codes.literal_length_count - 1] == 0)
    --codes.literal_length_count;
  codes.distance_count = kDistanceCodes;
  while (codes.distance_count > 1 && distance[codes.distance_count - 1] == 0) --codes.distance_count;

  std::vector<std::uint8_t> sequence(literal_length.begin(), literal_length.begin() + codes.literal_length_count);
  sequence.insert(sequence.end(), distance.begin(), distance.begin() + codes.distance_count);
  codes.lengths = run_lengths(sequence);
  std::array<std::uint32_t, kCodeLengthCodes> length_frequencies{};
  for (const LengthSymbol& s : codes.lengths) ++length_frequencies[s.symbol];
  codes.code_length = canonical_code(code_lengths(length_frequencies, kMaxCodeLengthBits));
  codes.code_length_count = kCodeLengthCodes;
  while (codes.code_length_count > 4 && codes.code_length.lengths[kCodeLengthOrder[codes.code_length_count - 1]] == 0)
    --codes.code_length_count;

  codes.literal_length = canonical_code(std::move(literal_length));
  codes.distance = canonical_code(std::move(distance));
  return codes;
}

// The bits of the symbols in the codes (with the end of block).
std::uint64_t data_bits(const Frequencies& f, const Code& literal_length, const Code& distance) {
  std::uint64_t bits = 0;
  for (int s = 0; s < kLiteralLengthCodes; ++s) {
    std::uint64_t each = literal_length.lengths[s];
    if (s > kEndOfBlock) each += kLengthExtraBits[s - 257];
    bits += f.literal_length[s] * each;
  }
  for (int s = 0; s < kDistanceCodes; ++s)
    bits += f.distance[s] * (static_cast<std::uint64_t>(distance.lengths[s]) + kDistanceExtraBits[s]);
  return bits;
}

void write_symbols(BitWriter& out, std::span<const Symbol> symbols, const Code& literal_length, const Code& distance) {
  for (const Symbol& s : symbols) {
    if (s.distance == 0) {
      literal_length.put(out, s.length_or_byte);
      continue;
    }
    const int l = length_code(s.length_or_byte);
    literal_length.put(out, 257 + l);
    if (kLengthExtraBits[l] > 0) out.put(s.length_or_byte - kLengthBase[l], kLengthExtraBits[l]);
    const int d = distance_code(s.distance);
    distance.put(out, d);
    if (kDistanceExtraBits[d] > 0) out.put(s.distance - kDistanceBase[d], kDistanceExtraBits[d]);
  }
  literal_length.put(out, kEndOfBlock);
}

void write_stored(BitWriter& out, std::span<const std::uint8_t> raw, bool final) {
  do {
    const std::size_t take = std::min(raw.size(), kStoredMax);
    out.put(final && take == raw.size() ? 1 : 0, 1);
    out.put(0, 2);
    out.align();
    out.put(static_cast<std::uint32_t>(take), 16);
    out.put(static_cast<std::uint32_t>(~take & 0xFFFF), 16);
    out.bytes(raw.first(take));
    raw = raw.subspan(take);
  } while (!raw.empty());
}

// One block of symbols standing for the bytes `raw`, in whichever form is
// shortest.
void write_block(BitWriter& out, std::span<const Symbol> symbols, std::span<const std::uint8_t> raw, bool final) {
  Frequencies f;
  for (const Symbol& s : symbols) {
    if (s.distance == 0) {
      ++f.literal_length[s.length_or_byte];
    } else {
      ++f.literal_length[257 + length_code(s.length_or_byte)];
      ++f.distance[distance_code(s.distance)];
    }
  }
  f.literal_length[kEndOfBlock] = 1;

  const DynamicCodes dynamic = dynamic_codes(f);
  const std::uint64_t dynamic_bits = 3 + dynamic.header_bits() + data_bits(f, dynamic.literal_length, dynamic.distance);
  const std::uint64_t fixed_bits = 3 + data_bits(f, fixed_literal_length_code(), fixed_distance_code());
  const std::uint64_t stored_blocks = std::max<std::uint64_t>(1, (raw.size() + kStoredMax - 1) / kStoredMax);
  const std::uint64_t stored_bits = stored_blocks * (3 + 7 + 32) + 8 * static_cast<std::uint64_t>(raw.size());

  if (stored_bits < std::min(dynamic_bits, fixed_bits)) {
    write_stored(out, raw, final);
  } else if (fixed_bits <= dynamic_bits) {
    out.put(final ? 1 : 0, 1);
    out.put(1, 2);
    write_symbols(out, symbols, fixed_literal_length_code(), fixed_distance_code());
  } else {
    out.put(final ? 1 : 0, 1);
    out.put(2, 2);
    dynamic.write_header(out);
    write_symbols(out, symbols, dynamic.literal_length, dynamic.distance);
  }
}

}  // namespace

std::vector<std::uint8_t> deflate(std::span<const std::uint8_t> bytes) {
  std::vector<std::uint8_t> out;
  out.reserve(bytes.size() / 4 + 64);
  BitWriter writer(out);
  MatchFinder finder(bytes);
  std::vector<Symbol> symbols;
  symbols.reserve(kBlockSymbols);
  std::size_t block_start = 0;

  const auto literal = [&](std::size_t at) { symbols.push_back({bytes[at], 0}); };
  std::size_t at = 0;
  // A match found for `at` while looking one byte past the one before.
  std::optional<Match> ahead;
  while (at < bytes.size()) {
    const Match match = ahead ? *ahead : finder.longest(at);
    ahead.reset();
    finder.insert(at);
    if (match.length < kMinMatch) {
      literal(at);
      ++at;
    } else if (const Match next = match.length < kLazyLimit && at + 1 < bytes.size() ? finder.longest(at + 1) : Match{};
               next.length > match.length) {
      // A longer match starts one byte on: this byte goes alone.
      literal(at);
      ++at;
      ahead = next;
    } else {
      symbols.push_back({static_cast<std::uint16_t>(match.length), static_cast<std::uint16_t>(match.distance)});
      for (std::size_t k = 1; k < match.length; ++k) finder.insert(at + k);
      at += match.length;
    }
    if (symbols.size() >= kBlockSymbols && !ahead) {
      write_block(writer, symbols, bytes.subspan(block_start, at - block_start), false);
      symbols.clear();
      block_start = at;
    }
  }
  write_block(writer, symbols, bytes.subspan(block_start), true);
  writer.align();
  return out;
}

std::uint32_t adler32(std::span<const std::uint8_t> bytes, std::uint32_t adler) {
  constexpr std::uint32_t kModulus = 65521;
  // The most bytes whose sums cannot overflow 32 bits before the modulus.
  constexpr std::size_t kMostBeforeModulus = 5552;
  std::uint32_t a = adler & 0xFFFF;
  std::uint32_t b = adler >> 16;
  while (!bytes.empty()) {
    const std::size_t take = std::min(bytes.size(), kMostBeforeModulus);
    for (const std::uint8_t byte : bytes.first(take)) {
      a += byte;
      b += a;
    }
    a %= kModulus;
    b %= kModulus;
    bytes = bytes.subspan(take);
  }
  return (b << 16) | a;
}

std::vector<std::uint8_t> zlib_compress(std::span<const std::uint8_t> bytes) {
  // Deflate with a 32 KB window (CMF 78h); the check bits make the header a
  // multiple of 31.
  std::vector<std::uint8_t> out{0x78, 0x9C};
  const std::vector<std::uint8_t> stream = deflate(bytes);
  out.insert(out.end(), stream.begin(), stream.end());
  const std::uint32_t check = adler32(bytes);
  for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<std::uint8_t>(check >> shift));
  return out;
}

}  // namespace zub::deflate
