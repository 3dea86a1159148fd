// A DOS file handle of the virtual PC.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <span>
#include <string_view>

namespace zub::platform {

enum class FileMode { read, write };  // write creates or replaces the file
enum class Translation { text, binary };

// Text mode writes "\n" as CR LF and reads CR LF or LF as "\n"; binary mode
// passes bytes unchanged.  A file opened for writing replaces the old one
// only when it is closed: a program that ends without closing it leaves the
// old file as it was, never a half-written one.
class DosFile {
 public:
  DosFile(DosFile&&) noexcept;
  DosFile& operator=(DosFile&&) noexcept;
  ~DosFile();

  // Reads up to out.size() bytes; returns how many were read (0 at the end).
  std::size_t read(std::span<std::uint8_t> out);
  // One byte, or -1 at the end of the file.
  int get();
  // Writes all bytes; false when the host refused them.
  bool write(std::span<const std::uint8_t> bytes);
  bool write(std::string_view text);
  // Length of the file in bytes as stored (read mode).
  std::uint64_t size() const;
  // Closes the file; for a file being written this is when it takes the
  // place of the old one.  False when that failed.
  bool close();

 private:
  friend class DosDirectory;
  struct Closer {
    void operator()(std::FILE* f) const;
  };
  DosFile(std::unique_ptr<std::FILE, Closer> f, FileMode mode, Translation t,
          std::filesystem::path final_path, std::filesystem::path temp_path);
  void discard();

  std::unique_ptr<std::FILE, Closer> file_;
  FileMode mode_;
  Translation translation_;
  std::filesystem::path final_path_;
  std::filesystem::path temp_path_;
  int pending_ = -1;  // a byte read ahead while translating CR LF
};

}  // namespace zub::platform
