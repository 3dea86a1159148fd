#include "harness.h"

#include <png.h>
#include <stdlib.h>

#include <fstream>
#include <sstream>
#include <stdexcept>

namespace zub::launcher::testing {

namespace fs = std::filesystem;

namespace {
constexpr const char* kPictureFiles[] = {"zub_shp1.cpr", "zub_shp2.cpr", "zub_shp3.cpr", "zub_shp4.cpr",
                                         "zub_hse.cpr",  "zub_door.cpr", "zub_dor2.cpr", "zub_ins.cpr",
                                         "zub_cert.cpr", "zub_cpt.cpr",  "chrset.cpr"};
}  // namespace

GameDir::GameDir() {
  for (const char* name : kPictureFiles) fs::copy_file(fs::path(ZUB_GAME_DIR) / name, path() / name);
}

void GameDir::add_activity(const std::string& name) const {
  fs::copy_file(ZUB_TEST_ACTIVITY, path() / name, fs::copy_options::overwrite_existing);
}

void RecordingHost::poll_input(platform::Pc& pc) {
  if (!record_screens) return;
  const platform::ScreenView view = pc.screen();
  if (!shots.empty() && shots.back().mode == view.mode &&
      std::equal(view.memory.begin(), view.memory.end(), shots.back().memory.begin()))
    return;
  shots.push_back(Shot{view.mode, std::vector<std::uint8_t>(view.memory.begin(), view.memory.end()),
                       scene ? scene() : std::string()});
}

LauncherRun::LauncherRun(const std::string& keys, bool record_screens, bool echo_console) {
  platform::Options options = platform::Options::headless_virtual();
  options.echo_console = echo_console;
  options.directory = dir.path();
  options.key_script = keys;
  auto recording = std::make_unique<RecordingHost>();
  recording->record_screens = record_screens;
  host = recording.get();
  pc = std::make_unique<platform::Pc>(options, "launcher", std::move(recording));
  launcher = std::make_unique<Launcher>(*pc);
  host->scene = [this] {
    const auto& log = launcher->scene_log();
    return log.empty() ? std::string() : log.back();
  };
}

int LauncherRun::visit() {
  try {
    launcher->START_UP();
  } catch (const platform::ProgramExit& e) {
    return e.status;
  }
}

void LauncherRun::prepare_scenes() {
  picture::PictureLibrary& lib = launcher->library();
  lib.INIT_ROW_TABLES();
  lib.SEED_RANDOM();
  lib.SHUFFLE_DISSOLVE_ORDER(6000);
  launcher->allocate_picture_buffers();
  launcher->TIMER_ON();
  lib.load_picture_file("zub_shp1.cpr", launcher->picture1());
  lib.load_picture_file("zub_shp2.cpr", launcher->picture2());
  lib.SET_VIDEO_MODE(4);
  lib.SET_PALETTE(0);
  launcher->INTRO();
  lib.LOAD_FONT();
}

std::string LauncherRun::printer_bytes() const { return dir.read("zub-printer.prn"); }

std::string LauncherRun::text_seen() const {
  std::string all;
  for (const Shot& shot : host->shots)
    if (shot.mode == 3) all += text_screen(shot.memory) + "\n";
  return all;
}

std::vector<std::uint8_t> LauncherRun::last_graphics_shot() const {
  for (auto it = host->shots.rbegin(); it != host->shots.rend(); ++it)
    if (it->mode == 4) return it->memory;
  return {};
}

std::vector<std::string> text_lines(std::span<const std::uint8_t> memory) {
  std::vector<std::string> lines;
  for (int row = 0; row < 25; ++row) {
    std::string line;
    for (int column = 0; column < 80; ++column) {
      const auto c = memory[static_cast<std::size_t>((row * 80 + column) * 2)];
      line += c == 0 ? ' ' : static_cast<char>(c);
    }
    line.erase(line.find_last_not_of(' ') + 1);
    lines.push_back(line);
  }
  return lines;
}

std::string text_screen(std::span<const std::uint8_t> memory) {
  std::string all;
  for (const std::string& line : text_lines(memory)) all += line + "\n";
  all.erase(all.find_last_not_of('\n') + 1);
  return all;
}

std::string graphics_text_row(std::span<const std::uint8_t> memory, int row) {
  std::string text;
  for (int column = 0; column < 40; ++column) {
    char found = '?';
    for (int code = 32; code < 127 && found == '?'; ++code) {
      const auto glyph = platform::font_glyph(static_cast<std::uint8_t>(code));
      bool same = true;
      for (int y = 0; y < 8 && same; ++y)
        for (int x = 0; x < 8 && same; ++x) {
          const bool on = (glyph[static_cast<std::size_t>(y)] >> (7 - x)) & 1;
          same = platform::cga_pixel(memory, column * 8 + x, row * 8 + y) == (on ? 3 : 0);
        }
      if (same) found = static_cast<char>(code);
    }
    text += found;
  }
  return text;
}

std::vector<const Shot*> shots_of(const LauncherRun& run, const std::string& scene) {
  std::vector<const Shot*> found;
  for (const Shot& shot : run.host->shots)
    if (shot.scene == scene) found.push_back(&shot);
  return found;
}

namespace {

// CGA palette 0 with its dark colours: black, green, red, brown.
constexpr std::uint32_t kPalette0[4] = {0x000000, 0x00AA00, 0xAA0000, 0xAA5500};

std::size_t row_start(int y) { return static_cast<std::size_t>((y / 2) * 80 + (y % 2) * 8192); }

std::string write_png(const fs::path& path, std::span<const std::uint8_t> screen) {
  std::FILE* f = std::fopen(path.c_str(), "wb");
  if (f == nullptr) return "cannot create " + path.string();
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png_create_info_struct(png);
  png_byte row[80];
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    std::fclose(f);
    return "libpng failed writing " + path.string();
  }
  png_init_io(png, f);
  png_set_IHDR(png, info, 320, 200, 2, PNG_COLOR_TYPE_PALETTE, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
               PNG_FILTER_TYPE_DEFAULT);
  png_color palette[4];
  for (int i = 0; i < 4; ++i) {
    palette[i].red = static_cast<png_byte>(kPalette0[i] >> 16);
    palette[i].green = static_cast<png_byte>(kPalette0[i] >> 8);
    palette[i].blue = static_cast<png_byte>(kPalette0[i]);
  }
  png_set_PLTE(png, info, palette, 4);
  png_set_compression_level(png, 9);
  png_write_info(png, info);
  for (int y = 0; y < 200; ++y) {
    // A display row is already four 2-bit pixels a byte, leftmost first.
    for (std::size_t i = 0; i < 80; ++i) row[i] = screen[row_start(y) + i];
    png_write_row(png, row);
  }
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  std::fclose(f);
  return {};
}

bool read_png(const fs::path& path, std::vector<std::uint8_t>& screen) {
  std::FILE* f = std::fopen(path.c_str(), "rb");
  if (f == nullptr) return false;
  png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png_create_info_struct(png);
  png_byte row[80];
  screen.assign(platform::kDisplayBytes, 0);
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_read_struct(&png, &info, nullptr);
    std::fclose(f);
    return false;
  }
  png_init_io(png, f);
  png_read_info(png, info);
  bool ok = png_get_image_width(png, info) == 320 && png_get_image_height(png, info) == 200 &&
            png_get_bit_depth(png, info) == 2 && png_get_color_type(png, info) == PNG_COLOR_TYPE_PALETTE;
  for (int y = 0; ok && y < 200; ++y) {
    png_read_row(png, row, nullptr);
    for (std::size_t i = 0; i < 80; ++i) screen[row_start(y) + i] = row[i];
  }
  png_destroy_read_struct(&png, &info, nullptr);
  std::fclose(f);
  return ok;
}

}  // namespace

