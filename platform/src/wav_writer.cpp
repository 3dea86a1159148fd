#include "wav_writer.h"

#include <array>
#include <stdexcept>

namespace zub::platform {
namespace {

void put32(std::array<std::uint8_t, 44>& h, std::size_t at, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) h[at + static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(v >> (8 * i));
}
void put16(std::array<std::uint8_t, 44>& h, std::size_t at, std::uint16_t v) {
  h[at] = static_cast<std::uint8_t>(v);
  h[at + 1] = static_cast<std::uint8_t>(v >> 8);
}

constexpr std::uint64_t samples_to_ns(std::uint64_t samples) {
  return samples * 1'000'000'000ULL / WavWriter::kSampleRate;
}

}  // namespace

WavWriter::WavWriter(const std::filesystem::path& path, bool append) : synth_(kSampleRate) {
  if (append) {
    file_.reset(std::fopen(path.c_str(), "r+b"));
    if (file_) {
      std::array<std::uint8_t, 44> h{};
      if (std::fread(h.data(), 1, h.size(), file_.get()) == h.size() && h[0] == 'R' && h[8] == 'W' &&
          h[36] == 'd') {
        const std::uint32_t data_bytes = static_cast<std::uint32_t>(h[40] | (h[41] << 8) | (h[42] << 16)) |
                                         (static_cast<std::uint32_t>(h[43]) << 24);
        samples_ = data_bytes / 2;
        std::fseek(file_.get(), static_cast<long>(44 + samples_ * 2), SEEK_SET);
        // The synthesiser starts where the recording stops.
        synth_.skip_silence(samples_to_ns(samples_));
        return;
      }
      file_.reset();
    }
  }
  file_.reset(std::fopen(path.c_str(), "wb"));
  if (!file_) throw std::runtime_error("cannot create the sound recording " + path.string());
  write_header();
}

WavWriter::~WavWriter() { finish(); }

void WavWriter::write_header() {
  std::array<std::uint8_t, 44> h{'R', 'I', 'F', 'F', 0, 0, 0, 0, 'W', 'A', 'V', 'E', 'f', 'm', 't', ' ',
                                 16, 0, 0, 0, 1, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0,
                                 2, 0, 16, 0, 'd', 'a', 't', 'a', 0, 0, 0, 0};
  const auto data_bytes = static_cast<std::uint32_t>(samples_ * 2);
  put32(h, 4, 36 + data_bytes);
  put32(h, 24, kSampleRate);
  put32(h, 28, kSampleRate * 2);
  put16(h, 32, 2);
  put32(h, 40, data_bytes);
  std::fseek(file_.get(), 0, SEEK_SET);
  std::fwrite(h.data(), 1, h.size(), file_.get());
  std::fseek(file_.get(), static_cast<long>(44 + samples_ * 2), SEEK_SET);
}

void WavWriter::add(const SpeakerEvent& event) {
  advance(event.time_ns);
  synth_.add(event);
}

void WavWriter::advance(std::uint64_t until_ns) {
  if (!file_ || until_ns <= synth_.rendered_ns()) return;
  buffer_.clear();
  synth_.render(until_ns, buffer_);
  for (const std::int16_t s : buffer_) {
    const std::array<std::uint8_t, 2> b{static_cast<std::uint8_t>(s), static_cast<std::uint8_t>(static_cast<std::uint16_t>(s) >> 8)};
    std::fwrite(b.data(), 1, 2, file_.get());
  }
  samples_ += buffer_.size();
}

void WavWriter::finish() {
  if (!file_) return;
  write_header();
  std::fflush(file_.get());
}

}  // namespace zub::platform
