// Picture benchmark: CPR pictures decoded and encoded per second, and the
// compression ratio of the .cpr files in a directory.
//
//   picture_bench [DIR]
//
// Without DIR it times three made-up pictures; with DIR (for example the
// game directory of a build) it also times and measures every .cpr there.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <vector>

#include "zub/picture/cpr.h"
#include "zub/picture/picture_buffer.h"

namespace {

namespace cpr = zub::picture::cpr;
using Bytes = std::vector<std::uint8_t>;
using Clock = std::chrono::steady_clock;

const zub::picture::RowOffsetTable kRows = zub::picture::make_row_offset_table();

struct Sample {
  std::string name;
  Bytes picture;  // a picture buffer
  Bytes stream;   // its CPR stream
};

Bytes encode(const Bytes& picture) {
  Bytes out;
  cpr::COMPRESS(picture, out, 15, kRows);
  return out;
}

// Runs `step` over all samples again and again for at least a second;
// pictures per second.
template <class F>
double rate(const std::vector<Sample>& samples, F step) {
  const auto start = Clock::now();
  long done = 0;
  double seconds = 0;
  do {
    for (const Sample& s : samples) step(s);
    done += static_cast<long>(samples.size());
    seconds = std::chrono::duration<double>(Clock::now() - start).count();
  } while (seconds < 1.0);
  return static_cast<double>(done) / seconds;
}

void time_set(const char* title, const std::vector<Sample>& samples) {
  if (samples.empty()) return;
  Bytes scratch(zub::picture::kPictureBufferBytes);
  std::size_t sink = 0;
  const double decoded = rate(samples, [&](const Sample& s) { sink += cpr::UNCOMPRESS(s.stream, scratch, kRows).count; });
  const double encoded = rate(samples, [&](const Sample& s) { sink += encode(s.picture).size(); });
  std::printf("%-28s decode %9.0f pictures/s   encode %7.0f pictures/s%s\n", title, decoded, encoded,
              sink == 0 ? " (nothing done?)" : "");
}

Sample made_up(const std::string& name, std::uint32_t seed, int run_length) {
  std::mt19937 rng(seed);
  Bytes picture(zub::picture::kPictureBufferBytes, 0);
  int left = 0;
  std::uint8_t value = 0;
  for (int k = 0; k < zub::picture::kStreamBytes; ++k) {
    if (left-- <= 0) {
      left = run_length == 0 ? 1 : static_cast<int>(rng() % static_cast<unsigned>(run_length)) + 1;
      value = static_cast<std::uint8_t>(rng() % 4 * 0x55 ^ (run_length == 0 ? rng() : 0));
    }
    picture[zub::picture::row_offset(k % 200) + static_cast<std::size_t>(k / 200)] = value;
  }
  return {name, picture, encode(picture)};
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<Sample> synthetic = {made_up("noise", 1, 0), made_up("runs up to 40 bytes", 2, 40),
                                   made_up("runs up to 400 bytes", 3, 400)};
  std::printf("Made-up pictures (stream bytes):");
  for (const Sample& s : synthetic) std::printf(" %s %zu;", s.name.c_str(), s.stream.size());
  std::printf("\n");
  for (const Sample& s : synthetic) time_set(s.name.c_str(), {s});

  if (argc < 2) return 0;
  std::vector<Sample> files;
  std::vector<std::filesystem::path> paths;
  for (const auto& entry : std::filesystem::directory_iterator(argv[1])) {
    if (entry.is_regular_file() && entry.path().extension() == ".cpr") paths.push_back(entry.path());
  }
  std::sort(paths.begin(), paths.end());
  std::size_t file_bytes = 0;
  std::printf("\n%-16s %8s %8s %9s %s\n", "file", "bytes", "ratio", "re-encode", "");
  for (const auto& path : paths) {
    std::ifstream in(path, std::ios::binary);
    Sample s{path.filename().string(), Bytes(zub::picture::kPictureBufferBytes, 0),
             Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>())};
    const cpr::UncompressResult r = cpr::UNCOMPRESS(s.stream, s.picture, kRows);
    const Bytes again = encode(s.picture);
    std::printf("%-16s %8zu %8.2f %9zu %s\n", s.name.c_str(), s.stream.size(),
                16000.0 / static_cast<double>(std::max<std::size_t>(1, s.stream.size())), again.size(),
                r.count != 16000 ? "(damaged stream)" : again == s.stream ? "" : "(not the library's encoding)");
    file_bytes += s.stream.size();
    files.push_back(std::move(s));
  }
  if (files.empty()) {
    std::printf("no .cpr files in %s\n", argv[1]);
    return 0;
  }
  std::printf("all %zu files: %zu bytes for %zu picture bytes, ratio %.2f\n\n", files.size(), file_bytes,
              files.size() * 16000, static_cast<double>(files.size()) * 16000.0 / static_cast<double>(file_bytes));
  time_set("the .cpr files", files);
  return 0;
}
