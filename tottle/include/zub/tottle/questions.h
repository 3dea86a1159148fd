// Tottle's questions, without the screen: what each level asks, the fact
// that Zub remembers of a question, and every text the host says about it.
//
// A question is one bond (a part and the part that is missing), or one sum
// of two one-digit numbers that crosses ten, worked in two steps by making
// ten.  Every answer the child types is one digit.
#pragma once

#include <functional>
#include <optional>
#include <string>

namespace zub::tottle {

// The levels: 1 to kLevels, the last one mixed review of all the others.
inline constexpr int kLevels = 7;
inline constexpr int kMixedLevel = 7;
// Questions in a round (not counting those that come back), and how many of
// them may be not right at the first try in a round that moves the child up
// a level: 9 or 10 of 10 right.
inline constexpr int kRoundQuestions = 10;
inline constexpr int kMostMissesToMoveUp = 1;

enum class Kind {
  make_5,        // a + _ = 5     a from 0 to 5
  make_10,       // a + _ = 10    a from 1 to 10
  make_10_left,  // _ + a = 10    a from 1 to 10
  take_from_10,  // 10 - a = _    a from 1 to 10
  make_20,       // a + _ = 20    a from 11 to 19
  make_ten_sum,  // a + b         a >= b, both one digit, a + b from 11 to 18
};

// The random source of the draws: a number in [0, 1).
using Random = std::function<double()>;

struct Question {
  Kind kind = Kind::make_5;
  int a = 0;  // the part shown (the number taken away; the first addend)
  int b = 0;  // the second addend of a make-ten sum, else 0
  // The level whose screen asks it (1 to 6): the frames, the dots and how
  // long they are shown.
  int level = 1;

  // The whole the parts make: 5, 10 or 20; a + b for a sum.
  int whole() const;
  // The answer the child types: the missing part, or for a sum the part
  // that makes ten with a (step 1) and the rest of b (step 2).
  int answer(int step = 1) const;
  // How many answers the question takes: 2 for a sum, else 1.
  int steps() const;

  // The fact as Zub remembers it: "3+_=5", "_+4=10", "10-3=_", "13+_=20",
  // "8+5=_".
  std::string fact() const;

  // What the host says when he asks (the bubble): "Make 10!", "Make 10
  // first!", "Now split the 5.".
  std::string request(int step = 1) const;
  // The hint after a wrong first answer: "Count empty spaces!" when the
  // missing part is the empty cells of a frame, "Count the rest!" when the
  // dots taken away are marked and the rest is the answer.
  std::string hint(int step = 1) const;
  // The bond said with the answer after a second wrong one, in the order
  // of the numbers on the board: "7 and 3 make 10.", "3 and 7 make 10."
  // (10 - 3), "8 and 2 make 10." and "2 and 3 make 5." (the steps of 8 + 5).
  std::string bond(int step = 1) const;
  // The whole make-ten sum: "8 + 5 = 10 + 3 = 13".
  std::string make_ten_text() const;

  friend bool operator==(const Question&, const Question&) = default;
};

// Whether two questions ask the same fact (however they are shown).
bool same_fact(const Question& x, const Question& y);

// The level at which a fact of this kind is asked in a round of
// `round_level`: the highest level up to the round's that asks facts of the
// kind (mixed review asks them as the level they come from); nullopt when no
// level up to the round's asks them.
std::optional<int> level_for(Kind kind, int round_level);

// A question drawn for a round of `level` (1 to 7): on the mixed level each
// of the levels 1 to 6 is as likely.  Never the same fact as `previous`.
Question draw_question(int level, const Random& random, const std::optional<Question>& previous);

// The question of a remembered fact, asked in a round of `round_level`;
// nullopt for a text that is no fact of Tottle's, or a fact that no level up
// to the round's asks.
std::optional<Question> question_of_fact(const std::string& fact, int round_level);

}  // namespace zub::tottle
