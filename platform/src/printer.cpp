/*
 * Appends the bytes to a file opened on demand and turns a failure into a message and a false
 * result.
 */
#include "printer.h"

#include <fcntl.h>

#include <cerrno>

#include "messages.h"

namespace zub::platform {

bool Printer::write(std::span<const std::uint8_t> bytes) {
  // A failed open leaves file_ empty, so the next write tries again.
  if (!file_) {
    file_ = UniqueFd(::open(file_path_.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644));
    if (!file_) return fail("cannot open the printer file", errno);
  }
  if (!write_all(file_.get(), bytes)) return fail("cannot write to the printer file", errno);
  return true;
}

bool Printer::close() {
  // Also true when no write has opened the file: there is no descriptor to close.
  if (!file_.close()) return fail("cannot write to the printer file", errno);
  return true;
}

bool Printer::fail(const std::string& what, int error) {
  say(program_name_, what + " " + file_path_.string() + ": " + error_text(error));
  return false;
}

}  // namespace zub::platform
