// A program of the virtual PC: what DOS would have found as a program file.
// The programs a build carries are a table of these; the Pc starts one by
// its DOS name, runs its entry routine and gives back the exit status.
#pragma once

#include <string>
#include <string_view>

namespace zub::platform {

class Pc;

struct Program {
  // The name the program file had on the diskette: "gapz.exe".
  std::string_view dos_name;
  // What the person sees of it: "Gapzo" (the window's title).
  std::string_view title;
  // The entry routine: runs the program on the machine, returns its exit
  // status.  It may also end through Pc::exit.
  int (*main)(Pc&);

  // The name the program goes by in captures and messages: the DOS name
  // without its extension, "gapz".
  std::string name() const { return std::string(dos_name.substr(0, dos_name.find('.'))); }
};

}  // namespace zub::platform
