// The activity kit: what the column-arithmetic activities (Gapzo, Blokkit)
// share.  An activity is one program with one set of global variables that
// all of its routines share: the routines take no arguments and pass values
// to each other through that state.  Here the shared state and the shared
// routines are the members of one base object, Kit; an activity derives from
// it, adds its own state and routines and brings its lesson (RUN_LESSON).
// The routines keep their upper-case names, the state its lower-case names.
//
// The kit holds: the start (reading OUT.DAT) and the end (writing IN.DAT),
// key prompts, the speech bubble with praise and pauses, the SCORE box, the
// title frame, big and small digits and the marks on them, the host's images
// and poses, the continue-or-quit banner, the lesson's title screen with its
// two option questions, and the board pieces that every column step uses.
//
// Arrays that the lesson counts from 1 (praise texts, problem numbers,
// columns) are held with one extra entry so that entry c is element c;
// element 0 is never used.
//
// The program ends only through the run-time services' end (Services::end,
// which throws platform::ProgramExit): normally in FINISH_ACTIVITY, or when
// a service fails.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "zub/progress/progress.h"
#include "zub/runtime/services.h"

namespace zub::activity {

using runtime::DataItem;
using runtime::LineStyle;
using runtime::PutAction;
using runtime::RunError;
using runtime::Services;

// Image arrays of the activities, in 16-bit words (see LOAD_IMAGES).
using PoseImage = std::array<std::int16_t, 331>;
using BigDigitImage = std::array<std::int16_t, 61>;
using SmallDigitImage = std::array<std::int16_t, 31>;
using StripImage = std::array<std::int16_t, 801>;
using BannerImage = std::array<std::int16_t, 1201>;

// The praise texts, in the order in which the built-in list holds them.
inline constexpr std::array<std::string_view, 4> kPraiseTexts = {
    "You got it!", "Give me four!", "Very good!", "Way to go!"};

// The built-in list that the kit reads: the four praise texts, then the
// values of the images (poses, big digits, small digits).  An activity with
// images of its own puts their values after these.
std::vector<DataItem> built_in_list();

// The 22 drawing strings of the continue-or-quit banner, in drawing order.
std::span<const std::string_view> banner_strings();

// How long an explanation stays (EXPLANATION_PAUSE).
inline constexpr double kExplanationSeconds = 4;
inline constexpr double kReadingSeconds = 1;

// The banner's tune.
inline constexpr std::string_view kBannerTune = "mb L30 n35n40n45";

class Kit {
 public:
  // The kit on the given run-time services, with the built-in list handed to
  // the services' list reader, ready to be read from its start.
  Kit(Services& services, std::span<const DataItem> list);
  virtual ~Kit() = default;
  Kit(const Kit&) = delete;
  Kit& operator=(const Kit&) = delete;

  // ---- Activity start, screen and finish ---------------------------------
  // Sets up the screen, reads OUT.DAT, seeds the random numbers, reads the
  // praise texts and hands over to the activity's RUN_LESSON.
  [[noreturn]] void START_ACTIVITY();
  void PREPARE_SCREEN();
  // Writes IN.DAT and ends the program.  IN.DAT: the digits right, then the
  // digits typed, each a number line; then the lesson, the whole seconds
  // since the start and "finished", as one WRITE # line that a reader of
  // the two numbers alone never looks at.
  [[noreturn]] void FINISH_ACTIVITY();
  // The window was closed mid-activity: the answers given so far go into
  // IN.DAT as FINISH_ACTIVITY writes them, marked "unfinished" (nothing
  // when none was given), for the launcher to record.
  void KEEP_ANSWERS();
  // The lesson in words for IN.DAT: "3 digits, borrowing", "2 digits, no
  // carrying" (digit_count and whether the problems regroup).
  void NAME_LESSON(std::string_view regrouping, bool regroups);

  // ---- Lesson flow (the activity's own) -----------------------------------
  [[noreturn]] virtual void RUN_LESSON() = 0;

  // ---- Key prompts -------------------------------------------------------
  void WAIT_KEY();
  void ASK_YES_NO();
  void READ_DIGIT_KEY();
  void ASK_TWO_OR_THREE();

