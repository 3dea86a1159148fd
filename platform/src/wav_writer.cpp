/*
 * Renders speaker events to samples and writes them to a WAV file. add() and advance() render up
 * to a time and hold the bytes in pending_; flush() writes them block by block, raising samples_
 * and rewriting the header after each. The first failure goes through stop(), which gives up the
 * file, so later calls return false.
 */
#include "wav_writer.h"

#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>

namespace zub::platform {
namespace {

// Samples are written in blocks of about a second.
constexpr std::size_t kBlockBytes = 2 * WavWriter::kSampleRate;

// WAV fields are little-endian; shifting gives that order on any machine. 44100 is AC44h, stored
// as 44 AC 00 00.
void put32(std::array<std::uint8_t, 44>& h, std::size_t at, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) h[at + static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(v >> (8 * i));
}
void put16(std::array<std::uint8_t, 44>& h, std::size_t at, std::uint16_t v) {
  h[at] = static_cast<std::uint8_t>(v);
  h[at + 1] = static_cast<std::uint8_t>(v >> 8);
}

// Rounds down, and skip_silence() rounds up, so the count survives: 1 sample is 22675 ns, which
// comes back as 1.
constexpr std::uint64_t samples_to_ns(std::uint64_t samples) {
  return samples * 1'000'000'000ULL / WavWriter::kSampleRate;
}

}  // namespace

WavWriter::WavWriter(UniqueFd file, std::string name, std::uint64_t samples, std::uint64_t max_data_bytes)
    : file_(std::move(file)), name_(std::move(name)), max_data_bytes_(max_data_bytes), synth_(kSampleRate) {
  if (samples == 0) {
    write_header();
  } else {
    continue_at(samples);
  }
}

// Samples still in pending_ are dropped, so call flush() first if they are to be kept.
void WavWriter::continue_at(std::uint64_t samples) {
  samples_ = samples;
  pending_.clear();
  // The synthesiser starts where the recording stops.
  synth_ = SpeakerSynth(kSampleRate);
  synth_.skip_silence(samples_to_ns(samples_));
}

bool WavWriter::write_header() {
  std::array<std::uint8_t, 44> h{'R', 'I', 'F', 'F', 0, 0, 0, 0, 'W', 'A', 'V', 'E', 'f', 'm', 't', ' ',
                                 16, 0, 0, 0, 1, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0,
                                 2, 0, 16, 0, 'd', 'a', 't', 'a', 0, 0, 0, 0};
  const auto data_bytes = static_cast<std::uint32_t>(samples_ * 2);
  // This length leaves out the 8 bytes up to its own end, hence 44 - 8 = 36. For 44100 samples it
  // is 88236, and the data length is 88200.
  put32(h, 4, 36 + data_bytes);
  put32(h, 24, kSampleRate);
  put32(h, 28, kSampleRate * 2);
  put16(h, 32, 2);
  put32(h, 40, data_bytes);
  if (!pwrite_all(file_.get(), h, 0)) return stop("cannot write the sound recording " + name_ + ": " + error_text(errno));
  return true;
}

bool WavWriter::add(const SpeakerEvent& event) {
  if (!advance(event.time_ns)) return false;
  synth_.add(event);
  return true;
}

bool WavWriter::advance(std::uint64_t until_ns) {
  if (!file_) return false;
  if (until_ns <= synth_.rendered_ns()) return true;
  rendered_.clear();
  synth_.render(until_ns, rendered_);
  for (const std::int16_t s : rendered_) {
    pending_.push_back(static_cast<std::uint8_t>(s));
    pending_.push_back(static_cast<std::uint8_t>(static_cast<std::uint16_t>(s) >> 8));
  }
  return pending_.size() < kBlockBytes || flush();
}

bool WavWriter::flush() {
  if (!file_) return false;
  // Block by block, each followed by the header: a disk that fills up
  // loses at most the block it refused.
  std::span<const std::uint8_t> rest(pending_);
  while (!rest.empty()) {
    // Cutting blocks to the room left keeps samples_ * 2 within the limit. With a limit of 100
    // bytes and 30 samples written, room is 40, so 60 waiting bytes give a block of 40. At room 0
    // the block is empty and the check at the loop's end stops the recording.
    const std::uint64_t room = max_data_bytes_ - samples_ * 2;
    const std::span<const std::uint8_t> block = rest.first(static_cast<std::size_t>(std::min<std::uint64_t>({rest.size(), kBlockBytes, room})));
    const std::uint64_t at = kHeaderBytes + samples_ * 2;
    if (!pwrite_all(file_.get(), block, at)) {
      // Saved now, since the calls below may overwrite errno.
      const int e = errno;
      // Whatever part of the block went in is cut off again, so that the
      // header keeps telling the length of the file.
      if (::ftruncate(file_.get(), static_cast<off_t>(at)) == 0) write_header();
      return stop("cannot write the sound recording " + name_ + ": " + error_text(e));
    }
    samples_ += block.size() / 2;
    rest = rest.subspan(block.size());
    if (!write_header()) return false;
    if (!rest.empty() && block.size() == room)
      return stop("the sound recording " + name_ + " has reached the 4 GiB a WAV file can hold");
  }
  pending_.clear();
  return true;
}

// Keeps the first reason: if writing the header failed as well during a flush, that message
// stands. Returns false so that callers can pass the result straight on.
bool WavWriter::stop(std::string why) {
  if (error_.empty()) error_ = std::move(why) + "; the recording stops here";
  file_.reset();
  pending_.clear();
  return false;
}

}  // namespace zub::platform
