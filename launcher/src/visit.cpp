// Start-up and the order of a visit, and the state that lives for all of it.
#include <utility>

#include "zub/launcher/launcher.h"
#include "zub/platform/code_page.h"

namespace zub::launcher {

Launcher::Launcher(platform::Pc& pc) : pc_(pc), lib_(pc) {
  // A fatal message of the picture library (full shape table, no memory, a
  // missing picture file) must not leave the tick hook behind.
  lib_.set_before_exit([this] { TIMER_OFF(); });
}

Launcher::~Launcher() {
  // The hook refers to this object: never leave it on the vector.
  TIMER_OFF();
}

void Launcher::START_UP() {
  note_scene("START_UP");
  lib_.SET_VIDEO_MODE(3);
  print("Loading...");
  lib_.INIT_ROW_TABLES();
  lib_.SEED_RANDOM();
  lib_.SHUFFLE_DISSOLVE_ORDER(6000);
  allocate_picture_buffers();
  TIMER_ON();
  lib_.load_picture_file("zub_shp1.cpr", picture1());
  lib_.load_picture_file("zub_shp2.cpr", picture2());
  lib_.SET_VIDEO_MODE(4);
  lib_.SET_PALETTE(0);
  INTRO();
  NAME_ENTRY();
  GREETING();
  MENU();
}

void Launcher::allocate_picture_buffers() {
  picture1_.emplace();
  picture2_.emplace();
}

std::span<std::uint8_t> Launcher::picture1() { return picture1_.value().span(); }
std::span<std::uint8_t> Launcher::picture2() { return picture2_.value().span(); }

void Launcher::set_names(std::string first, std::string last) {
  first_name_ = std::move(first);
  last_name_ = std::move(last);
}

void Launcher::fatal(std::string_view message) {
  TIMER_OFF();
  pc_.fatal(message, kErrorExitStatus);
}

void Launcher::tell_and_wait(std::string_view line) {
  print(line);
  print(" <type a key>");
  wait_key();
}

// One key without echo.  An extended key arrives as 0 and its scan code;
// both are taken, so that the scan code is not left for the next wait.
void Launcher::wait_key() {
  if (pc_.console_read_key() == 0) pc_.console_read_key();
}

// A key answer: one key without echo, a lower-case letter counted as its
// upper-case letter; 0 for an extended key.
char Launcher::read_answer() {
  const std::uint8_t c = pc_.console_read_key();
  if (c == 0) {
    pc_.console_read_key();
    return 0;
  }
  if (c >= 'a' && c <= 'z') return static_cast<char>(c - 'a' + 'A');
  return static_cast<char>(c);
}

// Console output as the C run-time's text-mode standard output gives it:
// each "\n" goes out as CR LF.  The launcher's texts are UTF-8 (a message
// may name a file, "...-Zo\u00EB-M\u00FCller.pdf"); the screen shows them in
// the PC's code page.
void Launcher::print(std::string_view text) {
  std::string out;
  for (const char c : platform::utf8_to_cp437(text)) {
    if (c == '\n') out += '\r';
    out += c;
  }
  pc_.console_write(out);
}

void Launcher::note_scene(std::string name) { scene_log_.push_back(std::move(name)); }

void Launcher::release(std::vector<ShapeHandle>& shapes) {
  for (auto it = shapes.rbegin(); it != shapes.rend(); ++it) lib_.FREE_SHAPE(*it);
  shapes.clear();
}

}  // namespace zub::launcher
