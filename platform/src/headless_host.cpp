// The headless back end: no window, no keyboard, no sound device.  Keys come
// from the key script; the screen and the speaker can be recorded by the Pc
// itself (captures, WAV).
#include <memory>
#include <thread>

#include "zub/platform/host.h"

namespace zub::platform {
namespace {

class HeadlessHost final : public Host {
 public:
  void present(const ScreenView&) override {}
  HostInput poll_input() override { return {}; }
  void sleep_until(std::chrono::steady_clock::time_point deadline) override {
    std::this_thread::sleep_until(deadline);
  }
};

}  // namespace

std::unique_ptr<Host> make_headless_host() { return std::make_unique<HeadlessHost>(); }

}  // namespace zub::platform
