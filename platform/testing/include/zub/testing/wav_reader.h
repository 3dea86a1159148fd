// Reading back the WAV recordings of the speaker in tests.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

#include "zub/platform/pc.h"

namespace zub::test_support {

using platform::Pc;

// A default Wav, with rate 0 and no samples, is also what read_wav returns for bytes it does not
// take for a WAV file.
struct Wav {
  int rate = 0;
  std::vector<std::int16_t> samples;
};

inline Wav read_wav(const std::string& bytes) {
  Wav w;
  if (bytes.size() < 44 || bytes.compare(0, 4, "RIFF") != 0 || bytes.compare(8, 4, "WAVE") != 0) return w;
  // Little-endian. The casts to unsigned char keep bytes of 0x80 and above from being
  // sign-extended over the other bits.
  auto u32 = [&](std::size_t at) {
    return static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[at]) |
                                      (static_cast<unsigned char>(bytes[at + 1]) << 8) |
                                      (static_cast<unsigned char>(bytes[at + 2]) << 16)) |
           (static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[at + 3])) << 24);
  };
  w.rate = static_cast<int>(u32(24));
  const std::uint32_t data = u32(40);
  // A wrong length marks the test as failed but does not stop the reading, which goes by the real
  // size of the bytes.
  EXPECT_EQ(data + 44, bytes.size()) << "the header tells the true length";
  for (std::size_t i = 44; i + 1 < bytes.size(); i += 2)
    w.samples.push_back(static_cast<std::int16_t>(static_cast<unsigned char>(bytes[i]) |
                                                  (static_cast<unsigned char>(bytes[i + 1]) << 8)));
  return w;
}

// The stretches where the recording is not silent: (first, last) samples.
// gap_ms of quiet ends a span.
inline std::vector<std::pair<std::size_t, std::size_t>> sounding_spans(const Wav& w, int gap_ms = 5) {
  std::vector<std::pair<std::size_t, std::size_t>> spans;
  const std::size_t gap = static_cast<std::size_t>(w.rate * gap_ms / 1000);
  // Starting with a full gap makes the first loud sample open a span, so spans.back() below has an
  // element to refer to.
  std::size_t quiet = gap;
  for (std::size_t i = 0; i < w.samples.size(); ++i) {
    if (std::abs(w.samples[i]) > 500) {
      if (quiet >= gap) spans.push_back({i, i});
      spans.back().second = i;
      quiet = 0;
    } else {
      ++quiet;
    }
  }
  return spans;
}

// Counts upward zero crossings: n of them enclose n - 1 periods. With 11 crossings, the first and
// last 1000 samples apart at rate 44100, the result is 10 * 44100 / 1000 = 441. Fewer than two
// give 0.
inline double frequency(const Wav& w, std::size_t first, std::size_t last) {
  int crossings = 0;
  std::size_t a = 0, b = 0;
  for (std::size_t i = first + 1; i <= last; ++i)
    if (w.samples[i - 1] < 0 && w.samples[i] >= 0) {
      if (crossings == 0) a = i;
      b = i;
      ++crossings;
    }
  return crossings < 2 ? 0.0 : (crossings - 1) * static_cast<double>(w.rate) / static_cast<double>(b - a);
}

// The divisor goes out low byte first, then high: 0x04A9 is sent as 0xA9, 0x04. Port 0x61 is read
// back first so that only its two lowest bits are set; tone_off clears the same two.
inline void tone_on(Pc& pc, std::uint16_t divisor) {
  pc.out_port(0x43, 0xB6);
  pc.out_port(0x42, static_cast<std::uint8_t>(divisor & 0xFF));
  pc.out_port(0x42, static_cast<std::uint8_t>(divisor >> 8));
  pc.out_port(0x61, static_cast<std::uint8_t>(pc.in_port(0x61) | 3));
}

inline void tone_off(Pc& pc) { pc.out_port(0x61, static_cast<std::uint8_t>(pc.in_port(0x61) & 0xFC)); }

}  // namespace zub::test_support
