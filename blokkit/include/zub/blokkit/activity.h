// Blokkit, the addition activity: Gapzo's sister program on the same kit
// (zub/activity/kit.h).  It sets out two addends with a plus sign on the
// same board and guides the child column by column from the ones: a wrong
// digit gets a hint and a second try, a column that carries is shown with
// place-value blocks beside the board (the parts the column adds up to, ten
// of which join into the next block) and the child writes the carried 1.
// Levels grow with the child and are kept in the progress store; the
// problems missed are offered once more before the lesson ends.
// blokkit/README.md gives its rules and every text it shows.
//
// The current problem is the kit's `numbers` and `number_texts`: entry 1
// the sum, 2 the lower addend, 3 the upper addend.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "zub/activity/kit.h"
#include "zub/platform/program.h"

namespace zub::blokkit {

// The program as the launcher starts it: "add.exe", "Blokkit".
extern const platform::Program kProgram;

using activity::DataItem;
using activity::LineStyle;
using activity::PutAction;
using activity::Services;

// Block image arrays, in 16-bit words: unit cube 6 x 6, ten rod 6 x 51,
// hundred flat 51 x 51.
using UnitImage = std::array<std::int16_t, 8>;
using RodImage = std::array<std::int16_t, 53>;
using FlatImage = std::array<std::int16_t, 334>;

// Blokkit's built-in list: the kit's (praise texts, poses, digits), then the
// values of the three blocks.
std::vector<DataItem> built_in_list();

// ---- Levels ------------------------------------------------------------------
// Which columns of a problem carry: none, only the ones, only the tens,
// both, or any of these.
enum class Carrying { none, ones, tens, both, any };
struct LevelRule {
  int digit_count;
  Carrying carrying;
};
inline constexpr int kLevelCount = 5;
// Entry l is level l's problems (entry 0 unused).
inline constexpr std::array<LevelRule, kLevelCount + 1> kLevelRules = {{
    {0, Carrying::none},
    {2, Carrying::none},
    {2, Carrying::ones},
    {3, Carrying::tens},
    {3, Carrying::both},
    {3, Carrying::any},
}};
inline constexpr std::array<std::string_view, kLevelCount + 1> kLevelTitles = {
    "", "two digits, no carrying", "carrying from the ones", "carrying from the tens", "carrying twice",
    "three digits, all kinds"};
// Problems right at the first try in a row that move a child up a level.
inline constexpr int kRunToMoveUp = 5;
// Missed facts brought back at the start of a lesson, and missed problems
// offered again at its end, at most.
inline constexpr std::size_t kFactsBroughtBack = 3;
inline constexpr std::size_t kProblemsReviewed = 3;

// ---- Sounds ------------------------------------------------------------------
// The tones of a join: ten units become a rod, ten rods a flat.
inline constexpr std::string_view kRodTone = "mb L16 n49";
inline constexpr std::string_view kFlatTone = "mb L16 n61";
// A level up.
inline constexpr std::string_view kLevelUpTune = "mb L16 n49n53n56 L8 n61";

// ---- Timing ------------------------------------------------------------------
// An explanation stays this long, unless a key ends it after the first second.
inline constexpr double kReadingSeconds = 4;
inline constexpr double kReadingLeast = 1;

// ---- The tray ----------------------------------------------------------------
// The blocks stand in the tray left of the board.  Ten rods with a gap
// between them reach x 70; the host at the left of the board, where it asks
// for the last column, stands in the tray's rows 81 to 125 from x 57 on,
// and the blocks are laid out so that none is there when it comes: the
// joined rod or flat at the top left, the rest below row 125.
inline constexpr int kTrayLeft = 2;
inline constexpr int kTrayTop = 71;
inline constexpr int kTrayRight = 79;
inline constexpr int kTrayBottom = 176;
inline constexpr int kCubeSize = 6;
inline constexpr int kRodLength = 51;
// Parts lying side by side: one a pitch from the next, with a gap.
inline constexpr int kPartPitch = kCubeSize + 1;
// Parts closed up: each one's frame on the one before it.
inline constexpr int kClosedPitch = kCubeSize - 1;
// Where a joined block stands: the rod, and the flat, at the tray's top
// left (the flat from x 2 to 52).
inline constexpr int kJoinedX = kTrayLeft;
inline constexpr int kJoinedY = kTrayTop;
// The cubes of a column: the top addend's in one row, the bottom
// addend's in the row under it.
inline constexpr int kCubeRowY = 134;
inline constexpr int kCubeRowGap = 10;
// The rods of a column: the carried rod and the top addend's in the top
// row (where the flat forms), the bottom addend's in the row under it.
inline constexpr int kRodRowY = kTrayTop;
inline constexpr int kLowerRodRowY = 126;
// Frames of the closing-up movement.
inline constexpr int kJoinFrames = 8;

// The speech bubble: two lines (text rows 7 and 8) in a wide oval.
inline constexpr int kSpeechFirstRow = 7;
inline constexpr int kSpeechWidth = 30;  // characters a line, at most

class Activity : public activity::Kit {
 public:
  // The activity on the given run-time services; the built-in list is handed
  // to the services' list reader, ready to be read from its start.
  explicit Activity(Services& services);

