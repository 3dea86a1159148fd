// The window back end (SDL2): the screen in a desktop window, the host
// keyboard as BIOS keys, and the speaker through the sound device.
//
// Picture: the 320x200 (or 640x200 text) screen is shown in the 4:3 shape of
// the monitor it was drawn for, letter-boxed in black (window_picture.h).
// The window is drawn only when the screen changed (display memory, mode,
// palette, cursor) or the window was exposed, resized or moved, and then
// only the part of it that the change touches, into the window's own
// framebuffer: no graphics driver is asked to draw anything, which on a
// machine without a graphics processor costs many times the work.
//
// Keyboard: key events and typed text become BIOS (character, scan code)
// pairs; Ctrl-Break ends the program that runs, closing the window ends the
// whole visit; F11 and Alt+Enter switch full screen on and off;
// F8 switches the sound off and on (the title says which for a moment).
//
// Sound: the speaker changes feed a SpeakerSynth; its samples, scaled to the
// volume, are queued to the sound device as emulated time passes, about
// 40 ms ahead of what the device plays.  While nothing sounds the device is
// paused.  Without a sound device the program runs silently, and says so
// once.
//
// Waiting: between the program's timed events the window sleeps on the
// window system's connection (X11), and reads it only when something came:
// a visit at a prompt wakes for its ticks and blinks, nothing more.
//
// The window is titled "Zub" (and the activity that runs), carries the
// application's icon and the class "zub", by which desktops match it to
// the menu entry.  It opens once a visit: the programs the launcher starts
// draw into the same window.
#include <SDL.h>
#include <SDL_syswm.h>
#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <clocale>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "zub/platform/host.h"
#include "zub/platform/keys.h"
#include "zub/platform/pc.h"
#include "zub/platform/screen.h"
#include "zub/platform/speaker_synth.h"
#include "messages.h"
#include "window_icon.h"
#include "window_picture.h"

namespace zub::platform {
namespace {

using Clock = std::chrono::steady_clock;

constexpr int kDefaultWidth = 960;
constexpr int kDefaultHeight = 720;
constexpr int kAudioRate = 48000;
// The sound device is kept this far behind the emulated clock: enough to
// ride over the gaps between the program's waits, short enough not to lag.
constexpr std::uint64_t kAudioLeadNs = 40'000'000;
// Beyond twice the lead, silence is dropped to bring the queue back to the
// lead (the device's clock drifts from the host's, or it stalled).  Sound is
// dropped only beyond this, when the emulated clock runs far ahead of the
// device (a virtual clock).
constexpr std::uint64_t kAudioMaxQueueNs = 500'000'000;
// While a note sounds, the queue is topped up at least this often.
constexpr auto kAudioSlice = std::chrono::milliseconds(10);
// How long the title says that the sound went off or on.
constexpr auto kSoundNoticeTime = std::chrono::seconds(2);
// After this long of silence with nothing left to play, the sound device is
// paused, so that it stops asking for more.
constexpr auto kAudioRestAfter = std::chrono::milliseconds(500);
// The window system's connection is read at least this often, for events
// that the library took in while it answered a request of ours.
constexpr auto kEventReadEvery = std::chrono::milliseconds(250);

// The window title for what runs: "Zub", or "Zub — <activity>".
std::string window_title(std::string_view activity) {
  return activity.empty() ? std::string("Zub") : "Zub \u2014 " + std::string(activity);
}

// ---- RAII for the SDL objects -------------------------------------------

struct SubSystem {
  explicit SubSystem(Uint32 flags) : flags_(SDL_InitSubSystem(flags) == 0 ? flags : 0) {}
  ~SubSystem() {
    if (flags_ != 0) SDL_QuitSubSystem(flags_);
  }
  SubSystem(const SubSystem&) = delete;
  SubSystem& operator=(const SubSystem&) = delete;
  bool ok() const { return flags_ != 0; }

 private:
  Uint32 flags_;
};

struct WindowDeleter {
  void operator()(SDL_Window* w) const { SDL_DestroyWindow(w); }
};
struct SurfaceDeleter {
  void operator()(SDL_Surface* s) const { SDL_FreeSurface(s); }
};

// While it lives, what is written to standard error goes nowhere: the sound
// libraries talk there about every device they try and do not find.
class QuietStderr {
 public:
  QuietStderr() : saved_(::dup(STDERR_FILENO)) {
    std::fflush(stderr);
    const int null = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
    if (saved_ >= 0 && null >= 0) ::dup2(null, STDERR_FILENO);
    if (null >= 0) ::close(null);
  }
  ~QuietStderr() {
    std::fflush(stderr);
    if (saved_ >= 0) {
      ::dup2(saved_, STDERR_FILENO);
      ::close(saved_);
    }
  }
  QuietStderr(const QuietStderr&) = delete;
  QuietStderr& operator=(const QuietStderr&) = delete;

