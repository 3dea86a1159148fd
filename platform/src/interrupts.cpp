#include "interrupts.h"

#include <signal.h>

#include <atomic>
#include <cerrno>
#include <initializer_list>

namespace zub::platform {
namespace {

std::atomic<int> g_signal{0};
std::atomic<pid_t> g_child{0};
static_assert(std::atomic<int>::is_always_lock_free && std::atomic<pid_t>::is_always_lock_free,
              "signal handlers may only touch lock-free atomics");

extern "C" void on_signal(int sig) {
  const int saved_errno = errno;
  g_signal.store(sig);
  if (const pid_t child = g_child.load(); child > 0) ::kill(child, sig);
  errno = saved_errno;
}

}  // namespace

void install_interrupt_handlers() {
  struct sigaction action {};
  action.sa_handler = on_signal;
  // System calls go on after the handler (a write to the terminal is not
  // cut short); the signal is acted on at the next call into the Pc.
  action.sa_flags = SA_RESTART;
  sigemptyset(&action.sa_mask);
  for (const int sig : {SIGINT, SIGTERM, SIGHUP}) sigaddset(&action.sa_mask, sig);
  for (const int sig : {SIGINT, SIGTERM, SIGHUP}) ::sigaction(sig, &action, nullptr);
}

int take_interrupt() { return g_signal.exchange(0); }

PassInterruptsTo::PassInterruptsTo(pid_t child) {
  g_child.store(child);
  // One that came while the child was being started.
  if (const int sig = g_signal.load(); sig != 0) ::kill(child, sig);
}

PassInterruptsTo::~PassInterruptsTo() { g_child.store(0); }

}  // namespace zub::platform
