// Problems, cards and boards, and what the host says about two cards.
#include <algorithm>
#include <cctype>
#include <charconv>

#include "zub/pairvo/cards.h"

namespace zub::pairvo {

// Converts problems to and from text, tests which problems a level deals, and words what the host
// says about two cards. Cards are passed as indexes into the board's cards, in the order picked,
// and nothing here changes the board. The texts rely on asks_question: where it is true, the pair
// is either two problems on a "same totals" level or one problem and one number, and
// same_kind_text covers the rest.
int largest_number(const Level& level) { return std::max(level.largest_sum, level.largest_minuend); }

std::string Problem::label() const { return std::to_string(a) + op + std::to_string(b); }

std::string Problem::spoken() const { return std::to_string(a) + ' ' + op + ' ' + std::to_string(b); }

std::string Problem::fact() const { return label() + "=_"; }

// Undoes fact(): "3+4=_" loses its last two characters, the sign is found at index 1, and 3 and 4
// are read from either side of it.
std::optional<Problem> Problem::from_fact(std::string_view fact) {
  if (!fact.ends_with("=_")) return std::nullopt;
  fact.remove_suffix(2);
  const std::size_t at = fact.find_first_of("+-");
  if (at == std::string_view::npos || at == 0 || at + 1 == fact.size()) return std::nullopt;
  // Plain decimal numbers of at most two digits.
  const auto number = [](std::string_view text) -> std::optional<int> {
    // Two digits at most keep n under 100, so from_chars cannot overflow and its result needs no
    // check. Empty text would pass here, but the test on the sign's position has already refused
    // it.
    if (text.size() > 2 || !std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; }))
      return std::nullopt;
    int n = 0;
    std::from_chars(text.data(), text.data() + text.size(), n);
    return n;
  };
  const std::optional<int> a = number(fact.substr(0, at));
  const std::optional<int> b = number(fact.substr(at + 1));
  if (!a || !b) return std::nullopt;
  Problem p{*a, fact[at], *b};
  if (p.value() < 0) return std::nullopt;
  return p;
}

bool level_deals(const Level& level, const Problem& p) {
  // Four cells take "11+9" but not "10+10", so a total within the level's limit can still be
  // refused.
  if (p.label().size() > kLabelCells) return false;
  if (p.op == '+') {
    // A nought is dealt only where the total needs it (0 + 0, 1 + 0): other
    // totals have sums without one to practise.
    const bool nought = p.a == 0 || p.b == 0;
    // With a smallest addend of 0, 1+0 passes but 2+0 does not, as its total is 2.
    return level.largest_sum > 0 && p.a >= level.smallest_addend && p.b >= level.smallest_addend &&
           (!nought || p.a + p.b < 2) && p.a + p.b <= level.largest_sum;
  }
  // The smallest addend plays no part here; 3-3 is dealt, with the value 0, but 3-0 is not.
  return level.largest_minuend > 0 && p.b >= 1 && p.b <= p.a && p.a <= level.largest_minuend;
}

std::optional<int> Board::card_of(std::string_view key) const {
  if (key.size() != 1) return std::nullopt;
  // toupper is undefined for a negative char, hence the cast. On a 12-card board "l" gives 11, the
  // last card, and "m" gives 12, which is refused.
  const int c = std::toupper(static_cast<unsigned char>(key[0])) - 'A';
  if (c < 0 || c >= static_cast<int>(cards.size())) return std::nullopt;
  return c;
}

bool Board::match(int first, int second) const {
  // A card shares its pair number with itself, so the same index twice must be ruled out first.
  return first != second && cards[static_cast<std::size_t>(first)].pair == cards[static_cast<std::size_t>(second)].pair;
}

// Whole-number division rounds down: 12 cards give 6 / 4 = 1, 16 cards give 8 / 4 = 2.
int weak_pairs(const Level& level) { return level.cards / 2 / 4; }

// ---- Words ------------------------------------------------------------------------

namespace {

const Card& card(const Board& board, int c) { return board.cards[static_cast<std::size_t>(c)]; }

bool same_totals(const Board& board) { return kLevels[static_cast<std::size_t>(board.level)].same_totals; }

// The problem and the number of a problem-and-number pick.
std::pair<const Card&, const Card&> problem_and_number(const Board& board, int first, int second) {
  // Exactly one of the two must be a problem; with two numbers the second would pass for one. The
  // references point into the board's cards and last only as long as those do.
  if (card(board, first).is_problem) return {card(board, first), card(board, second)};
  return {card(board, second), card(board, first)};
}

}  // namespace

bool asks_question(const Board& board, int first, int second) {
  // The level is tested first because two problems are of one kind and would otherwise never be
  // asked about.
  return same_totals(board) || card(board, first).is_problem != card(board, second).is_problem;
}

std::string question_text(const Board& board, int first, int second) {
  if (same_totals(board)) return "Is " + card(board, first).spoken() + " = " + card(board, second).spoken() + "? (Y/N)";
  const auto [problem, number] = problem_and_number(board, first, second);
  return "Is " + problem.spoken() + " = " + number.spoken() + "? (Y/N)";
}

std::string not_a_pair_text(const Board& board, int first, int second) {
  const Card& a = card(board, first);
  const Card& b = card(board, second);
  if (same_totals(board)) {
    return a.spoken() + " = " + std::to_string(a.value()) + ", " + b.spoken() + " = " + std::to_string(b.value()) + ".";
  }
  const auto [problem, number] = problem_and_number(board, first, second);
  return problem.spoken() + " = " + std::to_string(problem.value()) + ", not " + number.spoken() + ".";
}

std::string missed_pair_text(const Board& board, int first, int second) {
  const Card& a = card(board, first);
  const Card& b = card(board, second);
  if (same_totals(board)) {
    // The cards match here, so the first card's value stands for both.
    return "Look: " + a.spoken() + " = " + b.spoken() + " = " + std::to_string(a.value()) + "!";
  }
  const auto [problem, number] = problem_and_number(board, first, second);
  return "Look: " + problem.spoken() + " = " + number.spoken() + "!";
}

std::string host_pair_text(const Board& board, int first, int second) {
  const auto [problem, number] = problem_and_number(board, first, second);
  return problem.spoken() + " = " + number.spoken() + ": my pair!";
}

std::string same_kind_text(const Board& board, int first, int second) {
  const Card& a = card(board, first);
  const Card& b = card(board, second);
  // Looking at one card is enough, since both are of the same kind when no question is asked.
  if (!a.is_problem) return "Two numbers: no pair.";
  if (a.problem.op != b.problem.op) return "Two problems: no pair.";
  return a.problem.op == '+' ? "Two sums: no pair." : "Two differences: no pair.";
}

std::vector<std::string> facts_of(const Board& board, int first, int second) {
  std::vector<std::string> facts;
  // Keeps the order picked: two problems give two facts, a problem and a number one, two numbers
  // none.
  for (const int c : {first, second}) {
    if (card(board, c).is_problem) facts.push_back(card(board, c).problem.fact());
  }
  return facts;
}

}  // namespace zub::pairvo
