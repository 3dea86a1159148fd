// The web back end: the page (web/page.js) is the window.  The screen goes
// to the page's canvas when it changed, what the person typed comes from
// the page's queue as BIOS keys (web_keys.h), waits suspend the program
// until the page's timer or a key (zub_page_wait, through Asyncify: the
// browser has its turn meanwhile and no time is spent), and the speaker's
// samples are made here by the SpeakerSynth and played by the page.  Full
// screen, the sound's switch and its volume are the page's own.
//
// In a web build the window is this page: make_window_host gives it.
#include <algorithm>
#include <array>
#include <chrono>
#include <vector>

#include "web_keys.h"
#include "window_picture.h"
#include "zub/platform/host.h"
#include "zub/platform/speaker_synth.h"
#include "zub/platform/web_page.h"

namespace zub::platform {

namespace {

using Clock = std::chrono::steady_clock;

// While a note sounds, the samples go to the page in slices of this length
// (the page keeps a little ahead of what it plays).
constexpr auto kSoundSlice = std::chrono::milliseconds(40);

class WebHost final : public Host {
 public:
  WebHost() : synth_(zub_page_sample_rate()) {}

  bool interactive() const override { return true; }

  void present(const ScreenView& screen) override {
    if (shown_ && !changed_area(last_, screen).empty()) shown_ = false;
    if (shown_) return;
    const RgbImage image = render_screen(screen);
    rgba_.resize(image.pixels.size() * 4);
    for (std::size_t i = 0; i < image.pixels.size(); ++i) {
      const std::uint32_t p = image.pixels[i];
      rgba_[4 * i] = static_cast<std::uint8_t>(p >> 16);
      rgba_[4 * i + 1] = static_cast<std::uint8_t>(p >> 8);
      rgba_[4 * i + 2] = static_cast<std::uint8_t>(p);
      rgba_[4 * i + 3] = 255;
    }
    zub_page_show(rgba_.data(), image.width, image.height);
    std::copy(screen.memory.begin(), screen.memory.end(), memory_.begin());
    last_ = screen;
    last_.memory = memory_;
    shown_ = true;
  }

  HostInput poll_input() override {
    HostInput input;
    char text[64];
    while (const int kind = zub_page_next_input(text, sizeof text)) {
      if (kind == kZubPageBreak) {
        input.ctrl_break = true;
      } else if (kind == kZubPageLeft) {
        input.closed = true;
      } else {
        const std::vector<Key> keys = keys_of_page_input(kind, text);
        input.keys.insert(input.keys.end(), keys.begin(), keys.end());
      }
    }
    return input;
  }

  void sleep_until(Clock::time_point deadline) override {
    auto now = Clock::now();
    pump_sound(now);
    // While a note sounds, wake in slices to hand its samples on.
    if (sound_busy()) deadline = std::min(deadline, now + kSoundSlice);
    const double ms = std::chrono::duration<double, std::milli>(deadline - now).count();
    if (ms > 0) zub_page_wait(ms);
    pump_sound(Clock::now());
  }

  void speaker(const SpeakerEvent& event) override {
    // Emulated time follows the real clock; each change pins the two
    // together again.
    const auto now = Clock::now();
    const bool first = !anchored_;
    anchored_ = true;
    anchor_real_ = now;
    anchor_emulated_ = event.time_ns;
    if (first && !synth_.skip_silence(event.time_ns)) {
      // A note still fading from before a long silence: its rest is stale.
      synth_.render(event.time_ns, samples_);
      samples_.clear();
    }
    pump_sound(now);
    synth_.add(event);
    sounding_ = event.sounding;
    last_change_ = now;
  }

  void set_title(std::string_view activity) override {
    const std::string text(activity);
    zub_page_title(text.c_str());
  }

  void program_ended() override { zub_page_save(); }
  void shutdown() override { pump_sound(Clock::now() + std::chrono::milliseconds(5)); }

 private:
  // A note sounds, or one ended so lately that its fade is still due.
  bool sound_busy() const { return anchored_ && (sounding_ || Clock::now() - last_change_ < 2 * kSoundSlice); }

  void pump_sound(Clock::time_point now) {
    if (!anchored_) return;
    const auto elapsed = std::chrono::duration_cast<std::chrono::nanoseconds>(now - anchor_real_).count();
    const std::uint64_t until = anchor_emulated_ + static_cast<std::uint64_t>(std::max<std::int64_t>(0, elapsed));
    if (until <= synth_.rendered_ns()) return;
    if (synth_.skip_silence(until)) return;
    samples_.clear();
    synth_.render(until, samples_);
    if (!samples_.empty())
      zub_page_play(samples_.data(), static_cast<int>(samples_.size()), synth_.sample_rate());
  }

  std::array<std::uint8_t, kDisplayBytes> memory_{};
  ScreenView last_{memory_};
  bool shown_ = false;
  std::vector<std::uint8_t> rgba_;

  SpeakerSynth synth_;
  std::vector<std::int16_t> samples_;
  bool anchored_ = false;
  Clock::time_point anchor_real_;
  std::uint64_t anchor_emulated_ = 0;
  bool sounding_ = false;
  Clock::time_point last_change_;
};

}  // namespace

std::unique_ptr<Host> make_web_host() { return std::make_unique<WebHost>(); }

std::unique_ptr<Host> make_window_host(const WindowSettings&) { return make_web_host(); }

// The page shows what the program says; it has no dialog of its own here.
bool show_message_dialog(std::string_view, std::string_view) { return false; }

}  // namespace zub::platform
