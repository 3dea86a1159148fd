// The CPR stream format, both ways: the decoder on hand-made streams, the
// encoder's choice of chunks, round trips, and damaged streams.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <numeric>
#include <string>
#include <random>
#include <vector>

#include "zub/picture/cpr.h"

namespace zub::picture::cpr {
namespace {

using Bytes = std::vector<std::uint8_t>;
const RowOffsetTable kRows = make_row_offset_table();

// A picture buffer whose no-pixel bytes hold a marker, so that a write
// outside the 16000 pixel bytes shows.
Bytes marked_picture(std::uint8_t fill = 0x5A) {
  Bytes p(kPictureBufferBytes, fill);
  std::fill(p.begin() + 8000, p.begin() + 8192, 0xA7);
  std::fill(p.begin() + 16192, p.end(), 0xA7);
  return p;
}

bool gaps_untouched(const Bytes& p) {
  return std::all_of(p.begin() + 8000, p.begin() + 8192, [](std::uint8_t b) { return b == 0xA7; }) &&
         std::all_of(p.begin() + 16192, p.end(), [](std::uint8_t b) { return b == 0xA7; });
}

// A picture given as its bytes in stream order (position k: row k mod 200,
// byte column k / 200).
Bytes picture_of(const std::function<std::uint8_t(int)>& byte_at) {
  Bytes p = marked_picture();
  for (int k = 0; k < kStreamBytes; ++k) {
    const int row = k % 200;
    const int column = k / 200;
    const int offset = (row / 2) * 80 + (row % 2) * 8192 + column;
    p[static_cast<std::size_t>(offset)] = byte_at(k);
  }
  return p;
}

Bytes encode(const Bytes& picture, int longest = 15) {
  Bytes out;
  const std::uint16_t n = COMPRESS(picture, out, longest, kRows);
  EXPECT_EQ(n, out.size());
  return out;
}

Bytes concat(std::initializer_list<Bytes> parts) {
  Bytes all;
  for (const Bytes& part : parts) all.insert(all.end(), part.begin(), part.end());
  return all;
}

// A stream-ordered ramp 0, 1, 2, ... (mod 256): no pattern of up to 15
// bytes ever repeats in it.
std::uint8_t ramp(int k) { return static_cast<std::uint8_t>(k); }

// ---- Decoder --------------------------------------------------------------

TEST(Uncompress, ShortLiteralGoesDownTheFirstByteColumn) {
  Bytes p = marked_picture();
  const Bytes stream{0xC3, 0x11, 0x22, 0x33, 0x00};
  const UncompressResult r = UNCOMPRESS(stream, p, kRows);
  EXPECT_EQ(r.count, 3);
  EXPECT_EQ(r.stop, Stop::end_byte);
  EXPECT_EQ(p[0], 0x11);
  EXPECT_EQ(p[8192], 0x22);
  EXPECT_EQ(p[80], 0x33);
  EXPECT_EQ(p[8272], 0x5A);  // row 3 not reached
}

TEST(Uncompress, EveryChunkKindAndItsIgnoredBits) {
  struct Case {
    const char* what;
    Bytes stream;
    Bytes expected;  // the first stream-order bytes produced
  };
  const std::vector<Case> cases = {
      {"8-bit literal", {0x40, 0x03, 1, 2, 3, 0x00}, {1, 2, 3}},
      {"8-bit literal, ignored bits set", {0x5F, 0x02, 7, 8, 0x00}, {7, 8}},
      {"16-bit literal", {0x60, 0x02, 0x00, 9, 10, 0x00}, {9, 10}},
      {"16-bit literal, ignored bits set", {0x7F, 0x01, 0x00, 4, 0x00}, {4}},
      {"count in the code byte", {0xC2, 5, 6, 0x00}, {5, 6}},
      {"8-bit run", {0x82, 0x03, 0xAB, 0xCD, 0x00}, {0xAB, 0xCD, 0xAB, 0xCD, 0xAB, 0xCD}},
      {"8-bit run, ignored bit set", {0x91, 0x02, 0xEE, 0x00}, {0xEE, 0xEE}},
      {"16-bit run", {0xA1, 0x03, 0x00, 0x44, 0x00}, {0x44, 0x44, 0x44}},
      {"16-bit run, ignored bit set", {0xB2, 0x02, 0x00, 1, 2, 0x00}, {1, 2, 1, 2}},
      {"run with n = 0 writes nothing", {0x82, 0x00, 9, 9, 0xC1, 0x77, 0x00}, {0x77}},
      {"run with p = 0 writes nothing", {0x80, 0x09, 0xC1, 0x66, 0x00}, {0x66}},
      {"literal with L = 0", {0xC0, 0x40, 0x00, 0xC1, 0x55, 0x00}, {0x55}},
      {"end byte with ignored bits", {0xC1, 0x12, 0x1F, 0xC1, 0x34}, {0x12}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Bytes p = marked_picture(0);
    const UncompressResult r = UNCOMPRESS(c.stream, p, kRows);
    EXPECT_EQ(r.stop, Stop::end_byte);
    EXPECT_EQ(r.count, c.expected.size());
    const auto order = stream_order(p, kRows);
    EXPECT_TRUE(std::equal(c.expected.begin(), c.expected.end(), order.begin()));
    EXPECT_EQ(order[c.expected.size()], 0);  // nothing beyond
    EXPECT_EQ(r.stream_used, c.stream.size() - (c.what == std::string("end byte with ignored bits") ? 3 : 1));
  }
}

TEST(Uncompress, RunPatternLengthComesFromTheLowFourBits) {
  // 9Fh is read as 8Fh: a run of 15-byte patterns.
  Bytes pattern(15);
  std::iota(pattern.begin(), pattern.end(), std::uint8_t{1});
  for (std::uint8_t code : {std::uint8_t{0x8F}, std::uint8_t{0x9F}}) {
    Bytes p = marked_picture(0);
    const Bytes stream = concat({{code, 0x02}, pattern, {0x00}});
    EXPECT_EQ(UNCOMPRESS(stream, p, kRows).count, 30);
    const auto order = stream_order(p, kRows);
    EXPECT_TRUE(std::equal(pattern.begin(), pattern.end(), order.begin()));
    EXPECT_TRUE(std::equal(pattern.begin(), pattern.end(), order.begin() + 15));
  }
}

TEST(Uncompress, IllegalCodesStopWithTheCountSoFar) {
  for (int code = 0; code < 256; ++code) {
    if ((code & 0xE0) != 0x20 && (code & 0xE0) != 0xE0) continue;
    SCOPED_TRACE(code);
    Bytes p = marked_picture();
    const Bytes stream{0xC2, 0x01, 0x02, static_cast<std::uint8_t>(code), 0xC1, 0x03, 0x00};
    const UncompressResult r = UNCOMPRESS(stream, p, kRows);
    EXPECT_EQ(r.stop, Stop::illegal_code);
    EXPECT_EQ(r.count, 2);
    EXPECT_EQ(r.code, code);
    EXPECT_EQ(p[0], 0x01);
    EXPECT_EQ(p[8192], 0x02);
    EXPECT_EQ(p[80], 0x5A);  // the rest keeps its earlier content
  }
}

TEST(Uncompress, StopsAtAFullPictureWithoutReadingTheEndByte) {
  // 16000 equal bytes: a run with p = 1 and n = 16000, no end byte needed.
  Bytes p = marked_picture();
  const Bytes stream{0xA1, 0x80, 0x3E, 0x3C};
  const UncompressResult r = UNCOMPRESS(stream, p, kRows);
  EXPECT_EQ(r.count, 16000);
  EXPECT_EQ(r.stop, Stop::picture_full);
  EXPECT_EQ(r.stream_used, 4u);
  const auto order = stream_order(p, kRows);
  EXPECT_TRUE(std::all_of(order.begin(), order.end(), [](std::uint8_t b) { return b == 0x3C; }));
  EXPECT_TRUE(gaps_untouched(p));
}

TEST(Uncompress, ChunksPastTheEndOfThePictureAreCut) {
  struct Case {
    const char* what;
    Bytes stream;
  };
  Bytes long_literal{0x60, 0xFF, 0xFF};
  long_literal.resize(3 + 0xFFFF, 0x21);
  const std::vector<Case> cases = {
      {"16-bit run of 15-byte patterns", concat({{0xAF, 0xFF, 0xFF}, Bytes(15, 0x21)})},
      {"a run after 15990 bytes", concat({{0xA1, 0x76, 0x3E, 0x21}, {0x8F, 0x02}, Bytes(15, 0x21)})},
      {"a 65535-byte literal", long_literal},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Bytes p = marked_picture();
    const UncompressResult r = UNCOMPRESS(c.stream, p, kRows);
    EXPECT_EQ(r.count, 16000);
    EXPECT_EQ(r.stop, Stop::picture_full);
    EXPECT_TRUE(gaps_untouched(p));
    const auto order = stream_order(p, kRows);
    EXPECT_TRUE(std::all_of(order.begin(), order.end(), [](std::uint8_t b) { return b == 0x21; }));
  }
}

TEST(Uncompress, ATruncatedStreamStopsAtItsEnd) {
  struct Case {
    const char* what;
    Bytes stream;
    std::uint16_t count;
  };
  const std::vector<Case> cases = {
      {"empty", {}, 0},
      {"literal cut short", {0xC4, 1, 2}, 2},
      {"8-bit count missing", {0x40}, 0},
      {"16-bit count cut", {0x60, 0x05}, 0},
      {"run pattern cut", {0xC1, 9, 0x83, 0x04, 1, 2}, 1},
      {"no end byte before 16000", {0xC1, 9}, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Bytes p = marked_picture();
    const UncompressResult r = UNCOMPRESS(c.stream, p, kRows);
    EXPECT_EQ(r.stop, Stop::stream_ended);
    EXPECT_EQ(r.count, c.count);
    EXPECT_LE(r.stream_used, c.stream.size());
    EXPECT_EQ(p[8192], c.count >= 2 ? 2 : 0x5A);
  }
}

TEST(Uncompress, WritesOnlyIntoThePictureSpanItIsGiven) {
  // A picture span shorter than a buffer: the bytes beyond it are not written.
  Bytes memory(kPictureBytes + 64, 0xEE);
  const Bytes stream{0xA1, 0x80, 0x3E, 0x11, 0x00};
  const auto result = UNCOMPRESS(stream, std::span(memory).first(8192), kRows);
  EXPECT_EQ(result.count, 16000);
  EXPECT_EQ(memory[7999], 0x11);
  EXPECT_TRUE(std::all_of(memory.begin() + 8192, memory.end(), [](std::uint8_t b) { return b == 0xEE; }));
}

// ---- Encoder --------------------------------------------------------------

TEST(Compress, AllEqualPictureIsOneLongRun) {
  for (std::uint8_t v : {std::uint8_t{0x00}, std::uint8_t{0x55}, std::uint8_t{0xFF}}) {
    const Bytes out = encode(picture_of([v](int) { return v; }));
    EXPECT_EQ(out, (Bytes{0xA1, 0x80, 0x3E, v, 0x00}));
  }
}

TEST(Compress, PictureWithoutRepeatsIsOneLongLiteral) {
  const Bytes out = encode(picture_of(ramp));
  ASSERT_EQ(out.size(), 16004u);
  EXPECT_EQ(out[0], 0x60);
  EXPECT_EQ(out[1], 0x80);
  EXPECT_EQ(out[2], 0x3E);
  for (int k = 0; k < kStreamBytes; ++k) ASSERT_EQ(out[static_cast<std::size_t>(3 + k)], ramp(k)) << k;
  EXPECT_EQ(out.back(), 0x00);
}

// The picture starts with `head` and goes on with the ramp offset so that it
// never repeats `head`'s bytes; the encoding's first bytes are checked.
struct HeadCase {
  const char* what;
  Bytes head;
  int longest;
  Bytes expected_start;
};

TEST(Compress, ChoosesRunsAndLiteralHeaders) {
  const Bytes seven{1, 2, 3, 4, 5, 6, 7};
  const Bytes twenty{21, 22, 23, 24, 25, 26, 27, 28, 29, 30, 31, 32, 33, 34, 35, 36, 37, 38, 39, 40};
  const std::vector<HeadCase> cases = {
      {"3-byte pattern twice is a run", {1, 2, 3, 1, 2, 3}, 15, {0x83, 0x02, 1, 2, 3}},
      {"one byte five times", {9, 9, 9, 9, 9}, 15, {0x81, 0x05, 9}},
      {"one byte four times stays literal", {9, 9, 9, 9}, 15, {0x60, 0x80, 0x3E, 9, 9, 9, 9}},
      {"7-byte pattern three times", concat({seven, seven, seven}), 7, concat({{0x87, 0x03}, seven})},
      {"7-byte pattern, shorter patterns tried", concat({seven, seven, seven}), 6, {0x60, 0x80, 0x3E, 1, 2, 3}},
      {"tie of p = 1 and p = 2 keeps p = 1", {8, 8, 8, 8, 8, 8}, 15, {0x81, 0x06, 8}},
      {"300 equal bytes: 16-bit run count", Bytes(300, 0xC8), 15, {0xA1, 0x2C, 0x01, 0xC8}},
      {"20-byte literal before a run", concat({twenty, Bytes(5, 0xC8)}), 15,
       concat({{0xD4}, twenty, {0x81, 0x05, 0xC8}})},
      {"31-byte literal keeps the short header", concat({Bytes(31, 0), Bytes(5, 0xC8)}), 15, {}},
  };
  for (const HeadCase& c : cases) {
    SCOPED_TRACE(c.what);
    Bytes head = c.head;
    if (c.expected_start.empty()) {
      // 31 distinct bytes before the run.
      for (int i = 0; i < 31; ++i) head[static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(100 + i);
    }
    const auto n = static_cast<int>(head.size());
    const Bytes out = encode(picture_of([&](int k) { return k < n ? head[static_cast<std::size_t>(k)] : ramp(k + 128); }),
                             c.longest);
    Bytes expected = c.expected_start;
    if (expected.empty()) expected = concat({{0xDF}, Bytes(head.begin(), head.begin() + 31), {0x81, 0x05, 0xC8}});
    ASSERT_GE(out.size(), expected.size());
    EXPECT_TRUE(std::equal(expected.begin(), expected.end(), out.begin()));
  }
}

TEST(Compress, LiteralHeadersByLength) {
  // Distinct bytes of the given length, then a run of 200 zeros, then the ramp.
  struct Case {
    int length;
    Bytes header;
  };
  const std::vector<Case> cases = {{32, {0x40, 32}}, {255, {0x40, 255}}, {256, {0x60, 0x00, 0x01}}, {1000, {0x60, 0xE8, 0x03}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.length);
    const Bytes out = encode(picture_of([&](int k) {
      if (k < c.length) return static_cast<std::uint8_t>(k % 255 + 1);
      if (k < c.length + 200) return std::uint8_t{0};
      return ramp(k + 128);
    }));
    EXPECT_TRUE(std::equal(c.header.begin(), c.header.end(), out.begin()));
    const std::size_t run_at = c.header.size() + static_cast<std::size_t>(c.length);
    EXPECT_EQ(out[run_at], 0x81);
    EXPECT_EQ(out[run_at + 1], 200);
    EXPECT_EQ(out[run_at + 2], 0x00);
  }
}

TEST(Compress, FinalLiteralAlwaysHasALongHeader) {
  // 15980 zeros, then 20 bytes that do not repeat.
  const Bytes out = encode(picture_of([](int k) { return k < 15980 ? std::uint8_t{0} : static_cast<std::uint8_t>(k - 15979); }));
  Bytes expected{0xA1, 0x6C, 0x3E, 0x00, 0x40, 0x14};
  for (int i = 1; i <= 20; ++i) expected.push_back(static_cast<std::uint8_t>(i));
  expected.push_back(0x00);
  EXPECT_EQ(out, expected);
}

TEST(Compress, FinalLongLiteralUsesTheThreeByteHeader) {
  const Bytes out = encode(picture_of([](int k) { return k < 1000 ? std::uint8_t{0} : ramp(k); }));
  EXPECT_EQ(out, concat({{0xA1, 0xE8, 0x03, 0x00, 0x60, 0x98, 0x3A},
                         [] {
                           Bytes b;
                           for (int k = 1000; k < 16000; ++k) b.push_back(ramp(k));
                           return b;
                         }(),
                         {0x00}}));
}

TEST(Compress, ARunMayEndAtTheLastByte) {
  // The last five bytes equal: a run that ends on position 15999.
  const Bytes out = encode(picture_of([](int k) { return k >= 15995 ? std::uint8_t{0xEE} : ramp(k); }));
  ASSERT_GE(out.size(), 4u);
  EXPECT_EQ((Bytes(out.end() - 4, out.end())), (Bytes{0x81, 0x05, 0xEE, 0x00}));
  // Only four of them: they stay in the final literal.
  const Bytes four = encode(picture_of([](int k) { return k >= 15996 ? std::uint8_t{0xEE} : ramp(k); }));
  EXPECT_EQ(four.size(), 16004u);
}

TEST(CountRepeats, ResultsAtTheEdges) {
  std::array<std::uint8_t, kStreamBytes> s{};
  for (int k = 0; k < kStreamBytes; ++k) s[static_cast<std::size_t>(k)] = ramp(k);
  for (int k = 15990; k < 16000; ++k) s[static_cast<std::size_t>(k)] = 0xEE;
  const auto at = [&](int k, int p) { return COUNT_REPEATS(s, k % 200, k / 200, p); };
  EXPECT_EQ(at(0, 16), -2);
  EXPECT_EQ(at(0, 1), 0);
  EXPECT_EQ(at(15990, 1), 10);
  EXPECT_EQ(at(15990, 2), 5);
  EXPECT_EQ(at(15990, 3), 3);  // 15990..15998 covered, the last byte left over
  EXPECT_EQ(at(15997, 1), 3);
  EXPECT_EQ(at(15998, 1), -1);  // the last two bytes never start a run
  EXPECT_EQ(at(15999, 1), -1);
  EXPECT_EQ(at(15994, 3), -1);  // window B would reach the last byte
  EXPECT_EQ(at(15989, 1), 0);
}

// ---- Round trips ----------------------------------------------------------

// Pictures of many kinds: random ones with few and many colours, random
// runs, stripes, periodic patterns, a checker and the ramp.
std::vector<std::pair<std::string, Bytes>> sample_pictures() {
  std::mt19937 rng(20260117);
  std::vector<std::pair<std::string, Bytes>> pictures;
  for (int colours : {2, 4, 256}) {
    std::uniform_int_distribution<int> pick(0, colours - 1);
    pictures.emplace_back("random " + std::to_string(colours), picture_of([&](int) {
                            const int v = pick(rng);
                            return static_cast<std::uint8_t>(colours == 2 ? v * 0xFF : colours == 4 ? v * 0x55 : v);
                          }));
  }
  {
    std::uniform_int_distribution<int> len(1, 40);
    std::uniform_int_distribution<int> val(0, 255);
    int left = 0;
    std::uint8_t v = 0;
    pictures.emplace_back("random runs", picture_of([&](int) {
                            if (left-- == 0) {
                              left = len(rng);
                              v = static_cast<std::uint8_t>(val(rng));
                            }
                            return v;
                          }));
  }
  pictures.emplace_back("stripes", picture_of([](int k) { return (k / 7) % 2 ? std::uint8_t{0xAA} : std::uint8_t{0x55}; }));
  pictures.emplace_back("period 13", picture_of([](int k) { return static_cast<std::uint8_t>((k % 13) * 17); }));
  pictures.emplace_back("period 16", picture_of([](int k) { return static_cast<std::uint8_t>(k % 16); }));
  pictures.emplace_back("checker", picture_of([](int k) { return (k % 200 + k / 200) % 2 ? std::uint8_t{0x33} : std::uint8_t{0xCC}; }));
  pictures.emplace_back("ramp", picture_of(ramp));
  return pictures;
}

TEST(RoundTrip, RandomAndStructuredPictures) {
  const auto pictures = sample_pictures();
  for (const auto& [name, picture] : pictures) {
    for (int longest : {1, 4, 15, 40}) {
      SCOPED_TRACE(name + ", longest " + std::to_string(longest));
      const Bytes out = encode(picture, longest);
      ASSERT_FALSE(out.empty());
      EXPECT_EQ(out.back(), 0x00);
      Bytes back = marked_picture(0);
      const UncompressResult r = UNCOMPRESS(out, back, kRows);
      EXPECT_EQ(r.count, 16000);
      EXPECT_TRUE(r.stream_used == out.size() - 1 || r.stop == Stop::picture_full);
      EXPECT_EQ(stream_order(back, kRows), stream_order(picture, kRows));
      EXPECT_TRUE(gaps_untouched(back));
    }
  }
}

// ---- Streams kept from fuzzing ------------------------------------------------

TEST(Uncompress, KeptFuzzStreamsDecodeSafely) {
  const std::filesystem::path dir = ZUB_CPR_REGRESSIONS;
  int files = 0;
  for (const auto& entry : std::filesystem::directory_iterator(dir)) {
    if (!entry.is_regular_file() || entry.path().filename() == "README") continue;
    ++files;
    SCOPED_TRACE(entry.path().filename().string());
    std::ifstream in(entry.path(), std::ios::binary);
    const Bytes stream((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    Bytes p = marked_picture();
    const UncompressResult r = UNCOMPRESS(stream, p, kRows);
    EXPECT_LE(r.count, 16000);
    EXPECT_LE(r.stream_used, stream.size());
    EXPECT_TRUE(gaps_untouched(p));
  }
  EXPECT_GT(files, 10);
}

// ---- The decoder against a straightforward one --------------------------------

// UNCOMPRESS as the format reads, one byte at a time: each byte goes through
// the row table to its place at once, a run's pattern is read from the stream
// for each repetition, and a chunk is cut where the picture or the stream
// ends.  UNCOMPRESS must give the same result and the same picture for any
// stream, any row table and any picture span.
UncompressResult reference_uncompress(std::span<const std::uint8_t> stream, std::span<std::uint8_t> picture,
                                      const RowOffsetTable& rows) {
  UncompressResult r;
  std::size_t at = 0;
  int row = 0;
  int column = 0;
  const auto put = [&](std::uint8_t b) {
    if (column >= 80) return;  // past position 15999
    const std::size_t offset = rows[static_cast<std::size_t>(row)] + static_cast<std::size_t>(column);
    if (offset < picture.size()) picture[offset] = b;
    ++r.count;
    if (++row == 200) {
      row = 0;
      ++column;
    }
  };
  const auto finish = [&](Stop stop) {
    r.stop = stop;
    r.stream_used = at;
    return r;
  };
  for (;;) {
    if (at >= stream.size()) return finish(Stop::stream_ended);
    const std::uint8_t code = stream[at];
    r.code = code;
    const int kind = code >> 5;
    if (kind == 0) return finish(Stop::end_byte);
    if (kind == 1 || kind == 7) return finish(Stop::illegal_code);
    ++r.chunks[static_cast<std::size_t>(kind)];
    const std::size_t count_bytes = kind == 6 ? 0 : kind == 2 || kind == 4 ? 1 : 2;
    if (stream.size() - at - 1 < count_bytes) {
      at = stream.size();
      return finish(Stop::stream_ended);
    }
    std::uint32_t count = kind == 6 ? code & 0x1Fu : stream[at + 1];
    if (count_bytes == 2) count += 256u * stream[at + 2];
    at += 1 + count_bytes;
    if (kind == 4 || kind == 5) {
      const std::uint32_t p = code & 0x0Fu;
      r.described += count * p;
      if (stream.size() - at < p) {
        at = stream.size();
        return finish(Stop::stream_ended);
      }
      for (std::uint32_t i = 0; i < count && column < 80; ++i) {
        for (std::uint32_t j = 0; j < p; ++j) put(stream[at + j]);
      }
      at += p;
    } else {
      r.described += count;
      for (std::uint32_t i = 0; i < count; ++i) {
        if (at >= stream.size()) return finish(Stop::stream_ended);
        put(stream[at++]);
      }
    }
    if (r.described >= 16000) return finish(Stop::picture_full);
  }
}

// Where the pictures are decoded: a whole buffer in the CGA layout (the way
// every caller decodes), a span too short for the odd rows, a table whose
// rows overlap (the order of the stores decides), and one whose last rows lie
// past the buffer.
struct Layout {
  const char* name;
  RowOffsetTable rows;
  std::size_t size;
};

std::vector<Layout> layouts() {
  RowOffsetTable overlapping{};
  RowOffsetTable too_long{};
  for (std::size_t r = 0; r < overlapping.size(); ++r) {
    overlapping[r] = static_cast<std::uint32_t>(r * 40);
    too_long[r] = static_cast<std::uint32_t>(r * 83);
  }
  return {{"picture buffer", kRows, kPictureBufferBytes},
          {"8192-byte span", kRows, 8192},
          {"overlapping rows", overlapping, kPictureBufferBytes},
          {"rows past the buffer", too_long, kPictureBufferBytes}};
}

std::string describe(const UncompressResult& r) {
  std::string s = "count " + std::to_string(r.count) + ", stop " + std::to_string(static_cast<int>(r.stop)) +
                  ", described " + std::to_string(r.described) + ", stream used " + std::to_string(r.stream_used) +
                  ", code " + std::to_string(r.code) + ", chunks";
  for (const std::uint32_t n : r.chunks) s += " " + std::to_string(n);
  return s;
}

// Empty when UNCOMPRESS and the reference agree on the stream in every layout.
std::string differences_from_reference(std::span<const std::uint8_t> stream) {
  // The pictures start with bytes that no stream here writes in this order.
  static const Bytes start = [] {
    Bytes b(kPictureBufferBytes);
    for (std::size_t i = 0; i < b.size(); ++i) b[i] = static_cast<std::uint8_t>(i * 7 + 3);
    return b;
  }();
  for (const Layout& layout : layouts()) {
    Bytes mine = start;
    Bytes expected = start;
    const UncompressResult a = UNCOMPRESS(stream, std::span(mine).first(layout.size), layout.rows);
    const UncompressResult b = reference_uncompress(stream, std::span(expected).first(layout.size), layout.rows);
    const bool same = a.count == b.count && a.stop == b.stop && a.described == b.described &&
                      a.stream_used == b.stream_used && a.code == b.code && a.chunks == b.chunks;
    if (!same) return std::string(layout.name) + ": " + describe(a) + "; expected " + describe(b);
    const auto [m, e] = std::mismatch(mine.begin(), mine.end(), expected.begin());
    if (m != mine.end()) {
      return std::string(layout.name) + ": picture byte " + std::to_string(m - mine.begin()) + " is " +
             std::to_string(*m) + ", expected " + std::to_string(*e);
    }
  }
  return {};
}

TEST(UncompressMatchesReference, EncodedPicturesCutAnywhere) {
  // Whole streams, and the same streams cut at every length up to 100 bytes
  // and at steps through the rest (the end of the stream meets every kind
  // of chunk, its header, its pattern and its data this way).
  for (const auto& [name, picture] : sample_pictures()) {
    SCOPED_TRACE(name);
    const Bytes stream = encode(picture);
    ASSERT_EQ(differences_from_reference(stream), "");
    for (std::size_t length = 0; length < stream.size(); length += length < 100 ? 1 : 499) {
      ASSERT_EQ(differences_from_reference(std::span(stream).first(length)), "") << "cut to " << length;
    }
  }
}

TEST(UncompressMatchesReference, KeptAndCorpusStreams) {
  const std::filesystem::path regressions = ZUB_CPR_REGRESSIONS;
  const std::filesystem::path corpus = regressions.parent_path().parent_path().parent_path() / "fuzz/corpus/uncompress";
  ASSERT_TRUE(std::filesystem::is_directory(corpus)) << corpus;
  int files = 0;
  for (const auto& dir : {regressions, corpus}) {
    for (const auto& entry : std::filesystem::directory_iterator(dir)) {
      if (!entry.is_regular_file() || entry.path().filename() == "README") continue;
      ++files;
      std::ifstream in(entry.path(), std::ios::binary);
      const Bytes stream((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
      EXPECT_EQ(differences_from_reference(stream), "") << entry.path().filename().string();
    }
  }
  EXPECT_GT(files, 40);
}

// A stream of random chunks of every kind, with random ignored bits, counts
// from 0 to far past the picture, patterns of 0 to 15 bytes and random data;
// now and then an end byte, an invalid code, a cut or a damaged byte.
Bytes random_stream(std::mt19937& rng) {
  const auto below = [&](std::uint32_t n) { return static_cast<std::uint32_t>(rng() % n); };
  const auto byte = [&] { return static_cast<std::uint8_t>(rng()); };
  // A count: mostly short, sometimes up to the largest.
  const auto count = [&](std::uint32_t largest) {
    const std::uint32_t roll = below(10);
    return roll < 6 ? below(std::min(largest + 1, 40u)) : roll < 9 ? below(std::min(largest + 1, 600u)) : below(largest + 1);
  };
  Bytes s;
  std::uint32_t described = 0;
  const std::uint32_t chunks = 1 + below(below(2) == 0 ? 1000 : 40);
  for (std::uint32_t c = 0; c < chunks; ++c) {
    static constexpr std::uint8_t kKinds[] = {6, 6, 6, 4, 4, 4, 2, 2, 5, 3};
    static constexpr std::uint8_t kStops[] = {0, 1, 7};
    const std::uint8_t kind = below(60) == 0 ? kStops[below(3)] : kKinds[below(sizeof kKinds)];
    const std::uint8_t low = byte() & 0x1F;
    s.push_back(static_cast<std::uint8_t>(kind << 5 | low));
    std::uint32_t n = 0;
    if (kind == 6) n = low;
    if (kind == 2 || kind == 4) s.push_back(static_cast<std::uint8_t>(n = count(255)));
    if (kind == 3 || kind == 5) {
      n = count(65535);
      s.push_back(static_cast<std::uint8_t>(n));
      s.push_back(static_cast<std::uint8_t>(n >> 8));
    }
    const std::uint32_t data = kind == 4 || kind == 5 ? low & 0x0Fu : kind == 2 || kind == 3 || kind == 6 ? n : 0;
    for (std::uint32_t i = 0; i < data; ++i) s.push_back(below(3) == 0 ? byte() : static_cast<std::uint8_t>(i));
    described += kind == 4 || kind == 5 ? n * (low & 0x0Fu) : n;
    if (described >= 16000) break;  // the decoder reads no further
  }
  if (below(4) == 0 && !s.empty()) s.resize(below(static_cast<std::uint32_t>(s.size())));
  if (below(4) == 0 && !s.empty()) s[below(static_cast<std::uint32_t>(s.size()))] = byte();
  return s;
}

TEST(UncompressMatchesReference, RandomAndDamagedStreams) {
  std::mt19937 rng(4021);
  for (int i = 0; i < 800; ++i) {
    const Bytes stream = random_stream(rng);
    ASSERT_EQ(differences_from_reference(stream), "") << "random stream " << i << " of " << stream.size() << " bytes";
  }
  // Plain noise.
  for (int i = 0; i < 100; ++i) {
    Bytes noise(rng() % 3000);
    for (std::uint8_t& b : noise) b = static_cast<std::uint8_t>(rng());
    ASSERT_EQ(differences_from_reference(noise), "") << "noise " << i;
  }
}

}  // namespace
}  // namespace zub::picture::cpr