  // ---- Speech bubble, score box and pauses --------------------------------
  void PRAISE();
  void SHOW_MESSAGE();
  void PLACE_STRIP();
  void DRAW_BUBBLE();
  void FIX_STRIP();
  void ERASE_MESSAGE();
  void CLEAR_FROM_ROW();
  void SHORT_PAUSE();
  void PAUSE();
  // An explanation stays until it can be read: kExplanationSeconds, or
  // until a key typed after the first kReadingSeconds ends it early (keys
  // typed before were typed before it could be read, and are forgotten).
  void EXPLANATION_PAUSE();
  void DRAW_SCORE_BOX();
  void SHOW_SCORE();

  // ---- Title frame, digits and marks --------------------------------------
  void DRAW_TITLE_FRAME();
  void DRAW_MINUS_BAR();
  void DRAW_PLUS_SIGN();
  void DRAW_CROSS_OUT();
  void DRAW_BIG_DIGIT();
  void DRAW_SMALL_DIGIT();
  void RECOLOUR_BIG_DIGIT();

  // ---- Images ------------------------------------------------------------
  void LOAD_IMAGES();

  // ---- Continue-or-quit banner --------------------------------------------
  // The banner and its chime; Space goes on, Esc ends the activity.
  void CONTINUE_OR_QUIT();
  // The same banner for an activity that does something before it ends:
  // waits for Space or Esc and leaves it in `key`.
  void WAIT_AT_BANNER();

  // ---- What Zub remembers of the child (progress.txt) ----------------------
  // Reads the child's progress in the activity `activity_title` into
  // `progress` (fresh when the store knows none).  A store that cannot be
  // read never stops the lesson: `progress` stays fresh and
  // `progress_note` holds the line to show the child.  Sets `level` to the
  // level reached, within 1 to the number of level titles (1 when none).
  void LOAD_PROGRESS();
  // Writes `progress`, with `level` as the level reached, back into the
  // store, the other children's and activities' entries as they were.  A
  // store that could not be read is kept as progress.old first, so that
  // nothing a parent might want is lost; one too large to be a store is
  // left alone and nothing is written.  A failure is said on standard error.
  void SAVE_PROGRESS();
  // The level screen under the greeting: "Level 3: make 10!"; a digit from
  // 1 to the number of levels picks another, Space or Enter starts with the
  // level shown.
  void CHOOSE_LEVEL();

  // ---- Global state ------------------------------------------------------
  std::string child_name;
  std::string child_last_name;  // the second item of OUT.DAT
  std::array<std::string, 5> praise_texts;  // entries 1..4
  int score = 0;
  int answer_count = 0;
  int problem_weight = 0;
  int digit_count = 0;
  std::string key;
  int key_digit = 0;
  std::string message_text;
  int message_length = 0;
  int text_row = 0;
  int text_column = 0;
  int draw_x = 0;
  int draw_y = 0;
  int paint_colour = 0;
  int digit_value = 0;
  int recolour_digit = 0;
  int clear_row = 0;
  double pause_seconds = 1.5;
  // The speech bubble: an ellipse around (160, 58), this many pixels to
  // each side, its height the radius times the aspect (about 10 pixels).
  // An activity with longer sentences makes it wider.
  int bubble_radius = 88;
  double bubble_aspect = 0.11;
  std::string score_format = "####";
  int images_loaded = 0;

  // The current problem: three numbers with their decimal digits.  Entry 1
  // is the answer the child works out column by column; entries 2 and 3 are
  // the numbers on the board, 3 the top row and 2 the row under it.
  std::array<int, 4> numbers{};
  std::array<std::string, 4> number_texts;

  // The answer's digit in the column being worked.
  int right_digit = 0;

  // Message strip.
  int strip_width = 0;
  int strip_x = 0;
  int strip_y = 0;
  StripImage strip_image{};
  double pause_end = 0;

