// A tiny program started by the program-start tests.  As "child" it notes
// its process id in "child.started", reads two keys, records them and the
// time of day in "child.out", and ends with status 5; where a file
// "close.me" lies, it is closed at once instead (as its window would be).
// As "parent" it starts child.exe and ends with the child's status.
#include <unistd.h>

#include <filesystem>
#include <string>

#include "zub/platform/pc.h"

int main(int, char** argv) {
  using zub::platform::FileMode;
  using zub::platform::Translation;
  const std::string name = std::filesystem::path(argv[0]).filename().string();
  return zub::platform::run_main(name, [&](zub::platform::Pc& pc) {
    if (name == "parent") {
      const auto result = pc.run_program("child.exe");
      pc.exit(result ? *result : 99);
    }
    if (pc.file_exists("close.me")) {
      pc.request_close();
      (void)pc.key_ready();
    }
    if (auto started = pc.open_file("CHILD.STARTED", FileMode::write, Translation::binary)) {
      started->write(std::to_string(::getpid()));
      started->close();
    }
    std::string seen;
    seen += static_cast<char>(pc.read_key().ascii);
    seen += static_cast<char>(pc.read_key().ascii);
    seen += " " + std::to_string(pc.time_of_day_ticks());
    auto f = pc.open_file("CHILD.OUT", FileMode::write, Translation::text);
    if (!f) pc.exit(1);
    f->write(seen + "\n");
    f->close();
    pc.exit(5);
  });
}
