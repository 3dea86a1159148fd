/*
 * Puts a block of bytes at a path by way of a temporary file, so that a reader of the path finds
 * either what was there before or the complete new contents. The temporary is filled, given its
 * mode, synced and closed before a rename moves it over the target, and a step that fails removes
 * it again. The caller gets nothing on success and a message otherwise.
 */
#include "zub/printer/output_file.h"

#include <fcntl.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace zub::printer {

namespace {

struct Descriptor {
  int fd = -1;
  ~Descriptor() {
    if (fd >= 0) ::close(fd);
  }
};

std::string failure(const std::filesystem::path& path, int error) {
  return "cannot write " + path.string() + ": " + std::strerror(error);
}

}  // namespace

std::string file_kind(mode_t mode) {
  if (S_ISDIR(mode)) return "a folder";
  if (S_ISFIFO(mode)) return "a named pipe";
  if (S_ISCHR(mode) || S_ISBLK(mode)) return "a device";
  if (S_ISSOCK(mode)) return "a socket";
  if (S_ISLNK(mode)) return "a symbolic link";
  if (S_ISREG(mode)) return "a file";
  return "something other than a file";
}

std::optional<std::string> write_file(const std::filesystem::path& path, std::span<const std::uint8_t> bytes) {
  struct stat there {};
  // lstat looks at a symbolic link itself, so a link is refused here instead of being replaced by
  // the rename. A path with nothing at it passes.
  if (::lstat(path.c_str(), &there) == 0 && !S_ISREG(there.st_mode))
    return "will not replace " + path.string() + ": it is " + file_kind(there.st_mode) + ", not a file";
  // The temporary shares the target's folder because rename cannot cross file systems.
  const std::filesystem::path folder = path.has_parent_path() ? path.parent_path() : std::filesystem::path(".");
  std::string temporary = (folder / ("." + path.filename().string() + ".XXXXXX")).string();
  Descriptor file;
  file.fd = ::mkstemp(temporary.data());
  if (file.fd < 0) return failure(path, errno);

  // The error number comes in by value, before unlink can overwrite errno.
  const auto give_up = [&](int error) {
    ::unlink(temporary.c_str());
    return failure(path, error);
  };
  std::size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t n = ::write(file.fd, bytes.data() + done, bytes.size() - done);
    if (n < 0) {
      if (errno == EINTR) continue;
      return give_up(errno);
    }
    // A write may take fewer bytes than asked; the loop goes on from there.
    done += static_cast<std::size_t>(n);
  }
  // A new file is made readable as any file the user creates (mkstemp makes
  // it private).
  const mode_t mask = ::umask(0);
  ::umask(mask);
  if (::fchmod(file.fd, 0666 & ~mask) != 0) return give_up(errno);
  if (::fsync(file.fd) != 0) return give_up(errno);
  // The descriptor is given up first, so that a failed close is not repeated by the destructor.
  const int fd = file.fd;
  file.fd = -1;
  if (::close(fd) != 0) return give_up(errno);
  if (::rename(temporary.c_str(), path.c_str()) != 0) return give_up(errno);
  return std::nullopt;
}

}  // namespace zub::printer
