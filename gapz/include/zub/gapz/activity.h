// Gapzo, the subtraction activity.
//
// Gapzo stands on the activity kit (zub/activity/kit.h), which holds the
// state and the routines that it shares with the other column-arithmetic
// activity: start and finish, key prompts, bubble, score and pauses, title
// frame, digits and marks, images, the banner and the board pieces.  This
// class adds the subtraction lesson: its options, the problems with their
// borrows, and the column steps with and without borrowing.
//
// The current problem is the kit's `numbers` and `number_texts`: entry 1
// the difference, 2 the subtrahend, 3 the minuend.
#pragma once

#include <array>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "zub/activity/kit.h"
#include "zub/platform/program.h"
#include "zub/runtime/services.h"

namespace zub::gapz {

// The program as the launcher starts it: "gapz.exe", "Gapzo".
extern const platform::Program kProgram;

using runtime::DataItem;
using runtime::LineStyle;
using runtime::PutAction;
using runtime::RunError;
using runtime::Services;
using activity::BannerImage;
using activity::BigDigitImage;
using activity::PoseImage;
using activity::SmallDigitImage;
using activity::StripImage;
using activity::banner_strings;
using activity::built_in_list;
using activity::kBannerTune;
using activity::kPraiseTexts;

struct AnswerPlace;

class Activity : public activity::Kit {
 public:
  // The activity on the given run-time services; the built-in list is handed
  // to the services' list reader, ready to be read from its start.
  explicit Activity(Services& services);
  // The same with another built-in list (tests).
  Activity(Services& services, std::span<const DataItem> list);

  // ---- Lesson flow -------------------------------------------------------
  [[noreturn]] void RUN_LESSON() override;

  // ---- Problems and their column steps -------------------------------------
  void NEW_PLAIN_PROBLEM();
  void NEW_BORROWING_PROBLEM();
  void WORK_PLAIN_PROBLEM();
  void WORK_BORROWING_PROBLEM();

  // ---- Lesson options ----------------------------------------------------
  std::string borrowing_answer;

  // ---- The current problem's borrows ----------------------------------------
  std::array<std::string, 5> borrow_marks;    // per column "0"/"1"; entry digit_count + 1 empty
  std::array<int, 4> minuend_digits{};        // per column

  // ---- Column steps ------------------------------------------------------
  int reduced_tens = 0;
  std::string borrow_prefix;

 private:
  // One column of a problem without borrowing, asked for, answered and
  // given back its colour; its places come from a table.
  void work_plain_column(int column);
  void borrowing_two_digits();
  void borrowing_three_digits();
  // The host (top left at height y) goes from the right of the board to its
  // left and asks for the last column; the cursor bar goes under that
  // column's answer place.
  void host_moves_left(int y, std::string_view request, int bar_x1, int bar_x2);
  // The answer of a column: read, drawn and judged; a wrong one explained
  // with `explanation` and put right, as `place` says.
  void answer_column(int column, const AnswerPlace& place, const std::string& explanation);
  // The sum that explains a column: `prefix`, the minuend's digit as the
  // column worked it, the subtrahend's digit and the difference's digit,
  // each followed by the column's place zeros ("40 - 20 = 20").
  std::string column_sum_text(int column, std::string_view prefix, int minuend_digit) const;
  [[noreturn]] void plain_cycle();
  [[noreturn]] void borrowing_cycle();
};

}  // namespace zub::gapz
