// A tiny program started by the program-start tests: it reads two keys,
// records them and the time of day in "child.out", and ends with status 5.
#include <string>

#include "zub/platform/pc.h"

int main() {
  return zub::platform::run_program("child", [](zub::platform::Pc& pc) {
    std::string seen;
    seen += static_cast<char>(pc.read_key().ascii);
    seen += static_cast<char>(pc.read_key().ascii);
    seen += " " + std::to_string(pc.time_of_day_ticks());
    auto f = pc.open_file("CHILD.OUT", zub::platform::FileMode::write, zub::platform::Translation::text);
    if (!f) pc.exit(1);
    f->write(seen + "\n");
    f->close();
    pc.exit(5);
  });
}
