/*
 * Runs rounds of the pairs game under test, with boards laid by hand and a child whose keys are
 * chosen from the state of the game. board_of() builds a board from labels, and play() sets it out
 * and takes it through one round. The step builders look at the live activity for cards that are
 * still face down, so a script does not depend on where the cards lie. card_text() reads a card
 * back from the pixels on the screen. seeded() supplies random numbers that can be repeated.
 */
#include "harness.h"

#include <map>
#include <memory>
#include <random>

#include "zub/platform/screen.h"
#include "zub/testing/golden_screen.h"

namespace zub::pairvo::testing {

LessonRun::LessonRun(std::vector<Step> steps, std::optional<std::string> out_dat, std::uint32_t start_seconds,
                     bool capture)
    : RunOf("mini", std::move(steps), std::move(out_dat), start_seconds, capture) {}

// NEW_BOARD deals a board of its own and resets the round's counters; the given board then
// replaces it, and everything sized by the number of cards is made again. SET_OUT_BOARD comes
// last, because it draws from that state.
void LessonRun::prepare(int level, Board board) {
  Services& rt = *services;
  Activity& a = *activity;
  activity::testing::open_lesson_screen(rt, a);
  a.child_name = "Ann";
  a.child_last_name = "Lee";
  a.PREPARE_SCREEN();
  rt.locate(3, 5);
  rt.print("Pairvo");
  a.DRAW_TITLE_FRAME();
  a.level = level;
  a.NEW_BOARD();
  // The board's own level is overwritten, so it cannot disagree with the activity's.
  board.level = level;
  a.board = std::move(board);
  a.faces.assign(a.board.cards.size(), Face::down);
  a.judged_wrong.assign(a.board.cards.size(), false);
  a.host_player = HostPlayer(a.board.cards.size());
  a.SET_OUT_BOARD();
}

// Plays a single round without RUN_LESSON, so the title, the choice of level and the question
// about going on are left out. An empty result means the round came to its end; a status means the
// program stopped on the way.
std::optional<int> LessonRun::play(int level, Board board) {
  try {
    prepare(level, std::move(board));
    activity->PLAY_ROUND();
    activity->END_ROUND();
  } catch (const platform::ProgramExit& e) {
    return e.status;
  }
  return std::nullopt;
}

// ---- Boards ----------------------------------------------------------------------------

Random seeded(unsigned seed) {
  // The engine is held by a shared pointer, so copies of the source go on with one sequence
  // instead of each repeating it from the start.
  auto engine = std::make_shared<std::mt19937>(seed);
  return [engine] { return std::uniform_real_distribution<double>(0.0, 1.0)(*engine); };
}

// Works from the text alone, as a check on the program's own arithmetic: "13-7" splits at index 2
// into 13 and 7 and gives 6.
int value_of(std::string_view label) {
  const std::size_t op = label.find_first_of("+-");
  if (op == std::string_view::npos) return std::stoi(std::string(label));
  const int a = std::stoi(std::string(label.substr(0, op)));
  const int b = std::stoi(std::string(label.substr(op + 1)));
  return label[op] == '+' ? a + b : a - b;
}

Board board_of(int level, const std::vector<std::string>& labels) {
  Board board;
  board.level = level;
  std::map<int, int> pair_of_value;
  for (const std::string& label : labels) {
    Card card;
    const std::size_t op = label.find_first_of("+-");
    card.is_problem = op != std::string::npos;
    if (card.is_problem) {
      card.problem = Problem{std::stoi(label.substr(0, op)), label[op], std::stoi(label.substr(op + 1))};
    } else {
      card.number = std::stoi(label);
    }
    const int value = value_of(label);
    // emplace() keeps an existing entry, so cards of equal value share a pair number. "3+4", "7"
    // and "2+1" have the values 7, 7 and 3 and get the pairs 0, 0 and 1.
    const auto [at, added] = pair_of_value.emplace(value, static_cast<int>(pair_of_value.size()));
    card.pair = at->second;
    board.cards.push_back(card);
  }
  return board;
}

// ---- The child's steps --------------------------------------------------------------------

namespace {

using activity::testing::chosen;

const Activity& pairvo(const activity::Kit& kit) { return static_cast<const Activity&>(kit); }

bool down(const Activity& a, int c) { return a.faces[static_cast<std::size_t>(c)] == Face::down; }

std::string letter(int c) { return std::string(1, Board::letter(c)); }

int cards(const Activity& a) { return static_cast<int>(a.board.cards.size()); }

// The letter of the first face-down card that `fits` the card turned first.
Step second_card(std::function<bool(const Activity&, int first, int c)> fits) {
  // Relies on first_card, which CHILD_TURN sets before it asks for the second card. The first card
  // is face up by then, so down() already rules it out.
  return chosen([fits](const activity::Kit& kit) -> std::string {
    const Activity& a = pairvo(kit);
    for (int c = 0; c < cards(a); ++c) {
      if (down(a, c) && fits(a, a.first_card, c)) return letter(c);
    }
    return "";
  });
}

}  // namespace

// One full turn in three keys: a card whose match is also down, that match, and the answer. c and
// m need no test for being different, as a card does not match itself.
std::vector<Step> find_pair(char answer) {
  return {chosen([](const activity::Kit& kit) -> std::string {
            const Activity& a = pairvo(kit);
            for (int c = 0; c < cards(a); ++c) {
              for (int m = 0; m < cards(a); ++m) {
                if (down(a, c) && down(a, m) && a.board.match(c, m)) return letter(c);
              }
            }
            return "";
          }),
          second_card([](const Activity& a, int first, int c) { return a.board.match(first, c); }),
          key(std::string(1, answer))};
}

// Here c != m is needed: a card does not match itself, so the test for a wrong pair alone would
// let it through.
std::vector<Step> wrong_pair(char answer) {
  return {chosen([](const activity::Kit& kit) -> std::string {
            const Activity& a = pairvo(kit);
            for (int c = 0; c < cards(a); ++c) {
              for (int m = 0; m < cards(a); ++m) {
                if (c != m && down(a, c) && down(a, m) && !a.board.match(c, m) && asks_question(a.board, c, m))
                  return letter(c);
              }
            }
            return "";
          }),
          second_card([](const Activity& a, int first, int c) {
            return c != first && !a.board.match(first, c) && asks_question(a.board, first, c);
          }),
          key(std::string(1, answer))};
}

// Two steps and no answer, since two cards of a kind raise no question and an extra key would be
// left over.
std::vector<Step> same_kind_pair() {
  return {chosen([](const activity::Kit& kit) -> std::string {
            const Activity& a = pairvo(kit);
            for (int c = 0; c < cards(a); ++c) {
              for (int m = 0; m < cards(a); ++m) {
                if (c != m && down(a, c) && down(a, m) && !asks_question(a.board, c, m)) return letter(c);
              }
            }
            return "";
          }),
          second_card([](const Activity& a, int first, int c) { return c != first && !asks_question(a.board, first, c); })};
}

// Six turns make 18 steps. Each turn looks for its pair anew, so pairs the host has taken in
// between are passed over.
std::vector<Step> clear_board(int turns) {
  std::vector<Step> steps;
  for (int t = 0; t < turns; ++t) steps = std::move(steps) + find_pair('Y');
  return steps;
}

std::vector<Step> operator+(std::vector<Step> a, const std::vector<Step>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

// ---- Reading the screen ----------------------------------------------------------------------

std::string card_text(std::span<const std::uint8_t> memory, const Activity::Place& place, bool found) {
  // A found card is drawn inverted, black on brown, so ink and paper change places.
  const int ink = found ? 0 : 3;
  const int paper = found ? 3 : 0;
  const int y = 8 * (place.row - 1);
  const auto glyph_at = [&](int x, int code) {
    const auto glyph = platform::font_glyph(static_cast<std::uint8_t>(code));
    for (int dy = 0; dy < 8; ++dy) {
      for (int dx = 0; dx < 8; ++dx) {
        // The highest bit of a glyph row is its leftmost pixel.
        const bool on = (glyph[static_cast<std::size_t>(dy)] >> (7 - dx)) & 1;
        if (platform::cga_pixel(memory, x + dx, y + dy) != (on ? ink : paper)) return false;
      }
    }
    return true;
  };
  std::string text;
  // Moves one pixel at a time until a glyph fits, because print_centred() may set text off the
  // 8-pixel grid, then jumps a whole glyph. The codes start at 33, as a space would fit any empty
  // patch.
  for (int x = place.x1 + 1; x + 7 < place.x2;) {
    int found_code = 0;
    for (int code = 33; code < 127 && found_code == 0; ++code) {
      if (glyph_at(x, code)) found_code = code;
    }
    if (found_code == 0) {
      ++x;
      continue;
    }
    text.push_back(static_cast<char>(found_code));
    x += 8;
  }
  return text;
}

::testing::AssertionResult matches_golden(const Screen& screen, const std::string& name) {
  return test_support::matches_golden(screen, ZUB_PAIRVO_GOLDEN_DIR, name);
}

}  // namespace zub::pairvo::testing
