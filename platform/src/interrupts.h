// Ctrl-C in the terminal (SIGINT), and the signals that end a program the
// same way (SIGTERM, SIGHUP): each is noted, and the virtual PC ends the
// program at its next call as DOS does for Ctrl-C, with the machine
// restored and what it made removed.  A program started by another ends
// first, then the one that started it.
//
// SIGTERM and SIGHUP also cut short a system call that waits (an open or a
// write that blocks): a call that fails with EINTR while interrupt_pending()
// ends what it was doing, so that the program reaches the Pc's next call and
// ends there.  SIGINT lets calls go on, as Ctrl-C always has; a wait made
// through wait_for() ends on any of the three.
#pragma once

namespace zub::platform {

// Installs the handlers (once, for the whole process).
void install_interrupt_handlers();

// The signal noted since the last call, or 0.
int take_interrupt();

// Whether a signal was noted and not taken yet.
bool interrupt_pending();

// Notes `sig` again, as if it had just come: a program that ends by a
// signal keeps it noted while it winds down, so that what would wait then
// (a printout to a port that takes nothing) gives up at once.
void note_interrupt(int sig);

// Waits, without using the processor, until the descriptor `fd` is ready for
// `events` (poll's POLLIN, POLLOUT), until `timeout_ms` have passed (-1:
// no limit), or until one of the signals above is noted, whatever comes
// first.  `fd` -1 waits for a signal or the time alone.  False, with errno
// set, when a signal ended the wait (EINTR) or the wait failed; true when the
// descriptor is ready or the time is up.
bool wait_for(int fd, short events, int timeout_ms = -1);

}  // namespace zub::platform