::testing::AssertionResult matches_golden(std::span<const std::uint8_t> screen, const std::string& name) {
  const fs::path golden = fs::path(ZUB_LAUNCHER_GOLDEN_DIR) / (name + ".png");
  const char* update = std::getenv("ZUB_UPDATE_GOLDEN");
  if (update != nullptr && std::string(update) == "1") {
    const std::string error = write_png(golden, screen);
    if (!error.empty()) return ::testing::AssertionFailure() << error;
    return ::testing::AssertionSuccess();
  }
  std::vector<std::uint8_t> expected;
  if (!read_png(golden, expected)) return ::testing::AssertionFailure() << "no readable golden " << golden;
  int differing = 0;
  int first_x = -1;
  int first_y = -1;
  for (int y = 0; y < 200; ++y)
    for (int x = 0; x < 320; ++x)
      if (platform::cga_pixel(screen, x, y) != platform::cga_pixel(expected, x, y) && differing++ == 0) {
        first_x = x;
        first_y = y;
      }
  if (differing == 0) return ::testing::AssertionSuccess();
  const fs::path actual = fs::current_path() / (name + ".actual.png");
  write_png(actual, screen);
  return ::testing::AssertionFailure() << differing << " pixels differ from " << golden << ", the first at ("
                                       << first_x << ", " << first_y << "); the screen is in " << actual
                                       << ". After a change of the artwork, write the goldens again with"
                                          " ZUB_UPDATE_GOLDEN=1 and look at them.";
}

}  // namespace zub::launcher::testing