 private:
  int saved_;
};

class AudioDevice {
 public:
  AudioDevice() = default;
  explicit AudioDevice(SDL_AudioDeviceID id) : id_(id) {}
  ~AudioDevice() {
    if (id_ != 0) SDL_CloseAudioDevice(id_);
  }
  AudioDevice(const AudioDevice&) = delete;
  AudioDevice& operator=(const AudioDevice&) = delete;
  SDL_AudioDeviceID id() const { return id_; }

 private:
  SDL_AudioDeviceID id_ = 0;
};

// ---- Window geometry ---------------------------------------------------------

struct Geometry {
  int x = 0;
  int y = 0;
  int w = kDefaultWidth;
  int h = kDefaultHeight;
  bool fullscreen = false;
};

// The sound switched off (F8).
struct SoundState {
  bool muted = false;
};

// ---- Keyboard ------------------------------------------------------------

constexpr Key extended(std::uint8_t scan) { return Key{0, scan}; }

// Keys that carry no text, as the BIOS reports them (nullopt: not a key
// the PC keyboard had, or one handled elsewhere).
std::optional<Key> named_key(SDL_Keycode sym, Uint16 mod) {
  const bool shift = (mod & KMOD_SHIFT) != 0;
  const bool ctrl = (mod & KMOD_CTRL) != 0;
  const bool alt = (mod & KMOD_ALT) != 0;
  if (sym >= SDLK_F1 && sym <= SDLK_F10) {
    const int n = static_cast<int>(sym - SDLK_F1) + 1;
    const Key plain = keys::function_key(n);
    // Shift, Ctrl and Alt with F1..F10 have scan codes of their own.
    const int offset = alt ? 0x2D : ctrl ? 0x23 : shift ? 0x19 : 0;
    return extended(static_cast<std::uint8_t>(plain.scan + offset));
  }
  switch (sym) {
    case SDLK_RETURN:
    case SDLK_KP_ENTER:
      return keys::kEnter;
    case SDLK_ESCAPE:
      return keys::kEsc;
    case SDLK_BACKSPACE:
      return keys::kBackspace;
    case SDLK_TAB:
      return shift ? extended(0x0F) : keys::kTab;
    case SDLK_UP:
      return keys::kUp;
    case SDLK_DOWN:
      return keys::kDown;
    case SDLK_LEFT:
      return keys::kLeft;
    case SDLK_RIGHT:
      return keys::kRight;
    case SDLK_HOME:
      return extended(0x47);
    case SDLK_END:
      return extended(0x4F);
    case SDLK_PAGEUP:
      return extended(0x49);
    case SDLK_PAGEDOWN:
      return extended(0x51);
    case SDLK_INSERT:
      return extended(0x52);
    case SDLK_DELETE:
      return extended(0x53);
    default:
      return std::nullopt;
  }
}

// A keypad key with Num Lock off acts as the cursor key printed on it.
std::optional<Key> keypad_cursor_key(SDL_Keycode sym) {
  switch (sym) {
    case SDLK_KP_8:
      return keys::kUp;
    case SDLK_KP_2:
      return keys::kDown;
    case SDLK_KP_4:
      return keys::kLeft;
    case SDLK_KP_6:
      return keys::kRight;
    case SDLK_KP_7:
      return extended(0x47);
    case SDLK_KP_1:
      return extended(0x4F);
    case SDLK_KP_9:
      return extended(0x49);
    case SDLK_KP_3:
      return extended(0x51);
    case SDLK_KP_0:
      return extended(0x52);
    case SDLK_KP_PERIOD:
      return extended(0x53);
    default:
      return std::nullopt;
  }
}

// What a keypad key types as text (with Num Lock on, for the digits and
// the point), and the key the BIOS reports for it: the character with the
// keypad's own scan code.
struct KeypadText {
  char text;
  Key key;
};

std::optional<KeypadText> keypad_text_key(SDL_Keycode sym) {
  static constexpr std::array<SDL_Keycode, 10> kDigits{SDLK_KP_0, SDLK_KP_1, SDLK_KP_2, SDLK_KP_3, SDLK_KP_4,
                                                       SDLK_KP_5, SDLK_KP_6, SDLK_KP_7, SDLK_KP_8, SDLK_KP_9};
  for (int n = 0; n < 10; ++n) {
    if (kDigits[static_cast<std::size_t>(n)] == sym) return KeypadText{static_cast<char>('0' + n), keypad_digit(n)};
  }
  switch (sym) {
    case SDLK_KP_PERIOD:
      return KeypadText{'.', Key{'.', 0x53}};
    case SDLK_KP_PLUS:
      return KeypadText{'+', Key{'+', 0x4E}};
    case SDLK_KP_MINUS:
      return KeypadText{'-', Key{'-', 0x4A}};
    case SDLK_KP_MULTIPLY:
      return KeypadText{'*', Key{'*', 0x37}};
    case SDLK_KP_DIVIDE:
      return KeypadText{'/', Key{'/', 0x35}};
    default:
      return std::nullopt;
  }
}

// ---- The back end ----------------------------------------------------------

class WindowHost final : public Host {
 public:
  explicit WindowHost(std::unique_ptr<SubSystem> video) : video_(std::move(video)) {}
  ~WindowHost() override;
  WindowHost(const WindowHost&) = delete;
  WindowHost& operator=(const WindowHost&) = delete;

