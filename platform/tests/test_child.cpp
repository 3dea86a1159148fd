// A tiny program started by the program-start tests.  As "child" it notes
// its process id in "child.started", reads two keys, records them and the
// time of day in "child.out" (and on a line of its own the text of a file
// "shared.txt" where one can be read), and ends with status 5; where a file
// "close.me" lies, it is closed at once instead (as its window would be).
// As "parent" it starts child.exe and ends with the child's status.  As
// "printing" it notes where its printouts go in "child.out", sends one band
// to the printer and ends with status 5, the job still open.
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
    if (name == "printing") {
      if (auto f = pc.open_file("CHILD.OUT", FileMode::write, Translation::binary)) {
        f->write(pc.options().printer.text() + " " + std::string(zub::printer::paper_name(pc.options().paper)));
        f->close();
      }
      const std::uint8_t band[] = {0x1B, '3', 24, 0x1B, 'K', 2, 0, 0xFF, 0x81, '\r', '\n'};
      pc.printer_write(band);
      pc.exit(5);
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
    if (auto shared = pc.open_file("SHARED.TXT", FileMode::read, Translation::text)) {
      seen += "\n";
      for (int c = shared->get(); c >= 0; c = shared->get()) seen += static_cast<char>(c);
    }
    auto f = pc.open_file("CHILD.OUT", FileMode::write, Translation::text);
    if (!f) pc.exit(1);
    f->write(seen + "\n");
    f->close();
    pc.exit(5);
  });
}
