// cprtool: makes and checks the picture files of the launcher.
//
//   cprtool encode [--raw] [--longest N] IN.png OUT   PNG to a CPR file (or a raw picture file)
//   cprtool decode IN OUT.png                         CPR or raw picture file to PNG
//   cprtool info FILE...                              what a CPR or raw picture file holds
//
// Encoding uses the library's own COMPRESS, so the files are byte for byte
// those the picture library makes.  A PNG must be 320x200 and use only the
// four colours of CGA palette 0 (or palette indices 0-3).
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iostream>
#include <iterator>
#include <string>
#include <vector>

#include "png_io.h"
#include "zub/picture/cpr.h"
#include "zub/picture/picture_buffer.h"

namespace {

namespace cpr = zub::picture::cpr;
using Bytes = std::vector<std::uint8_t>;

// Built once at start-up and handed to every COMPRESS and UNCOMPRESS call.
const zub::picture::RowOffsetTable kRows = zub::picture::make_row_offset_table();

// Returns 2 for a wrong command line, where fail returns 1 for work that went wrong; callers
// return the result directly as the exit status.
int usage() {
  std::cerr << "usage: cprtool encode [--raw] [--longest N] IN.png OUT\n"
               "       cprtool decode IN OUT.png\n"
               "       cprtool info FILE...\n";
  return 2;
}

int fail(const std::string& message) {
  std::cerr << "cprtool: " << message << "\n";
  return 1;
}

// Replaces the contents of `bytes`. An empty file is a success with no bytes, so callers must cope
// with size 0.
bool read_file(const std::string& path, Bytes& bytes, std::string& error) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    error = "cannot open " + path + ": " + std::strerror(errno);
    return false;
  }
  bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  if (in.bad()) {
    error = "cannot read " + path;
    return false;
  }
  return true;
}

bool write_file(const std::string& path, const Bytes& bytes, std::string& error) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  // Closing comes before the test because buffered bytes may only reach the disk then; a full disk
  // would otherwise go unnoticed.
  out.close();
  if (!out) {
    error = "cannot write " + path;
    return false;
  }
  return true;
}

// A raw picture file: the 7-byte header (first byte FDh, which no CPR
// stream starts with) and 16384 image bytes.
bool is_raw(const Bytes& file) {
  // The size is compared first, so an empty file never has its first byte read.
  return file.size() == cpr::kRawFileBytes && file[0] == cpr::kRawHeader[0];
}

const char* stop_text(cpr::Stop stop) {
  switch (stop) {
    case cpr::Stop::end_byte: return "end byte";
    case cpr::Stop::picture_full: return "picture full";
    case cpr::Stop::illegal_code: return "illegal code";
    case cpr::Stop::stream_ended: return "stream ended early";
  }
  return "?";
}

// The arguments start after the command word. Options may stand before, between or after the two
// paths. A final --longest with no number counts as a path, which makes three paths and so leads
// to the usage text.
int encode(int argc, char** argv) {
  bool raw = false;
  int longest = 15;
  std::vector<std::string> paths;
  for (int i = 0; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg == "--raw") {
      raw = true;
    } else if (arg == "--longest" && i + 1 < argc) {
      longest = std::atoi(argv[++i]);
      // atoi gives 0 for text that isn't a number, so this range test refuses that as well.
      if (longest < 1 || longest > 15) return fail("--longest takes a pattern length from 1 to 15");
    } else {
      paths.push_back(arg);
    }
  }
  if (paths.size() != 2) return usage();
  cprtool::Image image;
  if (std::string error = cprtool::read_png(paths[0], image); !error.empty()) return fail(error);
  // The pixels are ORed in below, which relies on the new buffer being all zero.
  zub::picture::PictureBuffer picture;
  for (int y = 0; y < 200; ++y) {
    for (int x = 0; x < 320; ++x) {
      const int colour = image.colours[static_cast<std::size_t>(y * 320 + x)];
      // Four pixels share a byte, the leftmost in the top two bits. For x = 5 and colour 2 that is
      // byte 1 of the row with a shift of 4, so 20h is ORed in. The row's place comes from
      // row_offset, since rows don't simply follow one another in CGA memory.
      picture.span()[zub::picture::row_offset(y) + static_cast<std::size_t>(x / 4)] |=
          static_cast<std::uint8_t>(colour << (6 - 2 * (x % 4)));
    }
  }
  Bytes out;
  // A raw file is the header and the whole picture buffer, so --longest has no effect on it.
  if (raw) {
    out.resize(cpr::kRawFileBytes);
    std::copy(cpr::kRawHeader.begin(), cpr::kRawHeader.end(), out.begin());
    std::copy_n(picture.span().begin(), zub::picture::kPictureBytes, out.begin() + cpr::kRawHeader.size());
  } else {
    cpr::COMPRESS(picture, out, longest, kRows);
  }
  std::string error;
  if (!write_file(paths[1], out, error)) return fail(error);
  return 0;
}

