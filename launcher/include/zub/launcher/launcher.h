// The launcher: the program the child starts.  One visit: "Loading...", the
// intro, name entry, the greeting at the house, then the activity menu, from
// which activity programs are started one after another (each followed by a
// certificate) until Quit leads to the goodbye scene and the end.
//
// All state of a visit lives in one Launcher: the two picture buffers, the
// child's names, the two figure shapes, the tick hook.  Each scene is a
// member without arguments.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "zub/picture/library.h"
#include "zub/platform/pc.h"

namespace zub::launcher {

using picture::ShapeHandle;

// Exit status of a normal end, after the goodbye scene.
inline constexpr int kGoodbyeExitStatus = 8;
// Exit status after the launcher's own error messages (out.dat cannot be
// written): a failure, as the full shape table's status is.
inline constexpr int kErrorExitStatus = 1;
// Names are kept to this many characters.
inline constexpr std::size_t kNameLength = 10;

// Equal-tempered note frequencies in hertz, A of octave 4 at 440 Hz, indexed
// by octave * 12 + note (note 0 = C ... 11 = B, octaves 0 to 7).
inline constexpr std::array<float, 96> NOTE_TABLE{
    16.35f,   17.32f,   18.35f,   19.45f,   20.60f,   21.83f,   23.12f,   24.50f,   25.96f,   27.50f,   29.14f,   30.87f,
    32.70f,   34.65f,   36.71f,   38.89f,   41.20f,   43.65f,   46.25f,   49.00f,   51.91f,   55.00f,   58.27f,   61.74f,
    65.41f,   69.30f,   73.42f,   77.78f,   82.41f,   87.31f,   92.50f,   98.00f,   103.83f,  110.00f,  116.54f,  123.47f,
    130.81f,  138.59f,  146.83f,  155.56f,  164.81f,  174.61f,  185.00f,  196.00f,  207.65f,  220.00f,  233.08f,  246.94f,
    261.63f,  277.18f,  293.66f,  311.13f,  329.63f,  349.23f,  369.99f,  392.00f,  415.30f,  440.00f,  466.16f,  493.88f,
    523.25f,  554.37f,  587.33f,  622.25f,  659.26f,  698.46f,  739.99f,  783.99f,  830.61f,  880.00f,  932.33f,  987.77f,
    1046.50f, 1108.73f, 1174.66f, 1244.51f, 1318.51f, 1396.91f, 1479.98f, 1567.98f, 1661.22f, 1760.00f, 1864.66f, 1975.53f,
    2093.00f, 2217.46f, 2349.32f, 2489.02f, 2637.02f, 2793.83f, 2959.96f, 3135.96f, 3322.44f, 3520.00f, 3729.31f, 3951.07f,
};

// Notes by name, for the scenes.
enum Note : std::int16_t { C = 0, C_SHARP, D, D_SHARP, E, F, F_SHARP, G, G_SHARP, A, A_SHARP, B };

// The menu's entries: the four activities and Quit.
inline constexpr int kQuitPosition = 4;
inline constexpr std::array<std::string_view, 4> kProgramFiles{"add.exe", "gapz.exe", "bonus.exe", "mini.exe"};
inline constexpr std::array<std::string_view, 4> kActivityTitles{"Blokkit", "Gapzo", "Tottle", "Pairvo"};

// The rectangle the menu's blinking highlight covers for one position.
struct Highlight {
  std::int16_t width;   // bytes of 4 pixels
  std::int16_t height;  // rows
  std::int16_t x;       // pixels
  std::int16_t y;       // rows
};
inline constexpr std::int16_t kHighlightOffsetX = 8;
inline constexpr std::int16_t kHighlightOffsetY = 80;
inline constexpr std::array<Highlight, 5> kHighlights{{
    {22, 10, 4, 7},
    {37, 9, 4, 17},
    {25, 9, 4, 27},
    {23, 9, 4, 37},
    {8, 9, 4, 47},
}};

// Where the walkers of each pass stop: left walkers, then right walkers.
inline constexpr std::array<std::int16_t, 14> PARADE_STOPS{140, 116, 100, 84, 60, 44, 28,
                                                           156, 172, 188, 204, 220, 236, 252};

// What the certificate reads from the exchange files.
struct PlayerData {
  std::string first_name;
  std::string last_name;
  int activity = 0;
};
struct Results {
  int right = 0;   // answer digits typed correctly
  int typed = 0;   // answer digits typed
  // What an activity says of the lesson on in.dat's third line, when it
  // writes one: the lesson in words, the whole seconds it took, and whether
  // the child finished it (false: the window was closed mid-activity).
  std::string lesson = {};
  std::optional<long> seconds = std::nullopt;
  bool finished = true;
};
// The largest result the certificate shows: six digits still leave room
// for the words after them on its lines.
inline constexpr int kLargestResult = 999999;

// The one line the launcher shows after a printout: where it went, or what
// failed and why.
std::string printout_message(const platform::PrintOutcome& outcome);

class Launcher {
 public:
  explicit Launcher(platform::Pc& pc);
  ~Launcher();
  Launcher(const Launcher&) = delete;
  Launcher& operator=(const Launcher&) = delete;

  // ---- The visit ---------------------------------------------------------
  // Start-up, then INTRO, NAME_ENTRY, GREETING and MENU; ends only through
  // Pc::exit (ProgramExit).
  [[noreturn]] void START_UP();

  // ---- Scenes --------------------------------------------------------------
  void INTRO();
  void NAME_ENTRY();
  void GREETING();
  [[noreturn]] void MENU();
  // The certificate for the results the activity left.
  void CERTIFICATE(const Results& results);
  void PRINTOUT(int activity);
  [[noreturn]] void GOODBYE();

