// DEFLATE streams read back by zlib's inflate: every input must come back
// byte for byte, through the zlib wrapper (its checksum included) and as a
// raw stream, and data that repeats itself must shrink about as zlib
// shrinks it.
#include "zub/deflate/deflate.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <cstdint>
#include <random>
#include <string>
#include <vector>

namespace zub::deflate {
namespace {

using Bytes = std::vector<std::uint8_t>;

Bytes from_text(const std::string& text) { return Bytes(text.begin(), text.end()); }

// zlib's inflate of a zlib stream (header and Adler-32 checked) or of a raw
// stream; the error is a test failure.
Bytes inflate_with_zlib(const Bytes& compressed, std::size_t expected_size, bool raw) {
  z_stream z{};
  EXPECT_EQ(inflateInit2(&z, raw ? -15 : 15), Z_OK);
  Bytes out(expected_size + 1);  // one more: a stream that makes too much shows it
  z.next_in = const_cast<Bytes::value_type*>(compressed.data());
  z.avail_in = static_cast<uInt>(compressed.size());
  z.next_out = out.data();
  z.avail_out = static_cast<uInt>(out.size());
  const int status = inflate(&z, Z_FINISH);
  EXPECT_EQ(status, Z_STREAM_END) << (z.msg != nullptr ? z.msg : "");
  EXPECT_EQ(z.avail_in, 0u) << "bytes after the end of the stream";
  out.resize(z.total_out);
  inflateEnd(&z);
  return out;
}

void expect_round_trip(const Bytes& input, const std::string& name) {
  SCOPED_TRACE(name + " (" + std::to_string(input.size()) + " bytes)");
  EXPECT_EQ(inflate_with_zlib(zlib_compress(input), input.size(), false), input);
  EXPECT_EQ(inflate_with_zlib(deflate(input), input.size(), true), input);
}

Bytes random_bytes(std::size_t size, std::uint32_t seed, int alphabet = 256) {
  std::mt19937 random(seed);
  std::uniform_int_distribution<int> byte(0, alphabet - 1);
  Bytes out(size);
  for (auto& b : out) b = static_cast<std::uint8_t>(byte(random));
  return out;
}

// Lines of a PDF page of dots, as the printout's content stream holds them.
Bytes dot_lines(int rows) {
  std::string text;
  for (int y = 0; y < rows; ++y)
    for (int x = 750; x < 12000; x += 15 * (1 + (x * 7 + y * 3) % 4))
      text += std::to_string(x) + " " + std::to_string(y * 30 + 540) + " m " + std::to_string(x) + " " +
              std::to_string(y * 30 + 540) + " l\n";
  return from_text(text);
}

TEST(Deflate, RoundTripsThroughZlib) {
  Bytes every_byte;
  for (int n = 0; n < 1024; ++n) every_byte.push_back(static_cast<std::uint8_t>(n * 37));
  // A block repeated exactly at the window's length, and one byte beyond it
  // (too far to be matched).
  Bytes window_apart = random_bytes(32768, 1);
  window_apart.insert(window_apart.end(), window_apart.begin(), window_apart.begin() + 5000);
  Bytes beyond_window = random_bytes(32769, 2);
  beyond_window.insert(beyond_window.end(), beyond_window.begin(), beyond_window.begin() + 5000);
  std::string sentence;
  for (int n = 0; n < 20000; ++n) sentence += "Old Zuber counts " + std::to_string(n % 97) + " blocks. ";

  const struct {
    std::string name;
    Bytes input;
  } cases[] = {
      {"nothing", {}},
      {"one byte", {42}},
      {"three bytes", from_text("abc")},
      {"every byte value", every_byte},
      {"a run of 258", Bytes(258, 7)},
      {"a run of 259", Bytes(259, 7)},
      {"a megabyte of zeros", Bytes(1 << 20, 0)},
      {"random, stored in several blocks", random_bytes(200000, 3)},
      {"four letters at random", random_bytes(100000, 4, 4)},
      {"matches at the window's length", window_apart},
      {"a repeat beyond the window", beyond_window},
      {"text of many blocks", from_text(sentence)},
      {"a page of dots", dot_lines(200)},
  };
  for (const auto& c : cases) expect_round_trip(c.input, c.name);
}

// Inputs made of pieces that LZ77 meets in real data: fresh bytes from small
// and large alphabets, copies of earlier stretches at every distance up to
// beyond the window, long runs; each read back by zlib.
TEST(Deflate, RoundTripsOfMixedRandomInputs) {
  std::mt19937 random(20261217);
  const auto pick = [&](int low, int high) { return std::uniform_int_distribution<int>(low, high)(random); };
  for (int n = 0; n < 300; ++n) {
    Bytes input;
    const std::size_t size = static_cast<std::size_t>(pick(0, n < 250 ? 20000 : 150000));
    while (input.size() < size) {
      switch (pick(0, 3)) {
        case 0: {
          const int alphabet = pick(1, 256);
          for (int k = pick(1, 200); k > 0; --k) input.push_back(static_cast<std::uint8_t>(pick(0, alphabet - 1)));
          break;
        }
        case 1:
        case 2: {
          if (input.empty()) break;
          const std::size_t distance = static_cast<std::size_t>(pick(1, 40000)) % input.size() + 1;
          // Copies may overlap themselves, as runs do.
          for (int k = pick(1, 300); k > 0; --k) input.push_back(input[input.size() - distance]);
          break;
        }
        default:
          input.insert(input.end(), static_cast<std::size_t>(pick(1, 1000)), static_cast<std::uint8_t>(pick(0, 255)));
      }
    }
    expect_round_trip(input, "mixed input " + std::to_string(n));
    if (HasFailure()) return;
  }
}

// What repeats must shrink: within a tenth of zlib's default level on text
// and on the printout's dots; a long run to almost nothing; random bytes
// grow by no more than the stored blocks' headers.
TEST(Deflate, CompressesAboutAsZlibDoes) {
  const auto zlib_size = [](const Bytes& input) {
    uLongf size = compressBound(static_cast<uLong>(input.size()));
    Bytes out(size);
    EXPECT_EQ(compress2(out.data(), &size, input.data(), static_cast<uLong>(input.size()), Z_DEFAULT_COMPRESSION), Z_OK);
    return static_cast<double>(size);
  };
  std::string words;
  std::mt19937 random(7);
  const char* vocabulary[] = {"borrow ", "ten ", "column ", "the ", "take ", "away ", "ones ", "Zub ", "\n"};
  for (int n = 0; n < 60000; ++n) words += vocabulary[random() % 9];
  for (const Bytes& input : {from_text(words), dot_lines(600)}) {
    const double ours = static_cast<double>(zlib_compress(input).size());
    EXPECT_LT(ours, 1.10 * zlib_size(input)) << input.size() << " bytes";
    EXPECT_LT(ours, 0.25 * static_cast<double>(input.size()));
  }
  EXPECT_LT(zlib_compress(Bytes(1 << 20, 0)).size(), 2000u);
  const Bytes noise = random_bytes(300000, 9);
  EXPECT_LE(zlib_compress(noise).size(), noise.size() + 6 + 5 * (noise.size() / 65535 + 1) + 16 * 5);
}

TEST(Deflate, Adler32AsZlibComputesIt) {
  for (const Bytes& input : {Bytes{}, from_text("Wikipedia"), Bytes(100000, 255), random_bytes(70000, 5)}) {
    const auto expected = ::adler32(::adler32(0, nullptr, 0), input.data(), static_cast<uInt>(input.size()));
    EXPECT_EQ(adler32(input), expected);
    // Continued over two pieces.
    const std::size_t half = input.size() / 2;
    EXPECT_EQ(adler32(std::span(input).subspan(half), adler32(std::span(input).first(half))), expected);
  }
}

}  // namespace
}  // namespace zub::deflate
