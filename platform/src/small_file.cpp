#include "zub/platform/small_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "interrupts.h"
#include "posix_file.h"
#include "zub/printer/output_file.h"

namespace zub::platform {
namespace {

// Why a name that could not be opened for want of a file cannot be read: a
// link to nothing is said as one.
SmallFile not_there(const std::filesystem::path& path) {
  SmallFile out;
  std::error_code ec;
  const std::filesystem::path target = std::filesystem::read_symlink(path, ec);
  if (ec) {
    out.missing = true;
    out.error = error_text(ENOENT);
  } else {
    out.error = "Is a link to " + target.string() + ", which does not exist";
  }
  return out;
}

}  // namespace

SmallFile read_small_file(const std::filesystem::path& path, std::size_t limit) {
  // O_NONBLOCK: opening a named pipe or a port does not wait for the other
  // side; it stays set, so that a device with nothing to read says so.
  const UniqueFd file(::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY));
  SmallFile out;
  if (!file) {
    if (errno == ENOENT) return not_there(path);
    const int error = errno;
    struct stat st {};
    // A socket cannot be opened at all (ENXIO): said for what it is.
    if (::stat(path.c_str(), &st) == 0 && S_ISSOCK(st.st_mode))
      out.error = "Is " + printer::file_kind(st.st_mode) + ", not a file";
    else
      out.error = error_text(error);
    return out;
  }
  struct stat st {};
  if (::fstat(file.get(), &st) != 0) {
    out.error = error_text(errno);
    return out;
  }
  if (S_ISDIR(st.st_mode)) {
    out.error = error_text(EISDIR);
    return out;
  }
  if (!S_ISREG(st.st_mode) && !S_ISCHR(st.st_mode)) {
    out.error = "Is " + printer::file_kind(st.st_mode) + ", not a file";
    return out;
  }
  out.text.resize(limit + 1);
  std::size_t got = 0;
  while (got < out.text.size()) {
    const ssize_t n = ::read(file.get(), out.text.data() + got, out.text.size() - got);
    if (n < 0 && errno == EINTR && !interrupt_pending()) continue;
    if (n < 0) {
      out.error = error_text(errno);
      out.text.clear();
      return out;
    }
    if (n == 0) break;
    got += static_cast<std::size_t>(n);
  }
  out.text.resize(got);
  return out;
}

}  // namespace zub::platform
