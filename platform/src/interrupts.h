// Ctrl-C in the terminal (SIGINT), and the signals that end a program the
// same way (SIGTERM, SIGHUP): each is noted, and the virtual PC ends the
// program at its next call as DOS does for Ctrl-C, with the machine
// restored and what it made removed.  A program started by another ends
// first, then the one that started it.
#pragma once

namespace zub::platform {

// Installs the handlers (once, for the whole process).
void install_interrupt_handlers();

// The signal noted since the last call, or 0.
int take_interrupt();

// Notes the signal again, for the program that runs next to take.
void note_interrupt(int signal);

}  // namespace zub::platform
