// Tottle, the number-bond activity: the third sister of Gapzo and Blokkit
// on the same kit (zub/activity/kit.h).  It practises the bonds that make 5,
// 10 and 20 with dots in five-frames and ten-frames, and guides the
// make-ten strategy for sums that cross ten (8 + 5 = 8 + 2 + 3) step by
// step.  The child plays rounds of ten questions at a level, moves up after
// a round with nine or ten right at the first try, and Zub remembers the
// level and the facts missed (progress.txt).  tottle/README.md gives its
// rules and every text it shows.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "zub/activity/kit.h"
#include "zub/platform/program.h"
#include "zub/tottle/questions.h"

namespace zub::tottle {

// The program as the launcher starts it: "bonus.exe", "Tottle".
extern const platform::Program kProgram;

using activity::LineStyle;
using activity::PutAction;
using activity::Services;

// The levels' titles, as the level screen reads them after "Level n: ".
inline constexpr std::array<std::string_view, kLevels + 1> kLevelTitles = {
    "",        "make 5",           "make 10",          "make 10 in a flash", "make 10, no dots",
    "make 20", "make 10 to add",   "mix it up"};

// ---- The board ------------------------------------------------------------------
// The host stands at the right, the board is left of him: the question on
// one line of big digits, the frames under it, and for a make-ten sum the
// step line under the frames.  Its centre line:
inline constexpr int kBoardCentre = 106;
inline constexpr int kHostRow = 80;
inline constexpr int kLineY = 82;   // the question (the sum of a make-ten question)
inline constexpr int kFrameY = 108; // the frames' top
inline constexpr int kStepY = 146;  // the make-ten step
// A frame's cells, in pixels, and its rows of five.
inline constexpr int kCellWidth = 18;
inline constexpr int kCellHeight = 16;
// Where the frames stand: one in the middle, or two side by side.
inline constexpr int kOneFrameX = kBoardCentre - (5 * kCellWidth) / 2;
inline constexpr int kLeftFrameX = 10;
inline constexpr int kRightFrameX = 111;

// How long things stay, in seconds.
inline constexpr double kFlashSeconds = 2;     // level 3's dots
inline constexpr double kCrossedSeconds = 1.5; // a wrong digit, crossed out, beside the hint
inline constexpr int kMoveFrames = 8;          // the dots moving across, 1/8 s a frame
inline constexpr double kMoveFrameSeconds = 0.125;

// What became of one answer.
enum class Outcome { first_try, second_try, missed };

// One place of a round: a question fixed in advance (a fact due again, or
// one missed twice that comes back), or none: a new one is drawn when it is
// asked.
struct RoundPlace {
  std::optional<Question> fixed;
  bool comes_back = false;  // missed earlier in this round
};

// A dot: an ellipse that looks round on the screen, 13 x 11 pixels, and
// its image (2 words of size, 11 rows of 4 bytes).
inline constexpr int kDotRadius = 6;
inline constexpr int kDotHalfHeight = 5;
using DotImage = std::array<std::int16_t, 2 + 11 * 4 / 2>;

class Activity : public activity::Kit {
 public:
  explicit Activity(Services& services);

  // ---- Lesson flow -------------------------------------------------------
  [[noreturn]] void RUN_LESSON() override;
  // The round: the level's line, the host, the questions of the plan one
  // after another, then the level's verdict, what Zub remembers, and the
  // banner's wait.
  void PLAY_ROUND();
  // The round's screen: the level's line under the title, the host at the
  // right of the board.
  void START_ROUND();
  // The round's places: ten, the facts due again among the first (at
  // places 1, 3 and 5).
  void PLAN_ROUND();
  // The question of place `place` into `question`: its fixed one, unless
  // that was just asked (then the next new one comes first), or a new one.
  void NEXT_QUESTION();
  // A new question of the level into `question`: never the fact just
  // asked, and not one the round asks already while the level has others.
  void NEW_QUESTION();
  // After the round: up a level when at most one question was not right
  // at the first try (9 or 10 of 10).
  void JUDGE_ROUND();

