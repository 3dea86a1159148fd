// Name entry: the host comes on screen, then the child types a first and a
// last name under two prompts.  The names are tidied: a capital first
// letter, the other letters in lower case.
#include "zub/launcher/launcher.h"
#include "zub/platform/code_page.h"

namespace zub::launcher {

namespace {

// One word from the console, kept to its first ten characters.
std::string read_name(platform::Pc& pc) {
  std::string word = pc.console_read_word();
  if (word.size() > kNameLength) word.resize(kNameLength);
  return word;
}

// A lower-case first letter becomes upper case; upper-case letters among
// characters 2 to 10 become lower case: a to z and the letter pairs of the
// PC's code page ("\u00E9mile" becomes "\u00C9mile", "M\u00DCLLER"
// "M\u00FCller").  Anything else stays as typed.
void tidy(std::string& name) {
  for (std::size_t i = 0; i < name.size() && i < kNameLength; ++i) {
    const auto c = static_cast<std::uint8_t>(name[i]);
    name[i] = static_cast<char>(i == 0 ? platform::cp437_upper(c) : platform::cp437_lower(c));
  }
}

}  // namespace

void Launcher::NAME_ENTRY() {
  note_scene("NAME_ENTRY");
  const auto p2 = picture2();

  std::vector<ShapeHandle> shapes;
  const ShapeHandle n1 = shapes.emplace_back(lib_.INIT_SHAPE(p2, 0, 0, 19, 142));
  const ShapeHandle n2 = shapes.emplace_back(lib_.INIT_SHAPE(p2, 192, 0, 29, 40));
  const ShapeHandle n3 = shapes.emplace_back(lib_.INIT_SHAPE(p2, 192, 48, 29, 40));
  const ShapeHandle n4 = shapes.emplace_back(lib_.INIT_SHAPE(p2, 192, 96, 29, 40));
  const ShapeHandle n5 = shapes.emplace_back(lib_.INIT_SHAPE(p2, 0, 161, 14, 38));
  picture::DissolveList second_list = lib_.MAKE_DISSOLVE_LIST(second_figure_);
  picture::DissolveList n1_list = lib_.MAKE_DISSOLVE_LIST(n1);

  lib_.SET_VIDEO_MODE(4);
  lib_.SET_PALETTE(0);
  lib_.DISSOLVE_SHAPE(second_figure_, second_list, 5, 12, 10);
  WAIT_TICKS(18);
  lib_.DRAW_SHAPE(n5, 24, 154);
  WAIT_TICKS(18);
  lib_.XOR_SHAPE(second_figure_, 12, 10);
  lib_.DRAW_SHAPE(figure_, 0, 0);
  lib_.DRAW_SHAPE(n2, 104, 0);
  WAIT_TICKS(18);
  lib_.DRAW_SHAPE(n3, 104, 0);
  lib_.XOR_SHAPE(figure_, 0, 0);
  lib_.DISSOLVE_SHAPE(n1, n1_list, 5, 12, 10);
  WAIT_TICKS(11);
  lib_.DRAW_SHAPE(n4, 104, 0);
  WAIT_TICKS(18);

  lib_.SET_CURSOR(10, 17);
  print("Enter Your First Name:");
  lib_.SET_CURSOR(12, 20);
  print("----------");
  lib_.SET_CURSOR(12, 20);
  first_name_ = read_name(pc_);
  lib_.SET_CURSOR(15, 17);
  print("Enter Your Last Name:");
  lib_.SET_CURSOR(17, 20);
  print("----------");
  lib_.SET_CURSOR(17, 20);
  last_name_ = read_name(pc_);
  WAIT_TICKS(18);
  tidy(first_name_);
  tidy(last_name_);
  release(shapes);
  second_list.clear();
  n1_list.clear();
}

}  // namespace zub::launcher