  // ---- Greeting helpers ----------------------------------------------------
  static std::int16_t BALLOON_X(std::size_t length, std::int16_t field, std::int16_t base);

  // ---- Menu and program start ----------------------------------------------
  bool FILE_EXISTS(std::string_view file_name);

  // ---- Exchange files -------------------------------------------------------
  // Deletes and writes out.dat; false when it could not be written whole.
  [[nodiscard]] bool WRITE_OUT_DAT(int activity);
  // Reads out.dat back; nullopt when it cannot be opened or does not hold
  // two names and a number.
  std::optional<PlayerData> READ_OUT_DAT();
  // Deletes in.dat under every case of its name, so that the results read
  // after an activity are its own.  Returns why when an in.dat is still
  // there (a file the folder's owner protected), as the system said it;
  // nullopt when none is left.
  std::optional<std::string> REMOVE_IN_DAT();
  // Reads the two results from in.dat; nullopt when there are none: no
  // file, or one that does not hold two whole numbers from 0 to
  // kLargestResult with no more digits right than typed.  A third line
  // "LESSON",SECONDS,"finished"|"unfinished", when it is there and reads so,
  // says the rest (anything else there is not looked at).  Why a file that is
  // there holds none is reported, and kept for the screen
  // (in_dat_fault()).
  std::optional<Results> READ_IN_DAT();
  static void READ_LESSON_LINE(std::string_view text, Results& results);
  const std::string& in_dat_fault() const { return in_dat_fault_; }

  // ---- Certificate and printout --------------------------------------------
  void CENTER_TITLE(std::string_view title, bool exclusive_or);
  void PRINT_SCREEN(std::span<const std::uint8_t> source, int first, int last);
  // Adds the activity's results to the progress record (records.csv in the
  // game's data folder) for parents and teachers.  A record that cannot be
  // written is said on the host's standard error, and its one line for the
  // screen returned; the visit goes on.
  std::optional<std::string> RECORD_RESULTS(const PlayerData& player, const Results& results);
  // The window was closed while an activity ran: the answers it kept in
  // in.dat (marked unfinished) go into the progress record.
  void RECORD_UNFINISHED();

  // ---- Tick timer and speaker tones ----------------------------------------
  void TIMER_ON();
  void TIMER_OFF();
  void WAIT_TICKS(std::int16_t count);
  void PLAY_NOTE(std::int16_t note, std::int16_t octave, std::int16_t length);
  void TONE_ON(std::uint16_t divisor);
  void TONE_OFF();
  void NOTE_DELAY(std::int16_t units);
  void TONE_SWEEP(std::int16_t from, std::int16_t to, std::int16_t step, std::int16_t length);
  // The divisor PLAY_NOTE programs for a note.
  static std::uint16_t note_divisor(std::int16_t note, std::int16_t octave);

  // ---- State, readable by tests ----------------------------------------------
  picture::PictureLibrary& library() { return lib_; }
  platform::Pc& pc() { return pc_; }
  const std::string& first_name() const { return first_name_; }
  const std::string& last_name() const { return last_name_; }
  void set_names(std::string first, std::string last);
  bool hook_installed() const { return hook_installed_; }
  ShapeHandle figure() const { return figure_; }
  ShapeHandle second_figure() const { return second_figure_; }
  // The scenes in the order they ran.
  const std::vector<std::string>& scene_log() const { return scene_log_; }
  // Allocates the two picture buffers (start-up step 4), for tests that
  // run single scenes.
  void allocate_picture_buffers();
  std::span<std::uint8_t> picture1();
  std::span<std::uint8_t> picture2();

 private:
  // The launcher's own error: the message on the screen (and standard
  // error), the tick hook removed, exit status kErrorExitStatus.
  [[noreturn]] void fatal(std::string_view message);
  void print(std::string_view text);
  // A line on the text screen that wants a key before the menu comes back.
  void tell_and_wait(std::string_view line);
  void wait_key();
  char read_answer();
  void note_scene(std::string name);
  // Frees the handles newest first, then empties the list.
  void release(std::vector<ShapeHandle>& shapes);
  // The house, door and balloon of the greeting and goodbye scenes.
  void cut_house_shapes(std::vector<ShapeHandle>& shapes);
  // The printout goes to the printer bytes themselves (ZUB_PRINTER=raw),
  // which only an Epson-compatible printer understands.
  bool printout_needs_epson() const;
  void draw_certificate_text(const PlayerData& player, bool exclusive_or);
  void draw_results(const Results& results, bool exclusive_or);
  // Moves the words after a result right by the cells it takes beyond two.
  void make_room(std::string_view result, std::int16_t words_x, std::int16_t words_y, std::int16_t words_width);

  platform::Pc& pc_;
  picture::PictureLibrary lib_;
  std::optional<picture::PictureBuffer> picture1_;
  std::optional<picture::PictureBuffer> picture2_;
  std::string first_name_;
  std::string last_name_;
  ShapeHandle figure_ = -1;
  ShapeHandle second_figure_ = -1;
  // The activity the menu chose last; the certificate falls back on it.
  int chosen_activity_ = 0;
  // Why the in.dat read last holds no results; empty when it held them or
  // was not there.
  std::string in_dat_fault_;

  // Tick hook state.
  bool hook_installed_ = false;
  platform::TickHandler saved_handler_;
  std::uint16_t tick_flag_ = 0;

  std::vector<std::string> scene_log_;
};

}  // namespace zub::launcher