  bool open(const WindowSettings& settings);

  bool interactive() const override { return true; }
  void present(const ScreenView& screen) override;
  HostInput poll_input() override;
  void sleep_until(Clock::time_point deadline) override;
  void speaker(const SpeakerEvent& event) override;
  void set_title(std::string_view activity) override;
  void shutdown() override;

 private:
  void open_audio();
  void open_audio_device();
  void set_icon(const std::filesystem::path& png_file);
  void toggle_mute();
  void update_title();
  void end_sound_notice(Clock::time_point now);
  void handle(const SDL_Event& event);
  void handle_key(const SDL_KeyboardEvent& key);
  void handle_text(const char* text);
  void settle_keypad();
  void settle_keypad_as_cursor(SDL_Keycode sym);
  void drain_events();
  bool events_may_wait(Clock::time_point now);
  void wait_for_events(Clock::time_point now, Clock::time_point wake);
  void rest_audio(Clock::time_point now);
  void wake_audio();
  void toggle_fullscreen();
  void remember_windowed_geometry();
  void draw();
  void redraw_all();
  void pump_audio(Clock::time_point now);
  void update_frame_interval();

  std::unique_ptr<SubSystem> video_;
  std::unique_ptr<SDL_Window, WindowDeleter> window_;
  // The window's pixels as we draw them, and the same as a surface that
  // is copied into the window's framebuffer.
  WindowPicture picture_;
  std::unique_ptr<SDL_Surface, SurfaceDeleter> frame_;

  // The screen as last handed over, and what the window shows.
  std::vector<std::uint8_t> memory_ = std::vector<std::uint8_t>(kDisplayBytes, 0);
  ScreenView view_{std::span<const std::uint8_t, kDisplayBytes>(memory_.data(), kDisplayBytes)};
  bool have_screen_ = false;
  bool frame_pending_ = false;  // the window does not show the latest screen
  PixelRect changed_;           // the part of the picture changed since the last frame
  bool whole_ = true;           // the whole window is to be drawn
  Clock::time_point last_frame_{};
  Clock::duration frame_interval_ = std::chrono::milliseconds(16);  // one refresh of the display

  // Windowed placement (kept while full screen, to come back to).
  Geometry windowed_;
  bool fullscreen_ = false;

  // The window system's connection (X11), to sleep on; -1: none known, the
  // library is asked for events at every poll.
  int connection_fd_ = -1;
  // Our own requests may have read events into the library's queue: read
  // them at the next poll.
  bool events_to_read_ = true;
  Clock::time_point last_event_read_{};
  Clock::time_point connection_quiet_at_{};  // a sleep on it ended with nothing

  // Input gathered from host events, handed over by poll_input.
  std::deque<Key> keys_;
  bool break_ = false;
  bool close_ = false;  // the window was closed
  std::optional<SDL_Keycode> pending_keypad_;  // a keypad key not yet told apart

  // The title: what runs, and for a moment whether the sound went off or on.
  std::string activity_;
  std::optional<Clock::time_point> sound_notice_until_;

