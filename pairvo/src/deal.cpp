// Dealing a board: the weak facts first, then pairs drawn at random, each
// pair's value different from every other pair's, then the cards shuffled.
#include <algorithm>
#include <cmath>
#include <set>

#include "zub/pairvo/cards.h"

namespace zub::pairvo {

namespace {

// Every problem the level deals.
std::vector<Problem> problems_of(const Level& level) {
  std::vector<Problem> all;
  for (const char op : {'+', '-'}) {
    for (int a = 0; a <= 20; ++a) {
      for (int b = 0; b <= 20; ++b) {
        const Problem p{a, op, b};
        if (level_deals(level, p)) all.push_back(p);
      }
    }
  }
  return all;
}

// A weak fact goes on any board whose numbers reach its own: it is a fact
// the child met before, asked again whatever the level's kind of problem.
bool weak_fact_fits(const Level& level, const Problem& p) {
  const int most = largest_number(level);
  return p.label().size() <= kLabelCells && p.a <= most && p.b <= most && p.value() <= most;
}

// The same problem, or the same two addends the other way round.
bool twins(const Problem& p, const Problem& q) {
  return p == q || (p.op == '+' && q.op == '+' && p.a == q.b && p.b == q.a);
}

class Dealer {
 public:
  Dealer(const Level& level, const Random& random) : level_(level), random_(random), problems_(problems_of(level)) {}

  // A problem-and-number pair or, on the "same totals" level, two problems
  // of the value; false when the value is taken or has no partner.
  bool add_pair(const Problem& p) {
    if (values_.contains(p.value())) return false;
    if (level_.same_totals) {
      std::vector<Problem> partners;
      for (const Problem& q : problems_) {
        if (q.value() == p.value() && !twins(p, q)) partners.push_back(q);
      }
      if (partners.empty()) return false;
      add_card(Card{true, p, 0, pairs_});
      add_card(Card{true, partners[draw_index(random_, partners.size())], 0, pairs_});
    } else {
      add_card(Card{true, p, 0, pairs_});
      add_card(Card{false, {}, p.value(), pairs_});
    }
    values_.insert(p.value());
    ++pairs_;
    return true;
  }

  // One pair drawn at random: on a level of sums and differences the kind
  // first, each as likely; then a problem of that kind whose value no pair
  // has yet.  False when no value is left.
  bool add_random_pair() {
    std::vector<Problem> open;
    for (const Problem& p : problems_) {
      if (!values_.contains(p.value()) && !dead_values_.contains(p.value())) open.push_back(p);
    }
    if (open.empty()) return false;
    if (level_.largest_sum > 0 && level_.largest_minuend > 0) {
      const char op = random_() < 0.5 ? '+' : '-';
      std::vector<Problem> of_kind;
      std::copy_if(open.begin(), open.end(), std::back_inserter(of_kind), [&](const Problem& p) { return p.op == op; });
      if (!of_kind.empty()) open = std::move(of_kind);
    }
    const Problem p = open[draw_index(random_, open.size())];
    if (!add_pair(p)) dead_values_.insert(p.value());
    return true;
  }

  int pairs() const { return pairs_; }

  std::vector<Card> shuffled() {
    for (std::size_t i = cards_.size(); i > 1; --i) std::swap(cards_[i - 1], cards_[draw_index(random_, i)]);
    return std::move(cards_);
  }

 private:
  void add_card(Card card) { cards_.push_back(card); }

  const Level& level_;
  const Random& random_;
  std::vector<Problem> problems_;
  std::vector<Card> cards_;
  std::set<int> values_;
  std::set<int> dead_values_;  // values without a second problem
  int pairs_ = 0;
};

}  // namespace

std::size_t draw_index(const Random& random, std::size_t count) {
  const auto i = static_cast<std::size_t>(std::floor(random() * static_cast<double>(count)));
  return std::min(i, count - 1);
}

Board deal(int level_number, std::span<const std::string> weak_facts, const Random& random) {
  const Level& level = kLevels[static_cast<std::size_t>(level_number)];
  Dealer dealer(level, random);
  const int weak = weak_pairs(level);
  for (const std::string& fact : weak_facts) {
    if (dealer.pairs() == weak) break;
    const std::optional<Problem> p = Problem::from_fact(fact);
    if (p && weak_fact_fits(level, *p)) dealer.add_pair(*p);
  }
  while (dealer.pairs() < level.cards / 2) {
    if (!dealer.add_random_pair()) break;
  }
  Board board;
  board.level = level_number;
  board.cards = dealer.shuffled();
  return board;
}

}  // namespace zub::pairvo
