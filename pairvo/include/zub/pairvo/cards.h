// Pairvo's cards and boards: the levels, the problems and numbers on the
// cards, dealing a board, and the words the host says about two cards.
// Nothing here draws or waits; the lesson (activity.h) does that with
// these.
//
// A board holds 12 or 16 cards, lettered from A in reading order, four to
// a row.  On most levels half the cards are problems ("3+4") and half are
// numbers ("7"), and each number matches the one problem that makes it;
// on the "same totals" level every card is a problem and a problem matches
// the other problem of the same value ("6+2" and "5+3").  No two pairs on
// a board have the same value, so every card has exactly one match.
#pragma once

#include <array>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace zub::pairvo {

// A source of random numbers, uniform in [0, 1): the run-time's RND in the
// lesson, a seeded generator in the tests.
using Random = std::function<double()>;
// A whole number from 0 to count - 1 (count > 0) drawn from the source.
std::size_t draw_index(const Random& random, std::size_t count);

// ---- Levels ---------------------------------------------------------------

struct Level {
  std::string_view title;  // as the level screen shows it: "sums to 10"
  int cards;               // 12 or 16
  int smallest_addend;     // 0 (in 0 + 0, 1 + 0 and 0 + 1 only) or 1
  int largest_sum;         // 0: no sums on this level
  int largest_minuend;     // 0: no differences on this level
  bool same_totals;        // problems match problems of the same value
  bool against_host;       // the child and the host take turns
  double peek_seconds;     // every card face up at the start of a round
};

inline constexpr int kLevelCount = 8;
// Entry l is level l; entry 0 is not used.
inline constexpr std::array<Level, kLevelCount + 1> kLevels = {{
    {"", 0, 0, 0, 0, false, false, 0},
    {"sums within 5", 12, 0, 5, 0, false, false, 3.0},
    {"sums to 10", 12, 1, 10, 0, false, false, 2.5},
    {"sums to 10, 16 cards", 16, 1, 10, 0, false, false, 2.5},
    {"sums to 20", 16, 1, 20, 0, false, false, 2.0},
    {"differences within 10", 16, 1, 0, 10, false, false, 2.0},
    {"sums and differences", 16, 1, 10, 10, false, false, 1.5},
    {"same totals", 16, 1, 10, 10, true, false, 0},
    {"play against me", 16, 1, 20, 10, false, true, 0},
}};

// The level's numbers reach this far: no number on its cards is larger.
int largest_number(const Level& level);

// ---- Problems and cards -----------------------------------------------------

// a + b or a - b.
struct Problem {
  int a = 0;
  char op = '+';
  int b = 0;

  int value() const { return op == '+' ? a + b : a - b; }
  // As the card shows it: "3+4".
  std::string label() const;
  // As the host says it: "3 + 4".
  std::string spoken() const;
  // As the progress store keeps it: "3+4=_".
  std::string fact() const;
  // The problem a fact names ("3+4=_"); nullopt for any other text.
  static std::optional<Problem> from_fact(std::string_view fact);

  friend bool operator==(const Problem&, const Problem&) = default;
};

// The widest label a card holds, in text cells.
inline constexpr std::size_t kLabelCells = 4;

// Is the problem one the level deals?  Its numbers within the level's
// range, a sum only where the level has sums (with a nought only for a total
// under 2), a difference only where it has differences, and a label that
// fits a card.
bool level_deals(const Level& level, const Problem& problem);

struct Card {
  bool is_problem = false;
  Problem problem;  // when is_problem
  int number = 0;   // when not
  int pair = 0;     // the cards of a pair share this

  int value() const { return is_problem ? problem.value() : number; }
  std::string label() const { return is_problem ? problem.label() : std::to_string(number); }
  std::string spoken() const { return is_problem ? problem.spoken() : std::to_string(number); }
};

// ---- Boards -------------------------------------------------------------------

inline constexpr int kColumns = 4;

struct Board {
  int level = 1;
  std::vector<Card> cards;  // in reading order: A, B, C, ... row by row

  int rows() const { return static_cast<int>(cards.size()) / kColumns; }
  int pairs() const { return static_cast<int>(cards.size()) / 2; }
  // The card's letter, 'A' for the first.
  static char letter(int card) { return static_cast<char>('A' + card); }
  // The card a key names (either case); nullopt for any other key.
  std::optional<int> card_of(std::string_view key) const;
  // Do the two (different) cards make a pair?
  bool match(int first, int second) const;
};

// Weak facts on a board: at most one pair in four.
int weak_pairs(const Level& level);

// Deals a board of the level.  The weak facts (oldest first) that the level
// deals come first, at most weak_pairs of them, each with a value no other
// pair has; the other pairs are drawn at random.  The cards are shuffled.
Board deal(int level, std::span<const std::string> weak_facts, const Random& random);

// ---- What the host says about two cards -------------------------------------------

// Do the two cards call for a question?  A problem and a number, or on the
// "same totals" level any two cards.
bool asks_question(const Board& board, int first, int second);
// "Is 3 + 4 = 7? (Y/N)" (the problem first, whichever was picked first), or
// "Is 6 + 2 = 5 + 3? (Y/N)" in the order picked.
std::string question_text(const Board& board, int first, int second);
// A "yes" to cards that do not match: "3 + 4 = 7, not 8." or, for two
// problems, "6 + 2 = 8, 4 + 3 = 7."
std::string not_a_pair_text(const Board& board, int first, int second);
// A "no" to cards that match: "Look: 3 + 4 = 7!" or "Look: 6 + 2 = 5 + 3 = 8!".
std::string missed_pair_text(const Board& board, int first, int second);
// The host's own pair: "3 + 4 = 7: my pair!"
std::string host_pair_text(const Board& board, int first, int second);
// Two cards of one kind: "Two numbers: no pair.", "Two sums: no pair.",
// "Two differences: no pair." or (a sum and a difference) "Two problems: no
// pair."
std::string same_kind_text(const Board& board, int first, int second);

// The facts a judgement of the two cards is about: the problems among them.
std::vector<std::string> facts_of(const Board& board, int first, int second);

}  // namespace zub::pairvo
