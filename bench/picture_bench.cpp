// Picture benchmark: CPR pictures decoded and encoded per second, the
// compression ratio of the .cpr files in a directory, and how decoding them
// compares with decoding their PNG sources (libpng, through the PNG library).
//
//   picture_bench [DIR [PNG_DIR]]
//
// Without DIR it times three made-up pictures; with DIR (for example the
// game directory of a build) it also times and measures every .cpr there.
// PNG_DIR (by default the artwork folder of the source tree) holds the PNG
// source of each picture under the same name; both decoders work from files
// already in memory and write a picture buffer.  The machine may be busy with
// other work: each figure is the median of several rounds, and the rounds of
// the two decoders alternate, so that their ratio compares like with like.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <random>
#include <span>
#include <string>
#include <vector>

#include "zub/picture/cpr.h"
#include "zub/picture/picture_buffer.h"
#include "zub/png/png.h"

namespace {

namespace cpr = zub::picture::cpr;
namespace fs = std::filesystem;
using Bytes = std::vector<std::uint8_t>;
using Clock = std::chrono::steady_clock;

const zub::picture::RowOffsetTable kRows = zub::picture::make_row_offset_table();
constexpr int kRounds = 9;
constexpr double kRoundSeconds = 0.15;

struct Sample {
  std::string name;
  Bytes picture;  // a picture buffer
  Bytes stream;   // its CPR stream
  Bytes png;      // its PNG source, when there is one
};

Bytes encode(const Bytes& picture) {
  Bytes out;
  cpr::COMPRESS(picture, out, 15, kRows);
  return out;
}

Bytes read_file(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// ---- PNG, from memory ------------------------------------------------------
// The PNG sources are 2-bit indexed in palette 0's order, so a PNG row is a
// picture row as it stands: the PNG library (over libpng) reads each row
// straight to its offset.

constexpr int kBitsPerPixel = 2;
constexpr int kWidth = zub::picture::kBytesPerRow * 8 / kBitsPerPixel;

// Each picture row's place in a picture buffer, in screen order.
std::vector<std::span<std::uint8_t>> row_places(std::span<std::uint8_t> picture) {
  std::vector<std::span<std::uint8_t>> places;
  for (const std::uint32_t offset : kRows) places.push_back(picture.subspan(offset, zub::picture::kBytesPerRow));
  return places;
}

// False when the file is not a readable 320x200 2-bit indexed PNG.
bool png_decode(const Bytes& file, std::span<const std::span<std::uint8_t>> rows) {
  return zub::png::decode_packed_rows(file, kWidth, kBitsPerPixel, rows).empty();
}

// ---- timing -------------------------------------------------------------------

// Runs `step` over all samples again and again for `seconds`; pictures per second.
template <class F>
double rate(const std::vector<Sample>& samples, double seconds, F step) {
  const auto start = Clock::now();
  long done = 0;
  double elapsed = 0;
  do {
    for (const Sample& s : samples) step(s);
    done += static_cast<long>(samples.size());
    elapsed = std::chrono::duration<double>(Clock::now() - start).count();
  } while (elapsed < seconds);
  return static_cast<double>(done) / elapsed;
}

double median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v[v.size() / 2];
}

struct Rates {
  double decode = 0;
  double encode = 0;
  std::optional<double> png;        // libpng on the PNG sources
  std::optional<double> png_ratio;  // median of the rounds' decode / png
};

Rates time_set(const std::vector<Sample>& samples, bool with_png) {
  Bytes scratch(zub::picture::kPictureBufferBytes);
  std::size_t sink = 0;
  const auto uncompress = [&](const Sample& s) { sink += cpr::UNCOMPRESS(s.stream, scratch, kRows).count; };
  const std::vector<std::span<std::uint8_t>> scratch_rows = row_places(scratch);
  const auto libpng = [&](const Sample& s) { sink += png_decode(s.png, scratch_rows) ? 1 : 0; };
  std::vector<double> decoded, pngs, ratios;
  for (int round = 0; round < kRounds; ++round) {
    decoded.push_back(rate(samples, kRoundSeconds, uncompress));
    if (!with_png) continue;
    pngs.push_back(rate(samples, kRoundSeconds, libpng));
    ratios.push_back(decoded.back() / pngs.back());
  }
  Rates r;
  r.decode = median(decoded);
  r.encode = rate(samples, 1.0, [&](const Sample& s) { sink += encode(s.picture).size(); });
  if (with_png) {
    r.png = median(pngs);
    r.png_ratio = median(ratios);
  }
  if (sink == 0) std::printf("(nothing done?)\n");
  return r;
}

void print_rates(const char* title, const Rates& r) {
  std::printf("%-28s decode %9.0f pictures/s   encode %7.0f pictures/s\n", title, r.decode, r.encode);
  if (r.png) {
    std::printf("%-28s libpng %9.0f pictures/s   UNCOMPRESS / libpng %.2f\n", "  their PNG sources", *r.png,
                *r.png_ratio);
  }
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
  return {name, picture, encode(picture), {}};
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<Sample> synthetic = {made_up("noise", 1, 0), made_up("runs up to 40 bytes", 2, 40),
                                   made_up("runs up to 400 bytes", 3, 400)};
  std::printf("Made-up pictures (stream bytes):");
  for (const Sample& s : synthetic) std::printf(" %s %zu;", s.name.c_str(), s.stream.size());
  std::printf("\n");
  for (const Sample& s : synthetic) print_rates(s.name.c_str(), time_set({s}, false));

  if (argc < 2) return 0;
  const fs::path png_dir = argc > 2 ? fs::path(argv[2]) : fs::path(ZUB_PNG_PICTURES);
  std::vector<Sample> files;
  std::vector<fs::path> paths;
  for (const auto& entry : fs::directory_iterator(argv[1])) {
    if (entry.is_regular_file() && entry.path().extension() == ".cpr") paths.push_back(entry.path());
  }
  std::sort(paths.begin(), paths.end());
  std::size_t file_bytes = 0;
  std::size_t png_bytes = 0;
  std::size_t with_png = 0;
  std::printf("\n%-16s %8s %8s %9s %9s %s\n", "file", "bytes", "ratio", "re-encode", "PNG bytes", "");
  for (const auto& path : paths) {
    Sample s{path.filename().string(), Bytes(zub::picture::kPictureBufferBytes, 0), read_file(path), {}};
    const cpr::UncompressResult r = cpr::UNCOMPRESS(s.stream, s.picture, kRows);
    const Bytes again = encode(s.picture);
    std::string remark = r.count != 16000 ? "(damaged stream)" : again == s.stream ? "" : "(not the library's encoding)";
    const fs::path png_path = png_dir / path.filename().replace_extension(".png");
    if (fs::is_regular_file(png_path)) {
      s.png = read_file(png_path);
      Bytes from_png(zub::picture::kPictureBufferBytes, 0);
      if (!png_decode(s.png, row_places(from_png))) {
        remark += " (PNG source unreadable, left out)";
        s.png.clear();
      } else if (cpr::stream_order(from_png, kRows) != cpr::stream_order(s.picture, kRows)) {
        remark += " (PNG source shows another picture)";
      }
    } else {
      remark += " (no PNG source)";
    }
    std::printf("%-16s %8zu %8.2f %9zu %9zu %s\n", s.name.c_str(), s.stream.size(),
                16000.0 / static_cast<double>(std::max<std::size_t>(1, s.stream.size())), again.size(), s.png.size(),
                remark.c_str());
    file_bytes += s.stream.size();
    png_bytes += s.png.size();
    with_png += s.png.empty() ? 0 : 1;
    files.push_back(std::move(s));
  }
  if (files.empty()) {
    std::printf("no .cpr files in %s\n", argv[1]);
    return 0;
  }
  std::printf("all %zu files: %zu bytes for %zu picture bytes, ratio %.2f (PNG sources: %zu bytes)\n\n", files.size(),
              file_bytes, files.size() * 16000,
              static_cast<double>(files.size()) * 16000.0 / static_cast<double>(file_bytes), png_bytes);
  const bool compare = with_png == files.size();
  if (!compare) std::printf("not every picture has a readable PNG source in %s: no comparison with libpng\n", png_dir.c_str());
  print_rates("the .cpr files", time_set(files, compare));
  return 0;
}
