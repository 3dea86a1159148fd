// Ctrl-C in the terminal (SIGINT), and the signals that end a program the
// same way (SIGTERM, SIGHUP): each is noted, and the virtual PC ends the
// program at its next call as DOS does for Ctrl-C, with the machine
// restored and what it made removed.  While a started program runs, such a
// signal is passed on to it, so that it ends first.
#pragma once

#include <sys/types.h>

namespace zub::platform {

// Installs the handlers (once, for the whole process).
void install_interrupt_handlers();

// The signal noted since the last call, or 0.
int take_interrupt();

// While one lives, signals that arrive are also sent to the process `child`.
class PassInterruptsTo {
 public:
  explicit PassInterruptsTo(pid_t child);
  ~PassInterruptsTo();
  PassInterruptsTo(const PassInterruptsTo&) = delete;
  PassInterruptsTo& operator=(const PassInterruptsTo&) = delete;
};

}  // namespace zub::platform
