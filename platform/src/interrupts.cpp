#include "interrupts.h"

#include <signal.h>

#include <atomic>
#include <initializer_list>

namespace zub::platform {
namespace {

std::atomic<int> g_signal{0};
static_assert(std::atomic<int>::is_always_lock_free, "signal handlers may only touch lock-free atomics");

extern "C" void on_signal(int sig) { g_signal.store(sig); }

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

void note_interrupt(int signal) { g_signal.store(signal); }

}  // namespace zub::platform