  // Images.
  PoseImage pose_left_a{};
  PoseImage pose_left_b{};
  PoseImage pose_right_a{};
  PoseImage pose_right_b{};
  std::array<BigDigitImage, 10> big_digit{};
  std::array<SmallDigitImage, 10> small_digit{};

  // Banner.
  BannerImage banner_image{};
  int banner_saved = 0;

  // Progress and levels: the activity's title as the store knows it, the
  // child's progress there, the level played and the titles of the levels
  // (entry l is level l's, "make 10"; entry 0 unused).
  std::string activity_title;
  // What this lesson is, in words for the progress record ("Level 6: make
  // 10", "3 digits, borrowing"), and the answers right at the first try in
  // it (the score counts second tries too).
  std::string lesson_text;
  // TIMER when the activity started, for the seconds it took.
  double started_at = 0;
  int first_try_count = 0;
  progress::ActivityProgress progress;
  std::string progress_note;
  int level = 1;
  std::vector<std::string> level_titles;

  // The host as it stands on the board: its place and the pose it shows
  // (null while it is not on the board).
  int host_x = 0;
  int host_y = 0;
  const PoseImage* host_pose = nullptr;

 protected:
  // ---- The lesson's first screen ------------------------------------------
  // The title in its frame, the host and the greeting by name.
  void show_title_screen(std::string_view title);
  // "Shall I give you 2 or 3 digit numbers?" (sets digit_count) and "Do you
  // want problems with carrying? (Y/N)" (the letter typed is left in key).
  void ask_lesson_options();
  // IN.DAT with the results (finished or not).
  void write_results(bool finished);

  // ---- Shorthand of the column steps --------------------------------------
  void show(std::string text);                         // message_text = text; SHOW_MESSAGE
  void show_at_column(int column, std::string text);   // the same, not centred
  void pause_for(double seconds);                      // pause_seconds = seconds; PAUSE
  void mark(int digit, int x, int y);                  // recolour in red
  void unmark(int digit, int x, int y);                // recolour in brown
  void put_big_digit(int digit, int x, int y);         // DRAW_BIG_DIGIT
  void put_small_digit(int digit, int x, int y);       // DRAW_SMALL_DIGIT
  void cross_out(int x, int y);                        // DRAW_CROSS_OUT
  void fill_black(int x1, int y1, int x2, int y2);
  void cursor_bar(int x1, int x2);
  void host_enters(bool right, int y);
  void switch_pose();
  void erase_right_host(int y);
  void draw_right_tail();
  void erase_right_tail();
  void draw_left_tail();
  void read_answer();                                  // keys typed ahead go; READ_DIGIT_KEY
  bool check();

  // The sign between the two rows of the board.
  enum class Sign { minus, plus };
  // Top row, sign, second row and answer bar; `top` holds the top row's
  // digit of each column, the second row comes from number_texts[2].
  void draw_board(const std::array<int, 4>& top, int sign_x, Sign sign);

  // The digit of `text` in column `column` (1-based, from the left).
  static int digit_of(const std::string& text, int column);

  // ---- Images from the built-in list -----------------------------------------
  // A blank capture of a width x height rectangle: the width in bits, the
  // height, and no pixels set.
  static void blank_capture(std::span<std::int16_t> image, int width, int height);
  // Reads `count` values of the built-in list into words 1, 2, ... of `image`
  // (the height, then the pixel words); a value outside 16 bits is an
  // overflow, as for any READ into an integer array.
  void read_image_words(std::span<std::int16_t> image, std::size_t count);

  Services& rt_;

 private:
  // The store as it was read (to write back with this child's entry
  // changed), its bytes when it could not be read whole, and whether it may
  // be written.
  progress::Store progress_store_;
  std::optional<std::string> unreadable_store_;
  bool store_writable_ = true;
};

// The entry routine of an activity's program (platform::Program): the
// run-time services on the machine, the activity A on them, and its start,
// from which the program ends through the services' end (Pc::exit).
template <class A>
int run_activity(platform::Pc& pc) {
  Services services(pc);
  A activity(services);
  activity.START_ACTIVITY();
  return 0;  // not reached: START_ACTIVITY ends the program
}

}  // namespace zub::activity