int decode(int argc, char** argv) {
  if (argc != 2) return usage();
  Bytes file;
  std::string error;
  if (!read_file(argv[0], file, error)) return fail(error);
  zub::picture::PictureBuffer picture;
  if (is_raw(file)) {
    // is_raw has already fixed the file size, so what follows the header is exactly one buffer's
    // worth.
    std::copy(file.begin() + cpr::kRawHeader.size(), file.end(), picture.span().begin());
  } else {
    const cpr::UncompressResult r = cpr::UNCOMPRESS(file, picture, kRows);
    // A damaged stream gives a warning only: the part that was unpacked is still written as a PNG
    // and the exit status stays 0.
    if (r.stop == cpr::Stop::illegal_code || r.stop == cpr::Stop::stream_ended) {
      std::cerr << "cprtool: warning: " << argv[0] << ": " << stop_text(r.stop) << " after " << r.count
                << " picture bytes; the rest of the picture is black\n";
    }
  }
  if (std::string e = cprtool::write_png(argv[1], picture.span()); !e.empty()) return fail(e);
  return 0;
}

// Prints what one file holds; false when it is not a sound picture file.
bool info(const std::string& path) {
  Bytes file;
  std::string error;
  if (!read_file(path, file, error)) {
    std::cerr << "cprtool: " << error << "\n";
    return false;
  }
  std::cout << path << ":\n";
  if (is_raw(file)) {
    // is_raw looks at the first header byte alone, so the other six are compared here. A
    // difference is mentioned but doesn't make the file fail.
    const bool header_ok = std::equal(cpr::kRawHeader.begin(), cpr::kRawHeader.end(), file.begin());
    std::cout << "  raw picture file, " << file.size() << " bytes, header "
              << (header_ok ? "FD 00 B8 00 00 00 40" : "with unusual values") << "\n";
    return true;
  }
  zub::picture::PictureBuffer picture;
  const cpr::UncompressResult r = cpr::UNCOMPRESS(file, picture, kRows);
  // Indexed by the top three bits of a chunk's code byte, the same bits that the mask E0h selects
  // for the end byte below.
  static const char* const kKinds[8] = {"end",          "invalid (001)", "literal 8-bit", "literal 16-bit",
                                        "run 8-bit",    "run 16-bit",    "literal short", "invalid (111)"};
  std::cout << "  CPR stream, " << file.size() << " bytes\n";
  std::cout << "  picture bytes produced: " << r.count << " of 16000";
  if (r.described > 16000) std::cout << " (the chunks describe " << r.described << ")";
  std::cout << "\n  stopped at: " << stop_text(r.stop);
  if (r.stop == cpr::Stop::illegal_code) {
    char code[8];
    std::snprintf(code, sizeof code, "%02Xh", r.code);
    std::cout << " " << code << " at stream offset " << r.stream_used;
  }
  std::cout << "\n  chunks:";
  for (int k = 0; k < 8; ++k) {
    // The end and the two invalid kinds are left out, as the stop line already covers them.
    if (k == 0 || k == 1 || k == 7) continue;
    std::cout << " " << kKinds[k] << " " << r.chunks[static_cast<std::size_t>(k)] << ";";
  }
  std::cout << "\n";
  // The end byte is read only when the picture is not full before it.
  std::size_t used = r.stream_used;
  // Any byte from 00h to 1Fh counts as an end byte. The library's stream_used doesn't include it,
  // so it is stepped over here before the leftover bytes are counted. After an illegal code
  // neither end byte line is printed.
  if (used < file.size() && (file[used] & 0xE0) == 0 && r.stop != cpr::Stop::illegal_code) {
    ++used;
    std::cout << "  end byte: present" << (r.stop == cpr::Stop::picture_full ? " (not needed, the picture was full)" : "")
              << "\n";
  } else if (r.stop != cpr::Stop::illegal_code) {
    std::cout << "  end byte: missing\n";
  }
  if (used < file.size()) std::cout << "  bytes after the stream: " << file.size() - used << "\n";
  // The ratio makes sense only for a full picture: a file of 4000 bytes gives 4.00. printf and
  // cout keep their order here because the standard streams are synchronised by default.
  if (r.count == 16000) {
    std::printf("  compression ratio: %.2f (16000 picture bytes in %zu file bytes)\n",
                16000.0 / static_cast<double>(file.size()), file.size());
  }
  Bytes again;
  // Packs the unpacked picture again with pattern length 15, encode's default. A file made with a
  // shorter --longest may therefore print "no"; this line doesn't affect the result.
  cpr::COMPRESS(picture, again, 15, kRows);
  std::cout << "  same as the library's encoding: " << (again == file ? "yes" : "no") << "\n";
  return r.count == 16000 && (r.stop == cpr::Stop::end_byte || r.stop == cpr::Stop::picture_full);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) return usage();
  const std::string command = argv[1];
  if (command == "encode") return encode(argc - 2, argv + 2);
  if (command == "decode") return decode(argc - 2, argv + 2);
  if (command == "info") {
    if (argc < 3) return usage();
    bool ok = true;
    // info stands on the left of && so that it runs for every file; the other way round, the first
    // failure would silence the rest.
    for (int i = 2; i < argc; ++i) ok = info(argv[i]) && ok;
    return ok ? 0 : 1;
  }
  return usage();
}
