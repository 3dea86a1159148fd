/*
 * Reads and writes a file through a C stream, optionally with DOS text translation, and makes a
 * written file appear under its final name only once it is complete. Writes go to a temporary
 * file, which close() renames over the target; destroying the handle or assigning over it without
 * close() drops the temporary. A non-empty temp_path_ marks a temporary that this handle still has
 * to rename or remove.
 */
#include "zub/platform/dos_file.h"

#include <sys/stat.h>

#include <cstdio>
#include <system_error>

#include "dos_directory.h"

namespace zub::platform {

void DosFile::Closer::operator()(std::FILE* f) const {
  if (f != nullptr) std::fclose(f);
}

DosFile::DosFile(std::unique_ptr<std::FILE, Closer> f, FileMode mode, Translation t,
                 std::filesystem::path final_path, std::filesystem::path temp_path)
    : file_(std::move(f)),
      mode_(mode),
      translation_(t),
      final_path_(std::move(final_path)),
      temp_path_(std::move(temp_path)) {}

DosFile::DosFile(DosFile&& other) noexcept
    : file_(std::move(other.file_)),
      mode_(other.mode_),
      translation_(other.translation_),
      final_path_(std::move(other.final_path_)),
      temp_path_(std::move(other.temp_path_)),
      pending_(other.pending_) {
  // A moved-from path may keep its value, and the other handle's destructor would then delete the
  // temporary that this one now owns.
  other.temp_path_.clear();
}

DosFile& DosFile::operator=(DosFile&& other) noexcept {
  if (this != &other) {
    discard();
    file_ = std::move(other.file_);
    mode_ = other.mode_;
    translation_ = other.translation_;
    final_path_ = std::move(other.final_path_);
    temp_path_ = std::move(other.temp_path_);
    pending_ = other.pending_;
    other.temp_path_.clear();
  }
  return *this;
}

DosFile::~DosFile() { discard(); }

// A file being written that was never closed does not replace the old one.
void DosFile::discard() {
  file_.reset();
  if (!temp_path_.empty()) {
    std::error_code ignored;
    std::filesystem::remove(temp_path_, ignored);
    temp_path_.clear();
  }
}

int DosFile::get() {
  if (!file_ || mode_ != FileMode::read) return -1;
  // pending_ is a byte read ahead after a CR that no LF followed, or -1 for none. In text mode
  // "A\rB" therefore comes out as A, CR, B, while "A\r\nB" gives A, LF, B.
  int c = pending_;
  pending_ = -1;
  if (c < 0) c = std::fgetc(file_.get());
  if (c == EOF) return -1;
  if (translation_ == Translation::binary) return c;
  if (c == 0x1A) {  // Ctrl-Z ends a text file
    // Moving to the end makes later reads report the end too, not the bytes behind the Ctrl-Z.
    std::fseek(file_.get(), 0, SEEK_END);
    return -1;
  }
  if (c == '\r') {
    const int next = std::fgetc(file_.get());
    if (next == '\n') return '\n';
    if (next != EOF) pending_ = next;
  }
  return c;
}

std::size_t DosFile::read(std::span<std::uint8_t> out) {
  if (!file_ || mode_ != FileMode::read) return 0;
  if (translation_ == Translation::binary && pending_ < 0)
    return std::fread(out.data(), 1, out.size(), file_.get());
  std::size_t n = 0;
  while (n < out.size()) {
    const int c = get();
    if (c < 0) break;
    out[n++] = static_cast<std::uint8_t>(c);
  }
  return n;
}

bool DosFile::write(std::span<const std::uint8_t> bytes) {
  if (!file_ || mode_ != FileMode::write) return false;
  if (translation_ == Translation::binary)
    return std::fwrite(bytes.data(), 1, bytes.size(), file_.get()) == bytes.size();
  for (const std::uint8_t b : bytes) {
    if (b == '\n' && std::fputc('\r', file_.get()) == EOF) return false;
    if (std::fputc(b, file_.get()) == EOF) return false;
  }
  return true;
}

bool DosFile::write(std::string_view text) {
  return write(std::span<const std::uint8_t>(reinterpret_cast<const std::uint8_t*>(text.data()), text.size()));
}

std::uint64_t DosFile::size() const {
  if (!file_) return 0;
  struct stat st {};
  // This is the size on disk: CRs count even in text mode, and output still in the stream's buffer
  // does not.
  if (fstat(fileno(file_.get()), &st) != 0) return 0;
  return static_cast<std::uint64_t>(st.st_size);
}

bool DosFile::close() {
  if (!file_) return false;
  if (mode_ == FileMode::read) {
    file_.reset();
    return true;
  }
  // ferror also catches an earlier failed write whose result the caller ignored.
  const bool flushed = std::fflush(file_.get()) == 0 && std::ferror(file_.get()) == 0;
  // fclose ends the stream even when it fails, so ownership is released first to prevent a second
  // close.
  const bool closed = std::fclose(file_.release()) == 0;
  if (!flushed || !closed) {
    discard();
    return false;
  }
  std::error_code ec;
  std::filesystem::rename(temp_path_, final_path_, ec);
  if (ec) {
    discard();
    return false;
  }
  temp_path_.clear();
  // Done only after the rename has succeeded, so a failed write leaves the old files in place.
  remove_other_case_variants(final_path_);
  return true;
}

}  // namespace zub::platform