  // ---- Lesson flow -------------------------------------------------------
  [[noreturn]] void RUN_LESSON() override;
  // The levels listed on the title screen, then the kit's level screen.
  void CHOOSE_BLOKKIT_LEVEL();
  // The problem is done: the run of first-try rights, the move up, the
  // missed problems, and the progress written.
  void FINISH_PROBLEM();
  // "Let's try the ones you missed!" at the banner: Space brings the last
  // missed problems (at most three) next, Esc ends the lesson (in `key`).
  void OFFER_REVIEW();
  // The next problem: the next one to review, else one of the level (with a
  // missed fact in it while some are due).
  void NEXT_PROBLEM();

  // ---- Images ------------------------------------------------------------
  // Reads the blocks from the built-in list, right after the kit's images.
  void LOAD_BLOCK_IMAGES();

  // ---- Problems ----------------------------------------------------------
  // Replaces the current problem by a new one of the level, never the same
  // as the one before.
  void NEW_LEVEL_PROBLEM();
  // The same with `fact_wanted` in one of its columns; false (and the
  // problem as it was) when no problem of the level has it.
  bool NEW_FACT_PROBLEM();

  // ---- Column steps ------------------------------------------------------
  // The board and the bubble, then every column from the ones to the left.
  void WORK_ADDITION_PROBLEM();
  // Asks for column `column`, judges the answer, gives a hint and a second
  // try for a wrong one, explains a second wrong one, and carries when the
  // column's sum is 10 or more.
  void WORK_COLUMN();
  // One try at the column's digit: the keyboard cleared, a digit read and
  // written in the answer place, counted as typed.
  void ASK_DIGIT();
  // The hint for a wrong first try, which the second try is asked under.
  void GIVE_HINT();
  // The column's sum said, the wrong digit replaced by the right one.
  void EXPLAIN_COLUMN();
  // The column's parts in the tray, "What do you carry?", the carried 1
  // written (by the child, or by the host after a wrong key), and the
  // place-value sentence while ten parts join.
  void CARRY_THE_ONE();
  // Lays out the parts that the column adds up to: its cubes, or its rods
  // with the carried one.
  void SHOW_COLUMN_BLOCKS();
  // Ten of the parts close up and join into a rod (or a flat) with a tone;
  // the others stay.
  void JOIN_BLOCKS();
  // Clears the tray.
  void PUT_BLOCKS_AWAY();

  // ---- Speech ------------------------------------------------------------
  // The wide bubble, empty.
  void DRAW_SPEECH_BUBBLE();
  // Clears the bubble's two lines.
  void ERASE_SPEECH();
  // Waits until what the host said (from `speech_start`) can have been
  // read: kReadingSeconds, or a key typed after the first second.
  void WAIT_UNTIL_READ();

