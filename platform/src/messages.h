// The virtual PC's own messages: one line on the host's standard error,
// after the name of the program they concern.
#pragma once

#include <iostream>
#include <string_view>

namespace zub::platform {

inline void say(std::ostream& out, std::string_view program_name, std::string_view message) {
  out << program_name << ": " << message << "\n";
  out.flush();
}

inline void say(std::string_view program_name, std::string_view message) { say(std::cerr, program_name, message); }

}  // namespace zub::platform
