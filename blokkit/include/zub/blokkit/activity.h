// Blokkit, the addition activity: Gapzo's sister program on the same kit
// (zub/activity/kit.h).  It asks the same two questions, sets out two
// addends with a plus sign on the same board and guides the child column by
// column from the ones; a column that carries is shown with place-value
// blocks beside the board (ten unit cubes join into a ten rod, ten rods into
// a hundred flat) before the small carried 1 is written above the next
// column.  blokkit/README.md gives its rules and every text it shows.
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

// Block image arrays, in 16-bit words: unit cube 8 x 8, ten rod 8 x 71,
// hundred flat 71 x 71.
using UnitImage = std::array<std::int16_t, 10>;
using RodImage = std::array<std::int16_t, 73>;
using FlatImage = std::array<std::int16_t, 641>;

// Blokkit's built-in list: the kit's (praise texts, poses, digits), then the
// values of the three blocks.
std::vector<DataItem> built_in_list();

// The tones of a join: ten units become a rod, ten rods a flat.
inline constexpr std::string_view kRodTone = "mb L16 n49";
inline constexpr std::string_view kFlatTone = "mb L16 n61";

// Where the blocks stand: the tray left of the board, free while the host
// stands at the right, which it does whenever a column carries.  The rod
// stands clear of the host's place at the left (x 50 to 95); the flat does not.
inline constexpr int kTrayLeft = 4;
inline constexpr int kTrayTop = 78;
inline constexpr int kTrayRight = 94;
inline constexpr int kTrayBottom = 166;
// The joined blocks' places in the tray.
inline constexpr int kRodX = 24;
inline constexpr int kFlatX = 14;
inline constexpr int kBlockY = 86;
// Frames of the closing-up movement.
inline constexpr int kJoinFrames = 8;

class Activity : public activity::Kit {
 public:
  // The activity on the given run-time services; the built-in list is handed
  // to the services' list reader, ready to be read from its start.
  explicit Activity(Services& services);

  // ---- Lesson flow -------------------------------------------------------
  [[noreturn]] void RUN_LESSON() override;

  // ---- Images ------------------------------------------------------------
  // Reads the blocks from the built-in list, right after the kit's images.
  void LOAD_BLOCK_IMAGES();

  // ---- Problems ----------------------------------------------------------
  // Replace the current problem by a new one of the asked kind, never the
  // same as the one before.
  void NEW_PLAIN_PROBLEM();
  void NEW_CARRYING_PROBLEM();

  // ---- Column steps ------------------------------------------------------
  // The board, then every column from the ones to the left.
  void WORK_ADDITION_PROBLEM();
  // Asks for column `column`, judges the answer, explains a wrong one, and
  // carries when the column's sum is 10 or more.
  void WORK_COLUMN();
  // "Carry the 1.": the blocks join, and a small 1 goes above the next column.
  void CARRY_THE_ONE();
  // Ten units join into a rod (the ones column carries) or ten rods into a
  // flat (the tens column carries), with a tone.
  void JOIN_BLOCKS();
  // Clears the tray (the joined block stands until then).
  void PUT_BLOCKS_AWAY();

  // ---- Lesson options ----------------------------------------------------
  std::string carrying_answer;

  // ---- The current problem's carries ----------------------------------------
  // Entry c is 1 when column c carries into column c - 1, else 0; the entry
  // after the last column is 0 (nothing comes into the ones).
  std::array<int, 5> carry_marks{};

  // ---- Column steps ------------------------------------------------------
  int column = 0;    // the column being worked, 1 the leftmost
  int host_row = 0;  // the host's top row: 90, or 80 in lessons with carrying

  // ---- Block images ----------------------------------------------------------
  UnitImage unit_cube{};
  RodImage ten_rod{};
  FlatImage hundred_flat{};
  int blocks_loaded = 0;
  // The joined block standing in the tray: 0 none, 10 a rod, 100 a flat.
  int tray_block = 0;

  // Lays out the problem top + bottom: numbers, number_texts, carry_marks.
  void set_problem(int top, int bottom);
  // What the host says when it asks for `column`.
  std::string column_request() const;
  // The column's sum as the host explains it: "7 + 8 = 15", or with a
  // carry into the column "1 + 4 + 5 = 10".
  std::string column_sum_text() const;
  // The x of column c's digits on the board.
  int column_x(int c) const;

 private:
  bool carrying_lesson() const;
  // One draw, shared by both kinds of problem, laid out as the current
  // problem when it has the digits asked for; true when it is also of the
  // asked kind and not the problem before.
  bool draw_problem(bool carrying, int previous_top, int previous_bottom);
  void host_points();
  void host_stands();
};

}  // namespace zub::blokkit