  // ---- One question --------------------------------------------------------
  // Clears the board and works `question`, with what it leaves behind in
  // `question_outcome`; a question missed twice comes back later in the
  // round.
  void WORK_QUESTION();
  // A bond: the line with its blank, the frames, one answer.
  void WORK_BOND();
  // A sum that crosses ten: make ten, split the second number, then the
  // dots move across and the host says the whole sum.
  void WORK_MAKE_TEN();
  // Asks for `right_digit` at the blank (answer_x, answer_y): a first try,
  // after a wrong one the hint and a second try, after a second wrong one the
  // answer and the bond.  Sets `answer_outcome`.
  void ASK_ANSWER();
  // The hint's pictures: level 3's dots again; on level 4 the frame with
  // the dots (those taken away crossed out).
  void SHOW_HINT();
  // The answer in the frame: rings in the empty cells that the missing
  // part fills.
  void SHOW_ANSWER();
  // Level 3's dots: shown, and hidden after two seconds.
  void FLASH_DOTS();
  // The marked dots of the second number move into the empty cells of the
  // first number's frame.
  void MOVE_DOTS();

  // ---- State ------------------------------------------------------------------
  Question question;
  std::optional<Question> previous_question;
  int step = 1;  // the step of a make-ten question being asked
  Outcome answer_outcome = Outcome::first_try;
  Outcome question_outcome = Outcome::first_try;
  std::vector<RoundPlace> round_plan;
  int place = 0;  // index into round_plan of the question being asked
  std::vector<Question> round_asked;  // the questions asked so far in the round
  // Of the round's questions asked for the first time: how many were not
  // right at the first try (a sum is right when every step was).
  int round_misses = 0;
  // The blank being asked: its top-left corner.
  int answer_x = 0;
  int answer_y = 0;
  // Whether 0 answers (a bond can have the part 0; no step of a sum can).
  bool zero_answers = true;
  // The frames on the board: how many (0 to 2), whether it is the
  // five-frame, and the dots each shows in its first cells.
  int frame_count = 0;
  bool five_frame = false;
  std::array<int, 2> frame_dots{};
  // The bubble shows a message that ERASE_MESSAGE can take away.
  bool message_up = false;
  DotImage dot_image{};

  // ---- Board pieces ---------------------------------------------------------
  // One item of a line of the board: a number, a sign, the blank, a word.
  struct Item {
    enum class Type { number, plus, minus, equals, blank, word, space } type;
    int value = 0;
    std::string word;
  };
  // Draws the items centred on the board at row y; sets answer_x and
  // answer_y to the blank's place (when there is one).  `space` leaves
  // room for a two-digit number.  The x where each item starts.
  std::vector<int> draw_line(const std::vector<Item>& items, int y);
  // Draws a frame at x (five cells, or ten in two rows) with its first
  // `dots` cells holding dots; draw_grid only its lines.
  void draw_frame(int x, bool five, int dots);
  void draw_grid(int x, bool five);
  // The x of frame 0 or 1 of those on the board.
  int frame_x(int frame) const;
  // The box round the dots of the second number that make ten with the
  // first, in red; in black it goes again.
  void draw_split_box(int colour);
  // The centre of cell `cell` (0 to 9) of the frame at x.
  static int cell_x(int frame_x, int cell);
  static int cell_y(int cell);
  void draw_dot(int cx, int cy);
  void draw_ring(int cx, int cy);
  void clear_cell(int frame_x, int cell);
  void cross_dot(int frame_x, int cell);
  // The frames the question shows, with its dots (level 3's without).
  void draw_question_frames(bool with_dots);

 private:
  void say(std::string text);
  void host_points();
  void host_stands();
  void clear_board();
  void read_answer_key();
  void put_digit_at_blank(int digit);
  void erase_blank();
  void draw_blank_bar();
  std::string level_line() const;
};

}  // namespace zub::tottle
