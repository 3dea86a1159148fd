// Pairvo, the pairs game: the fourth sister on the kit (zub/activity/kit.h).
// Cards lie face down, lettered A to L (or A to P); the child turns two of
// them with their letters, and when a problem and a number come up the host
// asks "Is 3 + 4 = 7? (Y/N)": every match is an arithmetic judgement that
// the child makes with a key, and the score counts the judgements right.
// pairvo/README.md gives its rules and every text it shows.
#pragma once

#include <string>
#include <vector>

#include "zub/activity/kit.h"
#include "zub/pairvo/cards.h"
#include "zub/pairvo/host_player.h"
#include "zub/platform/program.h"

namespace zub::pairvo {

// The program as the launcher starts it: "mini.exe", "Pairvo".
extern const platform::Program kProgram;

using activity::DataItem;
using activity::LineStyle;
using activity::PutAction;
using activity::Services;

// ---- Where things are on the screen ----------------------------------------------

// A card is six text cells wide and three high, its label (or its letter,
// face down) on the middle row; its box lies two pixels inside those cells.
// The cards stand seven cells apart across and three down.
inline constexpr int kCardCells = 6;
inline constexpr int kFirstCardColumn = 4;
inline constexpr int kCardPitchColumns = 7;
inline constexpr int kCardPitchRows = 3;
// The middle row of the top cards: 16 cards fill rows 10 to 21, 12 cards
// stand one row lower.
inline constexpr int kTopRow16 = 11;
inline constexpr int kTopRow12 = 12;
// The host stands right of the cards; on the last level the pairs found
// are counted under him.
inline constexpr int kHostX = 256;
inline constexpr int kHostY = 80;
inline constexpr int kCountsRow = 19;
inline constexpr int kCountsColumn = 33;
// The bubble is wider than the sisters', for the questions.
inline constexpr int kBubbleRadius = 136;
// The level in the title frame.
inline constexpr int kLevelColumn = 20;

// ---- Timing ------------------------------------------------------------------------

// A "no" to two cards that do not match, and two cards of one kind, stand
// this long before they turn back.
inline constexpr double kTurnBackSeconds = 2;
// The host's moves: before each card it turns, and with the two up.
inline constexpr double kHostMoveSeconds = 1;
// "All pairs found!" and the level up.
inline constexpr double kRoundEndSeconds = 2;

// Judgements right out of judgements made in a round that move the child up.
inline constexpr int kLevelUpPercent = 90;

class Activity : public activity::Kit {
 public:
  explicit Activity(Services& services);

  // ---- Lesson flow -------------------------------------------------------
  [[noreturn]] void RUN_LESSON() override;

  // ---- A round -------------------------------------------------------------
  // Deals `board` at `level`, with the weak facts of `progress`; all cards
  // face down.
  void NEW_BOARD();
  // The lesson screen for the board: the level in the title frame, the
  // score, the bubble, the host and the cards (and, on the last level, the
  // pairs each has found).
  void SET_OUT_BOARD();
  // Every card face up for the level's peek, then face down again.
  void PEEK();
  // Turns until every pair is found: the child's, or on the last level the
  // child's and the host's by turns.
  void PLAY_ROUND();
  // What the round came to; the level up at kLevelUpPercent; the progress
  // saved.
  void END_ROUND();

  // ---- A turn ----------------------------------------------------------------
  // The child turns two cards; a problem and a number are judged.
  void CHILD_TURN();
  // Reads the letter of a face-down card (every other key is ignored) into
  // `card` and turns it face up.
  void PICK_CARD();
  // Asks about `first_card` and `second_card`, reads Y or N and judges.
  void JUDGE_PAIR();
  // Y or N (either case) into `answer`; every other key is ignored.
  void READ_YES_NO();
  // The pair is found: face up for the rest of the round, marked.
  void PAIR_FOUND();
  // The two cards turn face down again.
  void TURN_BACK();
  // The host's turn on the last level.
  void HOST_TURN();

  // ---- Cards on the screen ---------------------------------------------------
  // Draws `card` as its face is: its back with its letter, its label, or
  // its label on a found card with the found mark.
  void DRAW_CARD();
  void DRAW_ALL_CARDS();
  // "You" and "Zuber" with the pairs each has found (the last level).
  void SHOW_PAIR_COUNTS();

  // ---- State ---------------------------------------------------------------
  Board board;
  std::vector<Face> faces;
  int card = 0;          // the card being drawn or picked
  int first_card = -1;   // the two cards of the turn
  int second_card = -1;
  std::string answer;    // "Y" or "N"
  int round_judgements = 0;
  int round_right = 0;
  int child_pairs = 0;
  int host_pairs = 0;
  // Problem cards judged wrong on this board: their facts no longer count
  // as right at the first time.
  std::vector<bool> judged_wrong;
  HostPlayer host_player;
  bool message_up = false;  // a message stands in the bubble

  // The card's box on the screen and the text cell of its label's row.
  struct Place {
    int x1, y1, x2, y2;  // the box
    int row, column;     // its first text cell on the middle row
  };
  Place place_of(int c) const;
  const Level& level_rules() const { return kLevels[static_cast<std::size_t>(level)]; }

 private:
  // The bubble says `text` (what it said before goes first); quiet() only
  // takes it away.
  void say(std::string text);
  void quiet();
  void draw_tail();
  // The text centred on the card's middle row, to the pixel.
  void print_centred(const Place& p, const std::string& text);
  void host_points();
  void host_stands();
  bool all_found() const;
  // The judgement was wrong: its facts are missed.
  void judged_wrongly();

  Random random_;
};

}  // namespace zub::pairvo
