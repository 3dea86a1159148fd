// Whole runs of the program, as a child plays them: the title and level
// screens, boards cleared with every kind of judgement, the results in
// in.dat, what Zub remembers, the level up, the game against the host, and
// the golden screens.
#include <gtest/gtest.h>

#include <algorithm>
#include <regex>
#include <set>

#include "harness.h"

namespace zub::pairvo {
namespace {

using testing::clear_board;
using testing::find_pair;
using testing::LessonRun;
using testing::plan;
using testing::same_kind_pair;
using testing::wrong_pair;
using testing::operator+;

const std::vector<testing::Step> kEsc = plan("\x1b");

std::vector<std::string> messages_after(const LessonRun& run, const std::string& first) {
  std::vector<std::string> said = run.message_texts();
  const auto at = std::find(said.begin(), said.end(), first);
  return at == said.end() ? std::vector<std::string>{} : std::vector<std::string>(at, said.end());
}

TEST(Start, TitleGreetingAndTheLevelScreen) {
  LessonRun run(plan("3 "));
  EXPECT_EQ(run.run_program(), 3);  // the plan ends at the first card
  const auto& at_level = run.child->key_screens.at(0);
  EXPECT_EQ(activity::testing::read_text_row(at_level, 3).substr(4, 6), "Pairvo");
  EXPECT_EQ(activity::testing::read_text_row(at_level, 8), " OK, Ann, let's get started!");
  EXPECT_EQ(activity::testing::read_text_row(at_level, 15), " Level 1: sums within 5!");
  EXPECT_EQ(activity::testing::read_text_row(at_level, 17), " Type 1 to 8 for another level,");
  EXPECT_EQ(activity::testing::read_text_row(at_level, 18), " SPACE or Enter to start.");
  EXPECT_EQ(activity::testing::read_text_row(run.child->key_screens.at(1), 15), " Level 3: sums to 10, 16 cards!");
  // The board of the level chosen, under the title with its level.
  EXPECT_EQ(run.a().level, 3);
  EXPECT_EQ(run.a().board.cards.size(), 16u);
  const std::string title = activity::testing::read_text_row(run.child->messages.back().screen, 3);
  EXPECT_EQ(title.substr(4, 6), "Pairvo");
  EXPECT_EQ(title.substr(kLevelColumn - 1, 7), "Level 3");
  EXPECT_EQ(run.message_texts().back(), "Pick a card: A to P.");
}

// The fact of an explanation: "3 + 4 = 7, not 8." or "Look: 3 + 4 = 7!".
std::optional<std::string> fact_explained(const std::string& said) {
  static const std::regex explained(R"((?:Look: )?(\d+) ([+-]) (\d+) = .*)");
  std::smatch m;
  if (!std::regex_match(said, m, explained)) return std::nullopt;
  return m[1].str() + m[2].str() + m[3].str() + "=_";
}

TEST(Round, EveryKindOfJudgementThenTheBoardClearedAndTheResultsInInDat) {
  LessonRun run(plan("2 ") + wrong_pair('Y') + wrong_pair('N') + find_pair('N') + same_kind_pair() + clear_board() + kEsc,
                std::string(activity::testing::kAnnLee), 9 * 3600, true);
  EXPECT_EQ(run.run_program(), 0) << run.errors.str();
  EXPECT_EQ(run.child->steps_left(), 0u);
  // Judgements: Y to no pair (wrong), N to no pair (right), N to a pair
  // (wrong, found all the same), then Y to the five pairs left.
  EXPECT_EQ(zub::activity::testing::read_in_dat(run.dir.read("in.dat")).results, " 6 \r\n 8 \r\n");
  const Activity& a = run.a();
  EXPECT_EQ(a.level, 2) << "6 of 8 is not enough to move up";
  EXPECT_EQ(a.lesson_text, "Level 2: sums to 10");
  const std::vector<std::string> end = messages_after(run, "All pairs found!");
  ASSERT_GE(end.size(), 2u);
  EXPECT_EQ(end[1], "Right: 6 out of 8.");

  // The facts judged wrong are the ones explained, and go to the store;
  // the pairs found with Y count as right at the first time unless their
  // problem was judged wrong before.
  std::set<std::string> explained;
  for (const std::string& said : run.message_texts()) {
    if (const auto fact = fact_explained(said)) explained.insert(*fact);
  }
  std::set<std::string> missed;
  for (const auto& m : a.progress.missed) missed.insert(m.fact);
  EXPECT_EQ(missed, explained);
  ASSERT_FALSE(missed.empty());
  EXPECT_EQ(a.first_try_count, missed.size() == 2 ? 4 : 5);
  const std::string store = run.dir.read("progress.txt");
  EXPECT_NE(store.find("[Ann Lee]\nPairvo level: 2\nPairvo first-try rights: " + std::to_string(a.first_try_count) +
                       "\nPairvo missed: "),
            std::string::npos)
      << store;

  // Space and Esc were typed at the banner, and the program cleared the
  // screen before it ended.
  EXPECT_TRUE(activity::testing::banner_shown(run.child->key_screens.back()));
  const std::vector<std::uint8_t> last = run.exit_picture();
  ASSERT_FALSE(last.empty());
  EXPECT_TRUE(std::all_of(last.begin(), last.end(), [](auto b) { return b == 0; }));
}

TEST(Round, AllRightMovesUpALevelAndTheNextBoardIsOfIt) {
  LessonRun run(plan("2 ") + clear_board(6) + plan(" ") + clear_board(8) + kEsc);
  EXPECT_EQ(run.run_program(), 0) << run.errors.str();
  EXPECT_EQ(zub::activity::testing::read_in_dat(run.dir.read("in.dat")).results, " 14 \r\n 14 \r\n");
  const std::vector<std::string> said = run.message_texts();
  EXPECT_NE(std::find(said.begin(), said.end(), "Well done! Up to level 3."), said.end());
  EXPECT_NE(std::find(said.begin(), said.end(), "Pick a card: A to P."), said.end()) << "sixteen cards on level 3";
  EXPECT_NE(std::find(said.begin(), said.end(), "Well done! Up to level 4."), said.end());
  EXPECT_NE(run.dir.read("progress.txt").find("Pairvo level: 4\n"), std::string::npos);
}

TEST(Round, NinetyPercentOfTheJudgementsRightMoveUpToTheLastLevel) {
  struct Case {
    int level, right, made, after;
  };
  const Case cases[] = {{2, 9, 10, 3}, {2, 8, 9, 2}, {2, 0, 0, 2}, {7, 6, 6, 8}, {8, 8, 8, 8}};
  for (const Case& c : cases) {
    // A child still there (a wait), who typed the round's last key.
    LessonRun run(plan("."));
    run.prepare(c.level, deal(c.level, {}, [] { return 0.5; }));
    run.a().key = " ";
    run.a().round_right = c.right;
    run.a().round_judgements = c.made;
    run.a().END_ROUND();
    EXPECT_EQ(run.a().level, c.after) << c.right << " of " << c.made;
    EXPECT_NE(run.dir.read("progress.txt").find("Pairvo level: " + std::to_string(c.after) + "\n"), std::string::npos);
  }
}

TEST(Progress, TheLevelIsRememberedAndAWeakFactIsDealtAgainUntilRight) {
  LessonRun run(plan(" ") + clear_board(6) + kEsc);
  run.dir.write("progress.txt", "[Ann Lee]\nPairvo level: 2\nPairvo missed: 3+4=_, 8-1=_\n");
  EXPECT_EQ(run.run_program(), 0) << run.errors.str();
  EXPECT_EQ(activity::testing::read_text_row(run.child->key_screens.at(0), 15), " Level 2: sums to 10!");
  // One weak fact on six pairs: the oldest; the other has its value.
  std::set<std::string> labels;
  for (const Card& card : run.a().board.cards) labels.insert(card.label());
  EXPECT_TRUE(labels.contains("3+4"));
  EXPECT_FALSE(labels.contains("8-1"));
  const std::string store = run.dir.read("progress.txt");
  EXPECT_NE(store.find("Pairvo missed: 3+4=_ (right once), 8-1=_\n"), std::string::npos) << store;
  EXPECT_NE(store.find("Pairvo level: 3\n"), std::string::npos) << "six of six right" << store;
}

TEST(AgainstTheHost, TurnsAlternateAndTheRoundEndsWithFriendlyWords) {
  const auto game = [](std::uint32_t start) {
    auto run = std::make_unique<LessonRun>(plan("8 ") + clear_board() + kEsc, std::string(activity::testing::kAnnLee),
                                           start);
    EXPECT_EQ(run->run_program(), 0) << run->errors.str();
    return run;
  };
  const auto run = game(9 * 3600);
  const Activity& a = run->a();
  EXPECT_EQ(a.child_pairs + a.host_pairs, 8);
  // The child answered Y to pairs only: every judgement right.
  EXPECT_EQ(zub::activity::testing::read_in_dat(run->dir.read("in.dat")).results, " " + std::to_string(a.child_pairs) + " \r\n " + std::to_string(a.child_pairs) + " \r\n");
  // Turns: the child's, the host's, the child's, ...
  std::vector<std::string> turns;
  for (const std::string& said : run->message_texts()) {
    if (said == "Your turn! A to P." || said == "My turn!") turns.push_back(said);
  }
  ASSERT_GE(turns.size(), 4u);
  for (std::size_t i = 0; i < turns.size(); ++i) EXPECT_EQ(turns[i], i % 2 == 0 ? "Your turn! A to P." : "My turn!");
  const std::string c = std::to_string(a.child_pairs);
  const std::string h = std::to_string(a.host_pairs);
  const std::string ending = a.child_pairs > a.host_pairs   ? "You win, " + c + " pairs to " + h + "!"
                             : a.host_pairs > a.child_pairs ? "I win, " + h + " to " + c + ". Good game!"
                                                            : c + " pairs each. Good game!";
  EXPECT_FALSE(messages_after(*run, ending).empty()) << ending;
  EXPECT_EQ(activity::testing::read_text_row(run->child->key_screens.back(), kCountsRow).substr(kCountsColumn - 1),
            "You  " + std::string(c.size() < 2 ? " " : "") + c);

  // The same start, the same game; another start, another.
  EXPECT_EQ(game(9 * 3600)->message_texts(), run->message_texts());
  EXPECT_NE(game(9 * 3600 + 7)->message_texts(), run->message_texts());
}

// ---- Golden screens ----------------------------------------------------------------

TEST(Screens, ABoardAQuestionAndExplanations) {
  LessonRun two(plan("2 ") + find_pair('Y') + wrong_pair('Y'));
  EXPECT_EQ(two.run_program(), 3);
  const auto& m = two.child->messages;
  const auto at = [&](const std::regex& text) {
    const auto it = std::find_if(m.begin(), m.end(), [&](const testing::Message& x) { return std::regex_match(x.text, text); });
    EXPECT_NE(it, m.end());
    return it == m.end() ? testing::Screen{} : it->screen;
  };
  // The board after a pair was found.
  const auto board = std::find_if(m.rbegin(), m.rend(), [](const testing::Message& x) { return x.text == "Pick a card: A to L."; });
  ASSERT_NE(board, m.rend());
  EXPECT_TRUE(testing::matches_golden(board->screen, "board_level2"));
  EXPECT_TRUE(testing::matches_golden(at(std::regex(R"(Is .* = \d+\? \(Y/N\))")), "question_level2") );
  EXPECT_TRUE(testing::matches_golden(at(std::regex(R"(.* = \d+, not \d+\.)")), "explanation_level2"));

  LessonRun seven(plan("7 ") + wrong_pair('Y'));
  EXPECT_EQ(seven.run_program(), 3);
  const auto explained = std::find_if(seven.child->messages.begin(), seven.child->messages.end(),
                                      [](const testing::Message& x) { return x.text.find(", ") != std::string::npos; });
  ASSERT_NE(explained, seven.child->messages.end());
  EXPECT_TRUE(testing::matches_golden(explained->screen, "explanation_level7"));

  LessonRun eight(plan("8 ") + find_pair('Y'));
  EXPECT_EQ(eight.run_program(), 3);
  // The host's two cards, and what it says of them.
  const auto& said = eight.child->messages;
  auto mine = std::find_if(said.begin(), said.end(), [](const testing::Message& x) { return x.text == "My turn!"; });
  ASSERT_NE(mine, said.end());
  ASSERT_NE(++mine, said.end());
  EXPECT_TRUE(testing::matches_golden(mine->screen, "host_level8")) << mine->text;
}

}  // namespace
}  // namespace zub::pairvo
