// Small helpers over POSIX file descriptors: an owning handle, and writes
// that are checked to the last byte.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <utility>

namespace zub::platform {

// Owns one open file descriptor and closes it.
class UniqueFd {
 public:
  UniqueFd() = default;
  explicit UniqueFd(int fd) : fd_(fd) {}
  ~UniqueFd() { reset(); }
  UniqueFd(UniqueFd&& other) noexcept : fd_(std::exchange(other.fd_, -1)) {}
  UniqueFd& operator=(UniqueFd&& other) noexcept;
  UniqueFd(const UniqueFd&) = delete;
  UniqueFd& operator=(const UniqueFd&) = delete;

  int get() const { return fd_; }
  explicit operator bool() const { return fd_ >= 0; }
  void reset();
  // Closes the descriptor; false, with errno set, when the system reported
  // an error (a write that did not reach the disk).
  bool close();

 private:
  int fd_ = -1;
};

// Write all bytes at the file offset, or at `offset`, going on after short
// writes and interrupted calls; false, with errno set, when refused.  On a
// descriptor opened with O_NONBLOCK, write_all waits until it takes more.
// A signal that ends the program (interrupts.h) ends the writing too:
// false with errno EINTR.
bool write_all(int fd, std::span<const std::uint8_t> bytes);
bool pwrite_all(int fd, std::span<const std::uint8_t> bytes, std::uint64_t offset);

// The bytes of a text.
inline std::span<const std::uint8_t> bytes_of(std::string_view text) {
  return {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()};
}

// The system's text for the error number e ("No space left on device").
std::string error_text(int e);

}  // namespace zub::platform
