// Turns on boards made to order: every kind of turn and what it says,
// counts and leaves on the board; the keys a turn ignores; keys typed
// before a question; the peek; and where the cards lie.
#include <gtest/gtest.h>

#include <algorithm>

#include "harness.h"

namespace zub::pairvo {
namespace {

using testing::board_of;
using testing::LessonRun;
using testing::plan;

// Level 2: each problem beside its number, A with B, C with D, ...
const std::vector<std::string> kLevel2 = {"3+4", "7", "2+6", "8", "5+4", "9", "1+1", "2", "6+4", "10", "3+2", "5"};
// Level 7: A with B, C with D, ...
const std::vector<std::string> kLevel7 = {"6+2", "5+3", "9-2", "3+4", "10-1", "4+5", "2+2", "6-2",
                                          "1+5", "8-2", "3+7", "2+8", "9-8", "2-1", "7-4", "1+2"};

struct Turn {
  const char* name;
  int level;
  const char* keys;
  std::vector<std::string> said;  // from the question on
  int score;
  int judgements;
  Face after;  // of the two cards turned
  std::vector<std::string> missed;
};

void PrintTo(const Turn& t, std::ostream* os) { *os << t.name; }

class Turns : public ::testing::TestWithParam<Turn> {};

TEST_P(Turns, SayCountAndLeaveTheCardsAsTheyShould) {
  const Turn& t = GetParam();
  // The plan ends at the next turn (a wait lets an explanation run its
  // time): the program ends there, waiting.
  LessonRun run(plan(std::string(t.keys) + "."));
  EXPECT_EQ(run.play(t.level, board_of(t.level, t.level == 7 ? kLevel7 : kLevel2)), 3);
  const Activity& a = run.a();
  std::vector<std::string> said = run.message_texts();
  const auto asked = std::find(said.begin(), said.end(), "And one more!");
  ASSERT_NE(asked, said.end());
  said.erase(said.begin(), asked + 1);
  // Praise is one of four texts.
  for (std::string& s : said) {
    if (std::find(activity::kPraiseTexts.begin(), activity::kPraiseTexts.end(), s) != activity::kPraiseTexts.end())
      s = "(praise)";
  }
  EXPECT_EQ(said, t.said);
  EXPECT_EQ(a.score, t.score);
  EXPECT_EQ(a.answer_count, t.judgements);
  EXPECT_EQ(a.faces[static_cast<std::size_t>(a.first_card)], t.after);
  EXPECT_EQ(a.faces[static_cast<std::size_t>(a.second_card)], t.after);
  std::vector<std::string> missed;
  for (const auto& m : a.progress.missed) missed.push_back(m.fact);
  EXPECT_EQ(missed, t.missed);
  // Every card not turned is still face down.
  EXPECT_EQ(std::count(a.faces.begin(), a.faces.end(), Face::down), static_cast<long>(a.faces.size()) - 2 * (t.after != Face::down));
}

const Turn kTurns[] = {
    {"YesToAPair", 2, "ABY", {"Is 3 + 4 = 7? (Y/N)", "(praise)", "Pick a card: A to L."}, 1, 1, Face::found, {}},
    {"TheProblemIsAskedFirst", 2, "BAy", {"Is 3 + 4 = 7? (Y/N)", "(praise)", "Pick a card: A to L."}, 1, 1, Face::found, {}},
    {"YesToNoPair", 2, "ADY", {"Is 3 + 4 = 8? (Y/N)", "3 + 4 = 7, not 8.", "Pick a card: A to L."}, 0, 1, Face::down, {"3+4=_"}},
    {"NoToAPair", 2, "DCN", {"Is 2 + 6 = 8? (Y/N)", "Look: 2 + 6 = 8!", "Pick a card: A to L."}, 0, 1, Face::found, {"2+6=_"}},
    {"NoToNoPair", 2, "ADn", {"Is 3 + 4 = 8? (Y/N)", "Right, they don't match.", "Pick a card: A to L."}, 1, 1, Face::down, {}},
    {"TwoSums", 2, "AC", {"Two sums: no pair.", "Pick a card: A to L."}, 0, 0, Face::down, {}},
    {"TwoNumbers", 2, "BD", {"Two numbers: no pair.", "Pick a card: A to L."}, 0, 0, Face::down, {}},
    {"SameTotals", 7, "ABY", {"Is 6 + 2 = 5 + 3? (Y/N)", "(praise)", "Pick a card: A to P."}, 1, 1, Face::found, {}},
    {"SameTotalsInTheOrderPicked", 7, "BAY", {"Is 5 + 3 = 6 + 2? (Y/N)", "(praise)", "Pick a card: A to P."}, 1, 1, Face::found, {}},
    {"SameTotalsYesToNoPair", 7, "ADY", {"Is 6 + 2 = 3 + 4? (Y/N)", "6 + 2 = 8, 3 + 4 = 7.", "Pick a card: A to P."}, 0, 1, Face::down, {"6+2=_", "3+4=_"}},
    {"SameTotalsNoToAPair", 7, "CDN", {"Is 9 - 2 = 3 + 4? (Y/N)", "Look: 9 - 2 = 3 + 4 = 7!", "Pick a card: A to P."}, 0, 1, Face::found, {"9-2=_", "3+4=_"}},
    {"SameTotalsNoToNoPair", 7, "ACN", {"Is 6 + 2 = 9 - 2? (Y/N)", "Right, they don't match.", "Pick a card: A to P."}, 1, 1, Face::down, {}},
};

INSTANTIATE_TEST_SUITE_P(EveryKind, Turns, ::testing::ValuesIn(kTurns),
                         [](const ::testing::TestParamInfo<Turn>& p) { return std::string(p.param.name); });

TEST(Keys, ATurnTakesOnlyTheLettersOfFaceDownCardsAndYOrNOnlyWhenAsked) {
  // Level 2, A to L: M is past the board, Y and N are asked nothing; a
  // card face up is no card to pick; during the question letters do
  // nothing.
  LessonRun run(plan("M1Y\x1b" "A" "aNx" "b" "ABx" "y"));
  EXPECT_EQ(run.play(2, board_of(2, kLevel2)), 3);
  EXPECT_EQ(run.child->steps_left(), 0u);
  const Activity& a = run.a();
  EXPECT_EQ(a.score, 1);
  EXPECT_EQ(a.answer_count, 1);
  EXPECT_EQ(a.faces[0], Face::found);
  EXPECT_EQ(a.faces[1], Face::found);
  const std::vector<std::string> said = run.message_texts();
  EXPECT_EQ(std::count(said.begin(), said.end(), "Is 3 + 4 = 7? (Y/N)"), 1);

  // Sixteen cards, A to P: N is a card when nothing is asked.
  LessonRun sixteen(plan("A" "N" "Y"));
  EXPECT_EQ(sixteen.play(7, board_of(7, kLevel7)), 3);
  EXPECT_EQ(sixteen.a().second_card, 13);
  EXPECT_EQ(sixteen.a().answer_count, 1);
}

TEST(Keys, KeysTypedBeforeAQuestionOrAPickAnswerNothing) {
  LessonRun run(plan("N" "C"));
  run.prepare(2, board_of(2, kLevel2));
  Activity& a = run.a();
  a.first_card = 0;
  a.second_card = 1;
  a.faces[0] = a.faces[1] = Face::up;
  // Y typed while the cards turned: the question forgets it.
  run.pc->push_key(*platform::key_for_char('Y'));
  a.JUDGE_PAIR();
  EXPECT_EQ(a.answer, "N");
  // A typed while the host spoke: the pick forgets it.
  run.pc->push_key(*platform::key_for_char('D'));
  a.PICK_CARD();
  EXPECT_EQ(a.card, 2);
}

TEST(Peek, EveryCardFaceUpForTheLevelsTimeThenFaceDown) {
  for (int level = 1; level <= kLevelCount; ++level) {
    SCOPED_TRACE(level);
    const Level& rules = kLevels[static_cast<std::size_t>(level)];
    LessonRun run(plan(""));
    run.prepare(level, board_of(level, rules.cards == 12 ? kLevel2 : kLevel7));
    const std::uint64_t before = run.pc->now_ns();
    run.a().PEEK();
    const double seconds = static_cast<double>(run.pc->now_ns() - before) / 1e9;
    EXPECT_NEAR(seconds, rules.peek_seconds, 0.1);
    EXPECT_TRUE(std::all_of(run.a().faces.begin(), run.a().faces.end(), [](Face f) { return f == Face::down; }));
    const auto& messages = run.child->messages;
    if (rules.peek_seconds == 0) {
      EXPECT_TRUE(messages.empty() || messages.back().text != "Look at the cards!");
      continue;
    }
    const auto peek = std::find_if(messages.begin(), messages.end(),
                                   [](const testing::Message& m) { return m.text == "Look at the cards!"; });
    ASSERT_NE(peek, messages.end());
    for (int c = 0; c < rules.cards; ++c) {
      EXPECT_EQ(testing::card_text(peek->screen, run.a().place_of(c), false),
                run.a().board.cards[static_cast<std::size_t>(c)].label());
      EXPECT_EQ(testing::card_text(run.screen(), run.a().place_of(c), false), std::string(1, Board::letter(c)));
    }
  }
}

TEST(Cards, LieInReadingOrderClearOfTheBubbleTheHostAndTheBanner) {
  for (const int level : {2, 3}) {
    LessonRun run(plan(""));
    run.prepare(level, board_of(level, level == 2 ? kLevel2 : kLevel7));
    const Activity& a = run.a();
    const int n = static_cast<int>(a.board.cards.size());
    for (int c = 0; c < n; ++c) {
      const Activity::Place p = a.place_of(c);
      EXPECT_GE(p.y1, 70) << "under the bubble";
      EXPECT_LT(p.y2, 177) << "over the banner";
      EXPECT_GE(p.x1, 0);
      EXPECT_LT(p.x2, kHostX) << "left of the host";
      if (c % kColumns > 0) {
        const Activity::Place left = a.place_of(c - 1);
        EXPECT_EQ(p.y1, left.y1);
        EXPECT_GT(p.x1, left.x2 + 4);
      }
      if (c >= kColumns) {
        const Activity::Place above = a.place_of(c - kColumns);
        EXPECT_EQ(p.x1, above.x1);
        EXPECT_GT(p.y1, above.y2 + 2);
      }
      // Each card shows its own letter, face down.
      EXPECT_EQ(testing::card_text(run.pc->display(), p, false), std::string(1, Board::letter(c)));
    }
  }
}

TEST(Cards, AFoundCardIsBlackOnBrownWithItsLabelAndAFaceUpOneBrownOnBlack) {
  LessonRun run(plan("ABYC"));
  EXPECT_EQ(run.play(2, board_of(2, kLevel2)), 3);
  const Activity& a = run.a();
  ASSERT_EQ(run.message_texts().back(), "And one more!");
  const testing::Screen& memory = run.child->messages.back().screen;
  EXPECT_EQ(testing::card_text(memory, a.place_of(0), true), "3+4");
  EXPECT_EQ(testing::card_text(memory, a.place_of(1), true), "7");
  EXPECT_EQ(testing::card_text(memory, a.place_of(2), false), "2+6");
  EXPECT_EQ(testing::card_text(memory, a.place_of(3), false), "D");
  // The found mark is black on the brown card: its corner differs from a
  // face-up card's, which is black there.
  const Activity::Place found = a.place_of(0);
  const Activity::Place up = a.place_of(2);
  int marks = 0;
  for (int y = found.y1 + 1; y <= found.y1 + 5; ++y) {
    for (int x = found.x2 - 9; x <= found.x2 - 2; ++x) {
      marks += activity::testing::pixel(memory, x, y) == 0 ? 1 : 0;
      EXPECT_EQ(activity::testing::pixel(memory, x - found.x1 + up.x1, y - found.y1 + up.y1), 0);
    }
  }
  EXPECT_GE(marks, 8);
}

}  // namespace
}  // namespace zub::pairvo
