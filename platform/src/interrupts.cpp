#include "interrupts.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <unistd.h>

#include <array>
#include <atomic>
#include <cerrno>
#include <initializer_list>
#include <mutex>

namespace zub::platform {
namespace {

std::atomic<int> g_signal{0};
// The pipe a noted signal writes a byte into, so that a wait on descriptors
// wakes up whichever thread the signal came to.
std::atomic<int> g_wake_read{-1};
std::atomic<int> g_wake_write{-1};
static_assert(std::atomic<int>::is_always_lock_free, "signal handlers may only touch lock-free atomics");

extern "C" void on_signal(int sig) {
  const int saved_errno = errno;
  g_signal.store(sig);
  if (const int wake = g_wake_write.load(); wake >= 0) {
    const char byte = 1;
    (void)!::write(wake, &byte, 1);  // a full pipe wakes the waiter all the same
  }
  errno = saved_errno;
}

void make_wake_pipe() {
  int ends[2];
  if (::pipe2(ends, O_CLOEXEC | O_NONBLOCK) != 0) return;  // waits then see signals by EINTR alone
  g_wake_read.store(ends[0]);
  g_wake_write.store(ends[1]);
}

void drain_wake_pipe() {
  char bytes[64];
  while (::read(g_wake_read.load(), bytes, sizeof bytes) > 0) {
  }
}

}  // namespace

void install_interrupt_handlers() {
  static std::once_flag pipe_made;
  std::call_once(pipe_made, make_wake_pipe);
  struct sigaction action {};
  action.sa_handler = on_signal;
  sigemptyset(&action.sa_mask);
  for (const int sig : {SIGINT, SIGTERM, SIGHUP}) sigaddset(&action.sa_mask, sig);
  // Ctrl-C lets system calls go on (a write to the terminal is not cut
  // short); it is acted on at the next call into the Pc.
  action.sa_flags = SA_RESTART;
  ::sigaction(SIGINT, &action, nullptr);
  // SIGTERM and SIGHUP end a call that waits, so that nothing can hold the
  // program up once it is told to end.
  action.sa_flags = 0;
  for (const int sig : {SIGTERM, SIGHUP}) ::sigaction(sig, &action, nullptr);
}

int take_interrupt() { return g_signal.exchange(0); }

bool interrupt_pending() { return g_signal.load() != 0; }

void note_interrupt(int sig) { g_signal.store(sig); }

bool wait_for(int fd, short events, int timeout_ms) {
  for (;;) {
    // Checked before each wait: a signal noted after this check writes
    // into the pipe, which ends the wait.
    if (interrupt_pending()) {
      errno = EINTR;
      return false;
    }
    std::array<pollfd, 2> watched{{{fd, events, 0}, {g_wake_read.load(), POLLIN, 0}}};
    const int ready = ::poll(watched.data(), watched.size(), timeout_ms);
    if (ready < 0 && errno != EINTR) return false;
    if (ready < 0) continue;  // another signal, or one of ours: the check above says
    if (watched[1].revents != 0) {
      drain_wake_pipe();
      continue;
    }
    return true;  // the descriptor is ready (or failed: its next call says so), or the time is up
  }
}

}  // namespace zub::platform
