// Boards dealt over many seeds, checked against values computed from the
// labels themselves: one match for every card, no value twice, labels that
// fit, the level's problems, the weak facts first; and every sentence the
// host says about two cards checked as arithmetic.
#include <gtest/gtest.h>

#include <regex>
#include <set>
#include <sstream>

#include "harness.h"

namespace zub::pairvo {
namespace {

using testing::seeded;
using testing::value_of;

// The sign alone tells the two kinds apart: "3+4" is a problem, "7" a number. This reads the label
// and not is_problem, so the flag itself can be checked against it.
bool is_problem_label(const std::string& label) { return label.find_first_of("+-") != std::string::npos; }

// The matches of card i, found from the labels alone.
std::vector<int> matches_by_label(const Board& board, int i) {
  // kLevels is indexed by the level number itself, counted from 1, with no offset.
  const bool same_totals = kLevels[static_cast<std::size_t>(board.level)].same_totals;
  const std::string a = board.cards[static_cast<std::size_t>(i)].label();
  std::vector<int> found;
  for (int j = 0; j < static_cast<int>(board.cards.size()); ++j) {
    const std::string b = board.cards[static_cast<std::size_t>(j)].label();
    if (j == i || value_of(a) != value_of(b)) continue;
    // With same totals both cards must be problems, as "3+4" and "2+5". On the other levels
    // exactly one must be, as "3+4" and "7"; the != between the two tests rejects two of a kind.
    if (same_totals ? (is_problem_label(a) && is_problem_label(b)) : is_problem_label(a) != is_problem_label(b))
      found.push_back(j);
  }
  return found;
}

// Each level is dealt once for every seed, so a rule that only rare boards break has many chances
// to show.
constexpr int kSeeds = 400;

TEST(Boards, EveryCardHasExactlyOneMatchAndNoValueComesTwice) {
  for (int level = 1; level <= kLevelCount; ++level) {
    const Level& rules = kLevels[static_cast<std::size_t>(level)];
    for (unsigned seed = 0; seed < kSeeds; ++seed) {
      SCOPED_TRACE("level " + std::to_string(level) + " seed " + std::to_string(seed));
      // Each board gets a fresh source, so a failure can be repeated from the level and seed in
      // the trace alone.
      const Board board = deal(level, {}, seeded(seed));
      ASSERT_EQ(static_cast<int>(board.cards.size()), rules.cards);
      std::set<std::string> labels;
      std::set<int> problem_values;
      int problems = 0;
      for (int i = 0; i < rules.cards; ++i) {
        const Card& card = board.cards[static_cast<std::size_t>(i)];
        const std::string label = card.label();
        // insert() reports false in `second` when the label is already in the set, which makes it
        // the test for duplicates.
        EXPECT_TRUE(labels.insert(label).second) << "a label twice: " << label;
        // Four cells hold it, and its pixels lie inside the card's box.
        EXPECT_LE(label.size(), kLabelCells) << label;
        // The box from place_of() is 8 * kCardCells - 4 pixels wide, from left + 2 to left + 8 *
        // kCardCells - 3. One pixel of frame on either side leaves the 6 taken off here.
        EXPECT_LE(8 * static_cast<int>(label.size()), 8 * kCardCells - 6) << label;
        EXPECT_EQ(card.is_problem, is_problem_label(label));
        const std::vector<int> m = matches_by_label(board, i);
        // An ASSERT, because m[0] is read next and an empty list would have no such element.
        ASSERT_EQ(m.size(), 1u) << label;
        EXPECT_TRUE(board.match(i, m[0]));
        // Compares match() with the labels for every card, the card itself included: as j == i is
        // never m[0], a card must not match itself.
        for (int j = 0; j < rules.cards; ++j) EXPECT_EQ(board.match(i, j), j == m[0]) << label;
        if (card.is_problem) {
          ++problems;
          EXPECT_TRUE(level_deals(rules, card.problem)) << label;
          // Left out with same totals, where the two problems of a pair share their value by
          // design and the second insertion would fail.
          if (!rules.same_totals) {
            EXPECT_TRUE(problem_values.insert(value_of(label)).second) << label;
          }
        }
      }
      // Twelve cards hold six problems and six numbers on an ordinary level, but twelve problems
      // with same totals.
      EXPECT_EQ(problems, rules.same_totals ? rules.cards : rules.cards / 2);
    }
  }
}

// Two numbers above nought add up to at least 2, as 1+1 does, so only the totals 0 and 1 need a
// nought among the sums. The set of numbers must be complete: a missing total or one above 5 fails
// the comparison.
TEST(Boards, TheFirstLevelHasEveryTotalFromNoughtToFiveAndANoughtOnlyWhereNeeded) {
  for (unsigned seed = 0; seed < 50; ++seed) {
    const Board board = deal(1, {}, seeded(seed));
    std::set<int> numbers;
    for (const Card& card : board.cards) {
      if (!card.is_problem) numbers.insert(card.number);
      if (card.is_problem && (card.problem.a == 0 || card.problem.b == 0)) {
        EXPECT_LT(card.problem.value(), 2) << card.label();
      }
    }
    EXPECT_EQ(numbers, (std::set<int>{0, 1, 2, 3, 4, 5}));
  }
}

TEST(Boards, TheSameSeedDealsTheSameBoardAndOtherSeedsOthers) {
  const auto labels = [](const Board& b) {
    std::vector<std::string> all;
    for (const Card& c : b.cards) all.push_back(c.label());
    return all;
  };
  std::set<std::vector<std::string>> boards;
  for (unsigned seed = 0; seed < 20; ++seed) {
    // Each call to seeded() starts a new source. A single source shared by both deals would have
    // moved on after the first and would prove nothing about repeating.
    EXPECT_EQ(labels(deal(6, {}, seeded(seed))), labels(deal(6, {}, seeded(seed))));
    boards.insert(labels(deal(6, {}, seeded(seed))));
  }
  // Boards are compared as ordered lists of labels, so the same cards in another order count as
  // another board. Any repeat among the 20 seeds would leave the set smaller.
  EXPECT_EQ(boards.size(), 20u);
}

// Each case gives a level, the weak facts in order of need, and those of them that must reach the
// board whatever the seed. The list order matters: a fact that fits may still be left out because
// earlier ones have taken the room or the value.
TEST(Boards, WeakFactsComeFirstOneInFourThatFitTheLevel) {
  struct Case {
    int level;
    std::vector<std::string> weak;
    std::set<std::string> dealt;  // the weak facts' problems on the board
  };
  const Case cases[] = {
      // Six pairs: one weak fact.  13+7 reaches past 10; the second fitting
      // one waits for the next board.
      {2, {"13+7=_", "3+4=_", "2+5=_"}, {"3+4"}},
      // Eight pairs: two.  2+5 has the value of 3+4; a difference comes on a
      // board of sums when its numbers fit.
      {4, {"3+4=_", "2+5=_", "9-3=_", "8+8=_"}, {"3+4", "9-3"}},
      {1, {"3+4=_", "2+2=_"}, {"2+2"}},
      {7, {"6+2=_"}, {"6+2"}},
      // Texts that are no fact of Pairvo's.
      {3, {"7+_=10", "3*4=_", "+4=_", "3+=_", "123+1=_", "2-5=_", "abc", "3+4"}, {}},
  };
  for (const Case& c : cases) {
    for (unsigned seed = 0; seed < 30; ++seed) {
      const Board board = deal(c.level, c.weak, seeded(seed));
      std::set<std::string> on_board;
      for (const Card& card : board.cards) on_board.insert(card.label());
      for (const std::string& fact : c.weak) {
        // Cuts the fact down to the label a card shows: "3+4=_" becomes "3+4". A text without an
        // equals sign stays whole, since substr() then runs to the end.
        const std::string problem = fact.substr(0, fact.find('='));
        // Only presence is checked. A weak fact outside `dealt` is not tested for absence, as the
        // rest of the board may hold the same problem by chance.
        if (c.dealt.contains(problem)) {
          EXPECT_TRUE(on_board.contains(problem)) << "level " << c.level << ": " << problem;
        }
      }
      EXPECT_EQ(static_cast<int>(board.cards.size()), kLevels[static_cast<std::size_t>(c.level)].cards);
      if (c.level == 7) {
        // Its partner has its value and is not the same two numbers turned
        // round.
        EXPECT_FALSE(on_board.contains("2+6"));
        // Finds the index of the "6+2" card and counts its partners by value. One partner,
        // together with the check above, means another problem worth 8, such as 5+3, and not 2+6.
        EXPECT_EQ(matches_by_label(board, static_cast<int>(std::find_if(board.cards.begin(), board.cards.end(),
                                                                         [](const Card& k) { return k.label() == "6+2"; }) -
                                                            board.cards.begin()))
                      .size(),
                  1u);
      }
    }
  }
}

// The fact is the label with "=_" after it, and reading it back must give an equal problem. 9-9
// shows that a difference of nought is accepted, while 1-2 in the list below, which falls under
// nought, is refused.
TEST(Facts, AProblemIsKeptAsItsFactAndReadBack) {
  const Problem p{13, '+', 7};
  EXPECT_EQ(p.label(), "13+7");
  EXPECT_EQ(p.spoken(), "13 + 7");
  EXPECT_EQ(p.fact(), "13+7=_");
  EXPECT_EQ(Problem::from_fact("13+7=_"), p);
  EXPECT_EQ(Problem::from_fact("9-9=_"), (Problem{9, '-', 9}));
  for (const char* other : {"7+_=10", "13+7", "13+7=20", "1-2=_", "+7=_", "7-=_", "100+1=_", "a+b=_", "3*4=_", ""}) {
    EXPECT_FALSE(Problem::from_fact(other)) << other;
  }
}

// Walks the whole alphabet: with 12 cards A to L give 0 to 11, and M to Z must give nothing, in
// capitals and small letters alike.
TEST(Letters, EachLetterNamesItsCardInEitherCase) {
  for (const int level : {2, 3}) {
    const Board board = deal(level, {}, seeded(1));
    const int n = static_cast<int>(board.cards.size());
    for (int c = 0; c < 26; ++c) {
      const std::string upper(1, static_cast<char>('A' + c));
      const std::string lower(1, static_cast<char>('a' + c));
      if (c < n) {
        EXPECT_EQ(board.card_of(upper), c);
        EXPECT_EQ(board.card_of(lower), c);
        EXPECT_EQ(Board::letter(c), 'A' + c);
      } else {
        EXPECT_FALSE(board.card_of(upper)) << upper;
        EXPECT_FALSE(board.card_of(lower)) << lower;
      }
    }
    // "@" and "[" stand directly before A and after Z in ASCII, "`" and "{" around a to z, so a
    // range check wrong by one shows up here. "AB" must not be taken for its first letter.
    for (const char* other : {"1", " ", "\r", "\x1b", "@", "[", "`", "{", "", "AB"}) {
      EXPECT_FALSE(board.card_of(other)) << other;
    }
    // An extended key: code 0, then the scan code (here that of Up).
    EXPECT_FALSE(board.card_of(std::string("\0H", 2)));
  }
}

// ---- The host's words -------------------------------------------------------------------

// "3 + 4" or "7", evaluated from the words.
int evaluate(const std::string& spoken) {
  // Reads parts divided by spaces, so the signs in the host's sentences must stand free: "3 + 4"
  // gives 7, and a lone "7" comes back at the missing sign. Anything after the second number fails
  // the test.
  std::istringstream in(spoken);
  int a = 0;
  in >> a;
  std::string op;
  if (!(in >> op)) return a;
  int b = 0;
  in >> b;
  EXPECT_TRUE(op == "+" || op == "-") << spoken;
  std::string rest;
  EXPECT_FALSE(in >> rest) << spoken;
  return op == "+" ? a + b : a - b;
}

// The longest sentence the bubble holds.
constexpr std::size_t kBubbleCharacters = 26;

TEST(Texts, EverySentenceAboutTwoCardsIsTrueAndFitsTheBubble) {
  // The patterns take the sentences apart, so the tests below can work out each side for
  // themselves instead of comparing with a fixed text. A full match is required, which also pins
  // down the punctuation.
  const std::regex question(R"(Is (.+) = (.+)\? \(Y/N\))");
  const std::regex not_a_pair(R"((.+) = (\d+), not (\d+)\.)");
  const std::regex not_a_pair_of_problems(R"((.+) = (\d+), (.+) = (\d+)\.)");
  const std::regex missed(R"(Look: (.+) = (.+)!)");
  const std::regex missed_of_problems(R"(Look: (.+) = (.+) = (\d+)!)");
  const std::regex host_pair(R"((.+) = (\d+): my pair!)");
  std::smatch m;
  for (int level = 1; level <= kLevelCount; ++level) {
    const bool same_totals = kLevels[static_cast<std::size_t>(level)].same_totals;
    for (unsigned seed = 0; seed < 60; ++seed) {
      const Board board = deal(level, {}, seeded(seed));
      const int n = static_cast<int>(board.cards.size());
      for (int i = 0; i < n; ++i) {
        for (int j = 0; j < n; ++j) {
          // Both orders of two cards are tried, since the wording may depend on which was picked
          // first.
          if (i == j) continue;
          const std::string a = board.cards[static_cast<std::size_t>(i)].label();
          const std::string b = board.cards[static_cast<std::size_t>(j)].label();
          const bool pair = board.match(i, j);
          SCOPED_TRACE(a + " and " + b);
          // Cards that raise no question must be of one kind and never a pair; otherwise
          // CHILD_TURN would turn a pair back without asking.
          if (!asks_question(board, i, j)) {
            EXPECT_FALSE(pair);
            EXPECT_EQ(is_problem_label(a), is_problem_label(b));
            const std::string said = same_kind_text(board, i, j);
            if (!is_problem_label(a)) {
              EXPECT_EQ(said, "Two numbers: no pair.");
            } else if (a.find('+') != std::string::npos && b.find('+') != std::string::npos) {
              EXPECT_EQ(said, "Two sums: no pair.");
            } else if (a.find('-') != std::string::npos && b.find('-') != std::string::npos) {
              EXPECT_EQ(said, "Two differences: no pair.");
            } else {
              // What is left is one sum and one difference, which share only the name of problems.
              EXPECT_EQ(said, "Two problems: no pair.");
            }
            continue;
          }
          // The question: its two sides are equal exactly when the cards pair.
          const std::string asked = question_text(board, i, j);
          EXPECT_LE(asked.size(), kBubbleCharacters) << asked;
          ASSERT_TRUE(std::regex_match(asked, m, question)) << asked;
          // "Is 3 + 4 = 8? (Y/N)" gives 7 against 8, so match() must say no. The == between the
          // two results fails the test if the arithmetic and the board disagree either way.
          EXPECT_EQ(evaluate(m[1]) == evaluate(m[2]), pair) << asked;
          // The problem comes first, or the card picked first.
          EXPECT_TRUE(same_totals ? m[1].str().find(a[0]) == 0 : m[1].str().find_first_of("+-") != std::string::npos);
          if (pair) {
            const std::string said = missed_pair_text(board, i, j);
            EXPECT_LE(said.size(), kBubbleCharacters) << said;
            if (same_totals) {
              ASSERT_TRUE(std::regex_match(said, m, missed_of_problems)) << said;
              // For "Look: 3 + 4 = 2 + 5 = 7!" the groups are the two problems and then the total,
              // and each problem must come to that total.
              EXPECT_EQ(evaluate(m[1]), std::stoi(m[3])) << said;
              EXPECT_EQ(evaluate(m[2]), std::stoi(m[3])) << said;
            } else {
              ASSERT_TRUE(std::regex_match(said, m, missed)) << said;
              EXPECT_EQ(evaluate(m[1]), evaluate(m[2])) << said;
              const std::string mine = host_pair_text(board, i, j);
              EXPECT_LE(mine.size(), kBubbleCharacters) << mine;
              ASSERT_TRUE(std::regex_match(mine, m, host_pair)) << mine;
              EXPECT_EQ(evaluate(m[1]), std::stoi(m[2])) << mine;
            }
          } else {
            const std::string said = not_a_pair_text(board, i, j);
            EXPECT_LE(said.size(), kBubbleCharacters) << said;
            if (same_totals) {
              ASSERT_TRUE(std::regex_match(said, m, not_a_pair_of_problems)) << said;
              // Two problems are each worked out, as in "6 + 2 = 8, 3 + 4 = 7.": both results must
              // be true, and they must differ, or the cards would have been a pair.
              EXPECT_EQ(evaluate(m[1]), std::stoi(m[2])) << said;
              EXPECT_EQ(evaluate(m[3]), std::stoi(m[4])) << said;
              EXPECT_NE(std::stoi(m[2]), std::stoi(m[4])) << said;
            } else {
              ASSERT_TRUE(std::regex_match(said, m, not_a_pair)) << said;
              // In "3 + 4 = 7, not 8." the first number must be the true result and the second
              // must differ from it.
              EXPECT_EQ(evaluate(m[1]), std::stoi(m[2])) << said;
              EXPECT_NE(std::stoi(m[2]), std::stoi(m[3])) << said;
              // The number named is the number card's.
              EXPECT_EQ(m[3].str(), is_problem_label(a) ? b : a) << said;
            }
          }
        }
      }
    }
  }
}

}  // namespace
}  // namespace zub::pairvo