  // Sound.
  std::unique_ptr<SubSystem> audio_system_;
  std::unique_ptr<AudioDevice> audio_;
  std::unique_ptr<SpeakerSynth> synth_;
  std::vector<std::int16_t> samples_;
  SoundState sound_;
  int volume_ = 100;  // per cent
  bool anchored_ = false;
  Clock::time_point anchor_real_{};
  std::uint64_t anchor_emulated_ = 0;
  bool sounding_ = false;
  bool audio_resting_ = false;  // the device is closed while nothing sounds
  Clock::time_point last_sound_change_{};
};

WindowHost::~WindowHost() {
  frame_.reset();
  window_.reset();
  audio_.reset();
  audio_system_.reset();
  video_.reset();
  // The last user of SDL lets it release what it holds beyond the
  // subsystems (its connection to the session bus, for one).
  if (SDL_WasInit(0) == 0) SDL_Quit();
}

bool WindowHost::open(const WindowSettings& settings) {
  Geometry g;
  volume_ = settings.volume;
  sound_.muted = settings.mute;
  if (settings.size) {
    g.w = settings.size->width;
    g.h = settings.size->height;
  }
  g.fullscreen = settings.fullscreen;

  const int x = static_cast<int>(SDL_WINDOWPOS_CENTERED);
  const int y = static_cast<int>(SDL_WINDOWPOS_CENTERED);
  Uint32 flags = SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
  if (g.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
  window_.reset(SDL_CreateWindow(window_title("").c_str(), x, y, g.w, g.h, flags));
  if (!window_) return false;
  set_icon(settings.icon);
  SDL_SetWindowMinimumSize(window_.get(), kMinWindowWidth, kMinWindowHeight);
  windowed_ = g;
  windowed_.fullscreen = false;
  fullscreen_ = g.fullscreen;
  SDL_GetWindowPosition(window_.get(), &windowed_.x, &windowed_.y);

  SDL_Surface* surface = SDL_GetWindowSurface(window_.get());
  if (surface == nullptr) return false;
  SDL_FillRect(surface, nullptr, 0);  // black until the program shows its screen
  SDL_UpdateWindowSurface(window_.get());
  SDL_StartTextInput();
  update_frame_interval();
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (SDL_GetWindowWMInfo(window_.get(), &info) == SDL_TRUE && info.subsystem == SDL_SYSWM_X11)
    connection_fd_ = ConnectionNumber(info.info.x11.display);
  open_audio();
  return true;
}

void WindowHost::set_icon(const std::filesystem::path& png_file) {
  // A window without its icon is still the game: none where it is missing.
  std::optional<IconPixels> icon = load_window_icon(png_file);
  if (!icon) return;
  const std::unique_ptr<SDL_Surface, SurfaceDeleter> surface(SDL_CreateRGBSurfaceWithFormatFrom(
      icon->argb.data(), icon->width, icon->height, 32, icon->width * 4, SDL_PIXELFORMAT_ARGB8888));
  if (surface) SDL_SetWindowIcon(window_.get(), surface.get());
}

void WindowHost::open_audio() {
  {
    // The probe of the sound drivers says nothing on the terminal.
    const QuietStderr quiet;
    audio_system_ = std::make_unique<SubSystem>(SDL_INIT_AUDIO);
    if (audio_system_->ok()) open_audio_device();
    if (!audio_) audio_system_.reset();
  }
  if (!audio_) {
    say("zub", "no sound device; playing silently");
    return;
  }
  synth_ = std::make_unique<SpeakerSynth>(kAudioRate);
}

void WindowHost::open_audio_device() {
  SDL_AudioSpec want{};
  want.freq = kAudioRate;
  want.format = AUDIO_S16SYS;
  want.channels = 1;
  want.samples = 512;
  SDL_AudioSpec have{};
  const SDL_AudioDeviceID id = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
  if (id == 0) return;
  audio_ = std::make_unique<AudioDevice>(id);
  SDL_PauseAudioDevice(id, 0);
}

void WindowHost::set_title(std::string_view activity) {
  activity_ = std::string(activity);
  update_title();
}

void WindowHost::update_title() {
  std::string title = window_title(activity_);
  if (sound_notice_until_) title += sound_.muted ? " \u2014 sound off" : " \u2014 sound on";
  // The X11 driver converts the title to the window's UTF-8 name through
  // the C library's character set, and gives up on the dash in the "C"
  // locale of a program that never chose one: the title is set in UTF-8.
  const char* const current = std::setlocale(LC_CTYPE, nullptr);
  const std::string saved = current != nullptr ? current : "C";
  const bool switched = std::setlocale(LC_CTYPE, "C.UTF-8") != nullptr;
  SDL_SetWindowTitle(window_.get(), title.c_str());
  if (switched) std::setlocale(LC_CTYPE, saved.c_str());
  events_to_read_ = true;
}

void WindowHost::toggle_mute() {
  sound_.muted = !sound_.muted;
  sound_notice_until_ = Clock::now() + kSoundNoticeTime;
  update_title();
}

void WindowHost::end_sound_notice(Clock::time_point now) {
  if (!sound_notice_until_ || now < *sound_notice_until_) return;
  sound_notice_until_.reset();
  update_title();
}

void WindowHost::update_frame_interval() {
  int hz = 60;
  SDL_DisplayMode mode{};
  const int display = SDL_GetWindowDisplayIndex(window_.get());
  if (display >= 0 && SDL_GetCurrentDisplayMode(display, &mode) == 0 && mode.refresh_rate > 0) {
    hz = mode.refresh_rate;
  }
  frame_interval_ = std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(1.0 / hz));
}

// ---- Picture ---------------------------------------------------------------

void WindowHost::present(const ScreenView& screen) {
  const auto now = Clock::now();
  pump_audio(now);
  // Most waits show the screen as it was: one comparison and no more.
  const bool same = have_screen_ && screen.mode == view_.mode && screen.palette == view_.palette &&
                    screen.colours == view_.colours && screen.background == view_.background && screen.cursor_row == view_.cursor_row &&
                    screen.cursor_column == view_.cursor_column &&
                    std::memcmp(screen.memory.data(), memory_.data(), kDisplayBytes) == 0;
  if (same) {
    if (frame_pending_ && now - last_frame_ >= frame_interval_) draw();
    return;
  }
  const PixelRect changed = have_screen_ ? changed_area(view_, screen) : PixelRect{0, 0, 640, 200};
  const bool cursor_moved = screen.cursor_row != view_.cursor_row || screen.cursor_column != view_.cursor_column;
  if (!changed.empty() || cursor_moved || !have_screen_) {
    std::memcpy(memory_.data(), screen.memory.data(), kDisplayBytes);
    view_.mode = screen.mode;
    view_.palette = screen.palette;
    view_.colours = screen.colours;
    view_.background = screen.background;
    view_.cursor_row = screen.cursor_row;
    view_.cursor_column = screen.cursor_column;
    whole_ = whole_ || !have_screen_;
    have_screen_ = true;
    changed_ = changed_.united(changed);
    frame_pending_ = frame_pending_ || !changed.empty() || whole_;
  }
  // At most one frame per refresh of the display; a frame held back is
  // drawn while the program sleeps.
  if (frame_pending_ && now - last_frame_ >= frame_interval_) draw();
}

void WindowHost::redraw_all() {
  whole_ = true;
  frame_pending_ = have_screen_;
}

void WindowHost::draw() {
  frame_pending_ = false;
  last_frame_ = Clock::now();
  if (!have_screen_) return;
  // The framebuffer, made anew by the window system after a change of size.
  SDL_Surface* window = SDL_GetWindowSurface(window_.get());
  if (window == nullptr || window->w <= 0 || window->h <= 0) return;
  if (!frame_ || picture_.width() != window->w || picture_.height() != window->h) {
    picture_.resize(window->w, window->h);
    frame_.reset(SDL_CreateRGBSurfaceWithFormatFrom(const_cast<std::uint32_t*>(picture_.pixels().data()), window->w,
                                                    window->h, 32, window->w * 4, SDL_PIXELFORMAT_RGB888));
    if (!frame_) return;
    SDL_SetSurfaceBlendMode(frame_.get(), SDL_BLENDMODE_NONE);
    whole_ = true;
  }
  const RgbImage image = render_screen(view_);
  const PixelRect drawn = whole_ ? picture_.draw_all(image) : picture_.draw(image, changed_);
  whole_ = false;
  changed_ = {};
  if (drawn.empty()) return;
  SDL_Rect rect{drawn.x, drawn.y, drawn.w, drawn.h};
  SDL_Rect to = rect;
  SDL_BlitSurface(frame_.get(), &rect, window, &to);  // converts where the window's format differs
  SDL_UpdateWindowSurfaceRects(window_.get(), &rect, 1);
  events_to_read_ = true;
}

// ---- Window placement ------------------------------------------------------

void WindowHost::remember_windowed_geometry() {
  if (fullscreen_) return;
  SDL_GetWindowPosition(window_.get(), &windowed_.x, &windowed_.y);
  SDL_GetWindowSize(window_.get(), &windowed_.w, &windowed_.h);
}

void WindowHost::toggle_fullscreen() {
  remember_windowed_geometry();
  fullscreen_ = !fullscreen_;
  SDL_SetWindowFullscreen(window_.get(), fullscreen_ ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
  events_to_read_ = true;
  if (!fullscreen_) {
    SDL_SetWindowSize(window_.get(), windowed_.w, windowed_.h);
    SDL_SetWindowPosition(window_.get(), windowed_.x, windowed_.y);
  }
  redraw_all();
}

void WindowHost::shutdown() {
  // Let the last note finish playing (briefly).
  if (audio_ && synth_ && anchored_) {
    const auto now = Clock::now();
    pump_audio(now + std::chrono::milliseconds(5));
    const auto give_up = now + std::chrono::milliseconds(300);
    while (SDL_GetQueuedAudioSize(audio_->id()) > 0 && Clock::now() < give_up) SDL_Delay(5);
  }
}

// ---- Sound -----------------------------------------------------------------

void WindowHost::speaker(const SpeakerEvent& event) {
  if (!synth_) return;
  wake_audio();
  // Emulated time follows the real clock; each change pins the two
  // together again.
  const auto now = Clock::now();
  const bool first = !anchored_;
  anchored_ = true;
  anchor_real_ = now;
  anchor_emulated_ = event.time_ns;
  if (first && !synth_->skip_silence(event.time_ns)) {
    // A note still fading from before a long silence: its rest is stale.
    samples_.clear();
    synth_->render(event.time_ns, samples_);
    samples_.clear();
  }
  pump_audio(now);
  synth_->add(event);
  sounding_ = event.sounding;
  last_sound_change_ = now;
}

void WindowHost::pump_audio(Clock::time_point now) {
  if (!synth_ || !audio_ || !anchored_) return;
  const auto elapsed = std::chrono::duration_cast<std::chrono::nanoseconds>(now - anchor_real_).count();
  const std::uint64_t until = anchor_emulated_ + static_cast<std::uint64_t>(std::max<std::int64_t>(0, elapsed));
  if (until <= synth_->rendered_ns()) return;
  samples_.clear();
  synth_->render(until, samples_);
  // The volume: a share of the full level, nothing when the sound is off.
  const int volume = sound_.muted ? 0 : volume_;
  if (volume < 100) {
    for (std::int16_t& v : samples_) v = static_cast<std::int16_t>(v * volume / 100);
  }
  const SDL_AudioDeviceID id = audio_->id();
  const std::uint64_t bytes_per_second = 2ULL * kAudioRate;
  const std::uint64_t lead_bytes = kAudioLeadNs * bytes_per_second / 1'000'000'000ULL & ~1ULL;
  const std::uint64_t max_bytes = kAudioMaxQueueNs * bytes_per_second / 1'000'000'000ULL & ~1ULL;
  std::uint64_t queued = SDL_GetQueuedAudioSize(id);
  if (queued == 0) {
    // The device ran dry (start, or a stall): put the lead in front again.
    const std::vector<std::int16_t> silence(lead_bytes / 2, 0);
    SDL_QueueAudio(id, silence.data(), static_cast<Uint32>(lead_bytes));
    queued = lead_bytes;
  }
  std::size_t skip = 0;
  const std::uint64_t new_bytes = 2ULL * samples_.size();
  const bool silent = std::all_of(samples_.begin(), samples_.end(), [](std::int16_t v) { return v == 0; });
  if ((silent && queued + new_bytes > 2 * lead_bytes) || queued + new_bytes > max_bytes) {
    skip = static_cast<std::size_t>(
        std::min<std::uint64_t>((queued + new_bytes - std::min(queued + new_bytes, lead_bytes)) / 2, samples_.size()));
  }
  if (skip < samples_.size()) {
    SDL_QueueAudio(id, samples_.data() + skip, static_cast<Uint32>(2 * (samples_.size() - skip)));
  }
}

// Nothing has sounded for a while (what was queued since is silence): the
// device is closed, so that its thread sleeps, until the speaker changes
// again.  (A paused device would still be fed silence.)
void WindowHost::rest_audio(Clock::time_point now) {
  if (!audio_ || sounding_ || now - last_sound_change_ < kAudioRestAfter) return;
  audio_.reset();
  audio_resting_ = true;
}

void WindowHost::wake_audio() {
  if (!audio_resting_) return;
  audio_resting_ = false;
  open_audio_device();
  // The queue starts again from its lead (pump_audio puts it in front), and
  // the synthesiser from the change that woke it, over the silence between.
  anchored_ = false;
}

// ---- Input -------------------------------------------------------------------

void WindowHost::handle_key(const SDL_KeyboardEvent& key) {
  const SDL_Keycode sym = key.keysym.sym;
  const Uint16 mod = key.keysym.mod;
  const bool ctrl = (mod & KMOD_CTRL) != 0;
  const bool alt = (mod & KMOD_ALT) != 0;
  settle_keypad();

  if (sym == SDLK_F11 || (alt && (sym == SDLK_RETURN || sym == SDLK_KP_ENTER))) {
    if (key.repeat == 0) toggle_fullscreen();
    return;
  }
  if (sym == SDLK_F8 && !ctrl && !alt) {
    if (key.repeat == 0) toggle_mute();
    return;
  }
  if (sym == SDLK_PAUSE || (ctrl && sym == SDLK_SCROLLLOCK) || (ctrl && sym == SDLK_CANCEL)) {
    break_ = true;
    return;
  }
  if (ctrl && !alt && sym >= SDLK_a && sym <= SDLK_z) {
    // Ctrl with a letter: control codes 1..26 with the letter's scan code.
    const auto letter = key_for_char(static_cast<char>(sym));
    if (sym == SDLK_c) {
      keys_.push_back(keys::kCtrlC);
    } else if (letter) {
      keys_.push_back(Key{static_cast<std::uint8_t>(sym - SDLK_a + 1), letter->scan});
    }
    return;
  }
  if (keypad_text_key(sym)) {
    // With Num Lock on a digit key also types its digit as text; which of
    // the two it is shows only when the text comes (or does not).
    pending_keypad_ = sym;
    return;
  }
  if (const auto named = named_key(sym, mod)) keys_.push_back(*named);
}

void WindowHost::handle_text(const char* text) {
  // Letters beyond ASCII come as their nearest plain letters.
  for (const char c : typeable_text(text)) {
    if (pending_keypad_) {
      const SDL_Keycode sym = *pending_keypad_;
      pending_keypad_.reset();
      const auto keypad = keypad_text_key(sym);
      if (keypad && c == keypad->text) {
        keys_.push_back(keypad->key);
        continue;
      }
      settle_keypad_as_cursor(sym);
    }
    if (const auto k = key_for_char(c)) keys_.push_back(*k);
  }
}

void WindowHost::settle_keypad() {
  if (!pending_keypad_) return;
  const SDL_Keycode sym = *pending_keypad_;
  pending_keypad_.reset();
  settle_keypad_as_cursor(sym);
}

void WindowHost::settle_keypad_as_cursor(SDL_Keycode sym) {
  // No text came: Num Lock is off and the key is the cursor key on it.
  if (const auto cursor = keypad_cursor_key(sym)) keys_.push_back(*cursor);
}

void WindowHost::handle(const SDL_Event& event) {
  switch (event.type) {
    case SDL_QUIT:
      close_ = true;
      break;
    case SDL_KEYDOWN:
      handle_key(event.key);
      break;
    case SDL_TEXTINPUT:
      handle_text(event.text.text);
      break;
    case SDL_WINDOWEVENT:
      switch (event.window.event) {
        case SDL_WINDOWEVENT_CLOSE:
          close_ = true;
          break;
        case SDL_WINDOWEVENT_MOVED:
        case SDL_WINDOWEVENT_SIZE_CHANGED:
          remember_windowed_geometry();
          update_frame_interval();  // perhaps onto another display
          redraw_all();
          break;
        case SDL_WINDOWEVENT_EXPOSED:
        case SDL_WINDOWEVENT_SHOWN:
        case SDL_WINDOWEVENT_RESTORED:
        case SDL_WINDOWEVENT_MAXIMIZED:
          redraw_all();
          break;
        default:
          break;
      }
      break;
    default:
      break;
  }
}

// Something may have come from the window system since it was last read:
// its connection has data, or our own requests may have read some into the
// library's queue, or it is time to look anyway.
bool WindowHost::events_may_wait(Clock::time_point now) {
  if (connection_fd_ < 0 || events_to_read_ || now - last_event_read_ >= kEventReadEvery) return true;
  // A sleep on the connection that just ended without anything is answer
  // enough (the program polls right after each sleep).
  if (now - connection_quiet_at_ < std::chrono::milliseconds(1)) return false;
  pollfd connection{connection_fd_, POLLIN, 0};
  return ::poll(&connection, 1, 0) > 0;
}

void WindowHost::drain_events() {
  const auto now = Clock::now();
  if (events_may_wait(now)) {
    events_to_read_ = false;
    last_event_read_ = now;
    SDL_PumpEvents();
  }
  // What the library has queued (from the window system, or the sound
  // device's own events), without asking the window system again.
  SDL_Event event;
  while (SDL_PeepEvents(&event, 1, SDL_GETEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT) > 0) handle(event);
  // A keypad key's text comes in the same batch as the key, if at all.
  settle_keypad();
}

// Sleeps until the window system has something for us or `wake`.
void WindowHost::wait_for_events(Clock::time_point now, Clock::time_point wake) {
  // Whole milliseconds, rounded up, so that the sleep never spins.
  const auto ms = static_cast<int>(std::clamp<long long>(
      std::chrono::ceil<std::chrono::milliseconds>(wake - now).count(), 1, 1000));
  if (connection_fd_ < 0) {
    SDL_Event event;
    if (SDL_WaitEventTimeout(&event, ms) != 0) {
      handle(event);
      drain_events();
    }
    return;
  }
  if (events_to_read_) {
    drain_events();
    if (!keys_.empty() || break_ || close_) return;
  }
  pollfd connection{connection_fd_, POLLIN, 0};
  if (::poll(&connection, 1, ms) > 0) {
    drain_events();
  } else {
    connection_quiet_at_ = Clock::now();
  }
}

HostInput WindowHost::poll_input() {
  drain_events();
  HostInput input;
  input.keys.assign(keys_.begin(), keys_.end());
  keys_.clear();
  input.ctrl_break = std::exchange(break_, false);
  input.closed = std::exchange(close_, false);
  const auto now = Clock::now();
  pump_audio(now);
  end_sound_notice(now);
  if (frame_pending_ && now - last_frame_ >= frame_interval_) draw();
  return input;
}

void WindowHost::sleep_until(Clock::time_point deadline) {
  for (;;) {
    auto now = Clock::now();
    pump_audio(now);
    end_sound_notice(now);
    const Clock::time_point next_frame = last_frame_ + frame_interval_;
    if (frame_pending_ && now >= next_frame) {
      draw();
      now = Clock::now();
    }
    // Host input ends the sleep: the Pc takes it at once.
    if (!keys_.empty() || break_ || close_ || now >= deadline) return;
    Clock::time_point wake = deadline;
    if (frame_pending_) wake = std::min(wake, next_frame);
    if (sound_notice_until_) wake = std::min(wake, *sound_notice_until_);
    const bool sound_busy = sounding_ || now - last_sound_change_ < std::chrono::milliseconds(100);
    if (synth_ && anchored_ && sound_busy) wake = std::min(wake, now + kAudioSlice);
    rest_audio(now);
    if (audio_ && !sound_busy) wake = std::min(wake, last_sound_change_ + kAudioRestAfter);
    wait_for_events(now, wake);
  }
}

// SDL falls back to drivers that draw into memory only when no display
// answers (a display variable naming a server that is gone).  A window
// nobody sees is no window: the program then runs headless, unless such a
// driver was asked for by name.
bool shows_windows() {
  const char* driver = SDL_GetCurrentVideoDriver();
  if (driver == nullptr) return false;
  const std::string name = driver;
  if (name != "offscreen" && name != "dummy") return true;
  const char* requested = std::getenv("SDL_VIDEODRIVER");
  return requested != nullptr && name == requested;
}

}  // namespace

std::unique_ptr<Host> make_window_host(const WindowSettings& settings) {
  const char* x11 = std::getenv("DISPLAY");
  const char* wayland = std::getenv("WAYLAND_DISPLAY");
  if ((x11 == nullptr || *x11 == '\0') && (wayland == nullptr || *wayland == '\0')) return nullptr;
  // The Pc handles Ctrl-C in the terminal itself.
  SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
  // The application's name, and the window class by which desktops match
  // the window to the menu entry (StartupWMClass); the X11 and Wayland
  // drivers take the class from the environment.
  SDL_SetHint(SDL_HINT_APP_NAME, "zub");
  ::setenv("SDL_VIDEO_X11_WMCLASS", "zub", 1);
  ::setenv("SDL_VIDEO_WAYLAND_WMCLASS", "zub", 1);
  // Full screen stays when the focus moves to another window.
  SDL_SetHint(SDL_HINT_VIDEO_MINIMIZE_ON_FOCUS_LOSS, "0");
  auto video = std::make_unique<SubSystem>(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
  if (!video->ok() || !shows_windows()) {
    video.reset();
    if (SDL_WasInit(0) == 0) SDL_Quit();
    return nullptr;
  }
  // On X11 the window's framebuffer is shared memory with the X server,
  // and a part of the window is put there alone; the library would
  // otherwise draw each frame whole through OpenGL (in software where the
  // machine has no graphics processor).
  if (std::string(SDL_GetCurrentVideoDriver()) == "x11") SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  auto host = std::make_unique<WindowHost>(std::move(video));
  if (!host->open(settings)) return nullptr;
  return host;
}

bool show_message_dialog(std::string_view title, std::string_view message) {
  const char* x11 = std::getenv("DISPLAY");
  const char* wayland = std::getenv("WAYLAND_DISPLAY");
  if ((x11 == nullptr || *x11 == '\0') && (wayland == nullptr || *wayland == '\0')) return false;
  SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
  ::setenv("SDL_VIDEO_X11_WMCLASS", "zub", 1);
  // SDL wants its texts in UTF-8, which is what they are; the message box
  // opens and closes the video subsystem it needs by itself.
  const std::string shown_title(title);
  const std::string shown_message(message);
  return SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, shown_title.c_str(), shown_message.c_str(), nullptr) == 0;
}

}  // namespace zub::platform
