#include "posix_file.h"

#include <poll.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "interrupts.h"

namespace zub::platform {

UniqueFd& UniqueFd::operator=(UniqueFd&& other) noexcept {
  if (this != &other) {
    reset();
    fd_ = std::exchange(other.fd_, -1);
  }
  return *this;
}

void UniqueFd::reset() {
  if (fd_ >= 0) ::close(std::exchange(fd_, -1));
}

bool UniqueFd::close() {
  // The descriptor is gone after close() whatever it reports; EINTR is
  // not retried.
  return fd_ < 0 || ::close(std::exchange(fd_, -1)) == 0;
}

bool write_all(int fd, std::span<const std::uint8_t> bytes) {
  // Whether the descriptor was not ready before too: a device that says it
  // is ready when it is not (one without poll) is asked again after a pause
  // instead of at once.
  int not_ready = 0;
  while (!bytes.empty()) {
    const ssize_t n = ::write(fd, bytes.data(), bytes.size());
    if (n < 0 && errno == EINTR && !interrupt_pending()) continue;
    if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
      constexpr int kPauseMs = 50;
      if (!wait_for(fd, POLLOUT) || (not_ready++ > 0 && !wait_for(-1, 0, kPauseMs))) return false;
      continue;
    }
    if (n <= 0) {
      if (n == 0) errno = EIO;  // nothing taken: no progress would follow
      return false;
    }
    bytes = bytes.subspan(static_cast<std::size_t>(n));
    not_ready = 0;
  }
  return true;
}

bool pwrite_all(int fd, std::span<const std::uint8_t> bytes, std::uint64_t offset) {
  while (!bytes.empty()) {
    const ssize_t n = ::pwrite(fd, bytes.data(), bytes.size(), static_cast<off_t>(offset));
    if (n < 0 && errno == EINTR && !interrupt_pending()) continue;
    if (n <= 0) {
      if (n == 0) errno = EIO;
      return false;
    }
    bytes = bytes.subspan(static_cast<std::size_t>(n));
    offset += static_cast<std::uint64_t>(n);
  }
  return true;
}

std::string error_text(int e) { return std::strerror(e); }

}  // namespace zub::platform
