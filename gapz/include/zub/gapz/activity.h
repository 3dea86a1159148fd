// Gapzo, the subtraction activity.
//
// The activity is one program with one set of global variables that all of
// its routines share: the routines take no arguments and pass values to each
// other through that state.  Here the state and the routines are the members
// of one object, so a test can start from a fresh one.  The routines keep
// their upper-case names; the state keeps its lower-case names.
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
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "zub/gapz/services.h"

namespace zub::gapz {

// Image arrays of the program, in 16-bit words (see LOAD_IMAGES).
using PoseImage = std::array<std::int16_t, 331>;
using BigDigitImage = std::array<std::int16_t, 61>;
using SmallDigitImage = std::array<std::int16_t, 31>;
using StripImage = std::array<std::int16_t, 801>;
using BannerImage = std::array<std::int16_t, 1201>;

// The praise texts, in the order in which the built-in list holds them.
inline constexpr std::array<std::string_view, 4> kPraiseTexts = {
    "You got it!", "Give me four!", "Very good!", "Way to go!"};

// The program's built-in list: the four praise texts, then the values of
// the images (poses, big digits, small digits).
std::vector<DataItem> built_in_list();

// The 22 drawing strings of the continue-or-quit banner, in drawing order.
std::span<const std::string_view> banner_strings();

// The banner's tune.
inline constexpr std::string_view kBannerTune = "mb L30 n35n40n45";

class Activity {
 public:
  // The activity on the given run-time services; the built-in list is handed
  // to the services' list reader, ready to be read from its start.
  explicit Activity(Services& services);
  // The same with another built-in list (tests).
  Activity(Services& services, std::span<const DataItem> list);

  // ---- Activity start, screen and finish ---------------------------------
  [[noreturn]] void START_ACTIVITY();
  void PREPARE_SCREEN();
  [[noreturn]] void FINISH_ACTIVITY();

  // ---- Lesson flow -------------------------------------------------------
  [[noreturn]] void RUN_LESSON();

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
  void DRAW_SCORE_BOX();
  void SHOW_SCORE();

  // ---- Title frame, digits and marks --------------------------------------
  void DRAW_TITLE_FRAME();
  void DRAW_MINUS_BAR();
  void DRAW_CROSS_OUT();
  void DRAW_BIG_DIGIT();
  void DRAW_SMALL_DIGIT();
  void RECOLOUR_BIG_DIGIT();

  // ---- Images ------------------------------------------------------------
  void LOAD_IMAGES();

  // ---- Continue-or-quit banner --------------------------------------------
  void CONTINUE_OR_QUIT();

  // ---- Problems and their column steps -------------------------------------
  void NEW_PLAIN_PROBLEM();
  void NEW_BORROWING_PROBLEM();
  void WORK_PLAIN_PROBLEM();
  void WORK_BORROWING_PROBLEM();

  // ---- Global state ------------------------------------------------------
  std::string child_name;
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
  std::string score_format = "####";
  int images_loaded = 0;

  // Lesson options.
  std::string borrowing_answer;

  // The current problem.
  std::array<int, 4> numbers{};               // 1 difference, 2 subtrahend, 3 minuend
  std::array<std::string, 4> number_texts;    // their decimal digits
  std::array<std::string, 5> borrow_marks;    // per column "0"/"1"; entry digit_count + 1 empty
  std::array<int, 4> minuend_digits{};        // per column

  // Column steps.
  int right_digit = 0;
  int reduced_tens = 0;
  std::string borrow_prefix;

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

  // The host as it stands on the board: its place and the pose it shows
  // (null while it is not on the board).
  int host_x = 0;
  int host_y = 0;
  const PoseImage* host_pose = nullptr;

 private:
  // Shorthand of the column steps.
  void show(std::string text);                   // message_text = text; SHOW_MESSAGE
  void pause_for(double seconds);                // pause_seconds = seconds; PAUSE
  void mark(int digit, int x, int y);            // recolour in red
  void unmark(int digit, int x, int y);          // recolour in brown
  void put_big_digit(int digit, int x, int y);   // DRAW_BIG_DIGIT
  void put_small_digit(int digit, int x, int y); // DRAW_SMALL_DIGIT
  void cross_out(int x, int y);                  // DRAW_CROSS_OUT
  void fill_black(int x1, int y1, int x2, int y2);
  void cursor_bar(int x1, int x2);
  void host_enters(bool right, int y);
  void switch_pose();
  void erase_right_host(int y);
  void draw_right_tail();
  void erase_right_tail();
  void draw_left_tail();
  void read_answer();
  bool check();
  void draw_board(const std::array<int, 4>& minuend, int minus_x);
  void show_at_column_15(std::string text);

  // The digit of `text` in column `column` (1-based, from the left).
  static int digit_of(const std::string& text, int column);

  void plain_two_digits();
  void plain_three_digits();
  void borrowing_two_digits();
  void borrowing_three_digits();
  [[noreturn]] void plain_cycle();
  [[noreturn]] void borrowing_cycle();

  Services& rt_;
};

}  // namespace zub::gapz
