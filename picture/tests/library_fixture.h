// A fresh virtual PC in graphics mode, with a fresh temporary directory as
// its current directory, and a fresh picture library.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <optional>
#include <random>
#include <span>
#include <string>
#include <vector>

#include "zub/picture/library.h"
#include "zub/platform/pc.h"
#include "zub/platform/screen.h"
#include "zub/testing/temp_dir.h"

namespace zub::picture::testing {

// Offset of pixel row y, byte column c in the CGA layout.
inline std::size_t at(int y, int c) { return platform::cga_row_offset(y) + static_cast<std::size_t>(c); }

// Colour of pixel (x, y) of a CGA-layout memory.
inline int pixel(std::span<const std::uint8_t> memory, int x, int y) { return platform::cga_pixel(memory, x, y); }

// A picture buffer of random bytes.
inline PictureBuffer random_picture(std::uint32_t seed) {
  PictureBuffer p;
  std::mt19937 rng(seed);
  for (auto& b : p.span()) b = static_cast<std::uint8_t>(rng());
  return p;
}

// What an action printed on the console, what it reported on standard
// error (a fatal message), and the exit status if it ended the program.
struct Outcome {
  std::string printed;
  std::string reported;
  std::optional<int> exit_status;
};

inline Outcome run(const std::function<void()>& action) {
  Outcome outcome;
  ::testing::internal::CaptureStdout();
  ::testing::internal::CaptureStderr();
  try {
    action();
  } catch (const platform::ProgramExit& e) {
    outcome.exit_status = e.status;
  }
  outcome.reported = ::testing::internal::GetCapturedStderr();
  outcome.printed = ::testing::internal::GetCapturedStdout();
  return outcome;
}

class LibraryTest : public ::testing::Test {
 protected:
  LibraryTest() : pc_(options(dir_.path()), "picture-test"), lib_(pc_) {
    lib_.INIT_ROW_TABLES();
    pc_.set_video_mode(4);
  }

  // Quiet and on the virtual clock, with console output mirrored to
  // standard output so that messages can be checked.
  static platform::Options options(const std::filesystem::path& dir) {
    platform::Options o = platform::Options::headless_virtual();
    o.echo_console = true;
    o.directory = dir;
    return o;
  }

  void write_file(const std::string& name, const std::vector<std::uint8_t>& bytes) {
    std::ofstream out(dir_.path() / name, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  }
  std::vector<std::uint8_t> read_file(const std::string& name) {
    std::ifstream in(dir_.path() / name, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  }

  std::span<std::uint8_t> screen() { return pc_.display(); }
  std::vector<std::uint8_t> screen_copy() { return {screen().begin(), screen().end()}; }

  // Random bytes over the whole display memory, gaps included.
  void scribble(std::uint32_t seed = 7) {
    std::mt19937 rng(seed);
    for (auto& b : screen()) b = static_cast<std::uint8_t>(rng());
  }

  // Cuts a shape of the given bytes (row by row) from a scratch picture.
  ShapeHandle make_shape(int width, int height, const std::vector<std::uint8_t>& bytes) {
    PictureBuffer scratch;
    for (int r = 0; r < height; ++r) {
      for (int c = 0; c < width; ++c) scratch.span()[at(r, c)] = bytes[static_cast<std::size_t>(r * width + c)];
    }
    return lib_.INIT_SHAPE(scratch, 0, 0, static_cast<std::int16_t>(width), static_cast<std::int16_t>(height));
  }

  test_support::TempDir dir_;
  platform::Pc pc_;
  PictureLibrary lib_;
};

}  // namespace zub::picture::testing