  // ---- The level and the lesson -----------------------------------------------
  int problem_count = 0;       // new problems of the level given in this lesson
  int first_try_run = 0;       // the level's problems right at the first try in a row
  bool moved_up = false;       // the last problem moved the child up
  // The current problem: its digits right at the first try (and its carried
  // 1s), and whether it is one offered again.
  bool problem_right_first_time = true;
  bool reviewing = false;
  struct Problem {
    int digit_count, top, bottom;
    friend bool operator==(const Problem&, const Problem&) = default;
  };
  std::vector<Problem> missed_problems;  // not right at the first try, not yet offered
  std::vector<Problem> review_queue;     // to be offered next
  std::vector<std::string> due_facts;    // missed facts still to bring back
  std::string fact_wanted;

  // ---- The current problem's carries ----------------------------------------
  // Entry c is 1 when column c carries into column c - 1, else 0; the entry
  // after the last column is 0 (nothing comes into the ones).
  std::array<int, 5> carry_marks{};

  // ---- Column steps ------------------------------------------------------
  int column = 0;    // the column being worked, 1 the leftmost
  int host_row = 0;  // the host's top row: 90, or 80 at levels with carrying
  int carry_key = 0;      // the digit typed for the carry
  bool carry_shown = false;  // a carry was shown whole in this lesson

  // ---- Speech --------------------------------------------------------------
  // When the host last said something, and whether the keys typed in its
  // first second were cleared.
  double speech_start = 0;
  bool speech_cleared = false;

  // ---- Block images ----------------------------------------------------------
  UnitImage unit_cube{};
  RodImage ten_rod{};
  FlatImage hundred_flat{};
  int blocks_loaded = 0;
  // What stands in the tray, drawn in this order.
  enum class Part { cube, rod, flat };
  struct Piece {
    Part part;
    int x, y;
  };
  std::vector<Piece> tray;
  // The pieces of `tray` that join, in the order they close up.
  std::vector<std::size_t> joining;

  // Lays out the problem top + bottom: numbers, number_texts, carry_marks
  // (digit_count as it is).
  void set_problem(int top, int bottom);
  // What the host says when it asks for `column`.
  std::string column_request() const;
  // The column's sum as the host explains it: "7 + 8 = 15", or with a
  // carry into the column "1 + 4 + 5 = 10".
  std::string column_sum_text() const;
  // The column's addition as the progress store keeps it: "7+8", "1+4+5".
  std::string column_fact() const;
  // The hint for the wrong digit `typed` in the column, one or two lines.
  std::array<std::string, 2> hint_for(int typed) const;
  // The place-value sentence of a column that carries, in two lines:
  // "8 + 5 = 13: 3 ones stay," "10 ones make 1 ten."
  std::array<std::string, 2> place_value_sentence() const;
  // The x of column c's digits on the board.
  int column_x(int c) const;
  // The level as the progress record says it: "Level 3: carrying from the tens".
  std::string level_text() const;

 protected:
  // The host says one or two lines; the first of two stands on row 7.
  void say(std::string first, std::string second = {});
  // A pause that a key shortens once a carry was shown whole in this
  // lesson; true when a key ended it.
  bool animation_pause(double seconds);
  // The bubble's tail towards the host at the right or the left of the
  // board, drawn in brown or taken away in black.
  void tail(bool right, int colour);
  // Seconds since the host last spoke, at the clock's reading `now`.
  double speech_age(double now) const;
  // Clears the keys typed in the first second of what the host says.
  void note_reading_time(double now);

 private:
  // One draw of the level's kind, laid out as the current problem when
  // its digits are right; true when it is also of the level's kind and not
  // the problem before.
  bool draw_problem(int previous_top, int previous_bottom);
  bool of_the_level() const;
  void host_points();
  void host_stands();
  void draw_tray();
  void praise();
};

}  // namespace zub::blokkit
