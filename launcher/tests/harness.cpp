#include "harness.h"

#include <stdlib.h>

#include <fstream>
#include <map>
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

int stand_in_activity(platform::Pc& pc) {
  const fs::path dir = pc.options().directory;
  std::ifstream out_dat(dir / "out.dat", std::ios::binary);
  std::ostringstream handed;
  handed << out_dat.rdbuf();
  std::ofstream(dir / "activity.log", std::ios::binary | std::ios::app) << handed.str() << "--\n";
  std::error_code ec;
  if (fs::exists(dir / "activity_crash", ec)) throw std::runtime_error("the stand-in activity failed");
  if (fs::exists(dir / "activity_in.dat", ec))
    fs::copy_file(dir / "activity_in.dat", dir / "IN.DAT", fs::copy_options::overwrite_existing, ec);
  return ec ? 1 : 0;
}

platform::HostInput RecordingHost::poll_input() {
  if (close_when && close_when()) {
    close_when = nullptr;
    platform::HostInput closed;
    closed.closed = true;
    return closed;
  }
  if (!record_screens || pc == nullptr) return {};
  const platform::ScreenView view = pc->screen();
  if (!shots.empty() && shots.back().mode == view.mode &&
      std::equal(view.memory.begin(), view.memory.end(), shots.back().memory.begin()))
    return {};
  shots.push_back(Shot{view.mode, std::vector<std::uint8_t>(view.memory.begin(), view.memory.end()),
                       scene ? scene() : std::string()});
  return {};
}

LauncherRun::LauncherRun(const std::string& keys, bool record_screens, bool echo_console,
                         std::optional<platform::PrinterDestination> printer) {
  platform::Options options = platform::Options::headless_virtual();
  options.echo_console = echo_console;
  options.directory = dir.path();
  options.key_script = keys;
  // The printer bytes as they are sent, for the tests that look at them.
  options.printer = printer.value_or(platform::PrinterDestination::raw("zub-printer.prn"));
  auto recording = std::make_unique<RecordingHost>();
  recording->record_screens = record_screens;
  host = recording.get();
  pc = std::make_unique<platform::Pc>(options, "launcher", std::move(recording), programs);
  host->pc = pc.get();
  pc->set_message_stream(messages);
  launcher = std::make_unique<Launcher>(*pc);
  host->scene = [this] {
    const auto& log = launcher->scene_log();
    return log.empty() ? std::string() : log.back();
  };
}

void LauncherRun::add_activity(const std::string& name) {
  static const std::map<std::string, std::pair<std::string_view, std::string_view>> kNames{
      {"add", {"add.exe", "Blokkit"}}, {"gapz", {"gapz.exe", "Gapzo"}},
      {"bonus", {"bonus.exe", "Tottle"}}, {"mini", {"mini.exe", "Pairvo"}}};
  const auto& [dos_name, title] = kNames.at(name);
  add_program(platform::Program{dos_name, title, stand_in_activity});
}

void LauncherRun::add_program(const platform::Program& program) {
  for (platform::Program& place : programs) {
    if (place.dos_name.empty() || place.dos_name == program.dos_name) {
      place = program;
      return;
    }
  }
  throw std::logic_error("no room for another program");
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

Bytes expected_screen(const std::filesystem::path& dir, const std::string& picture, const std::vector<Text>& texts,
                      bool exclusive_or) {
  platform::Options options = platform::Options::headless_virtual();
  options.directory = dir;
  platform::Pc pc(options, "expected");
  picture::PictureLibrary lib(pc);
  lib.INIT_ROW_TABLES();
  lib.SET_VIDEO_MODE(4);
  picture::PictureBuffer buffer;
  lib.load_picture_file(picture, buffer);
  lib.SHOW_PICTURE(buffer);
  lib.LOAD_FONT();
  for (const Text& t : texts) {
    if (exclusive_or)
      lib.XOR_TEXT(t.text, t.x, t.y, 2);
    else
      lib.DRAW_TEXT(t.text, t.x, t.y, 2);
  }
  return Bytes(pc.display().begin(), pc.display().end());
}

::testing::AssertionResult matches_golden(std::span<const std::uint8_t> screen, const std::string& name) {
  return test_support::matches_golden(screen, ZUB_LAUNCHER_GOLDEN_DIR, name);
}

}  // namespace zub::launcher::testing
