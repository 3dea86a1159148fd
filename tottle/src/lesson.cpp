// The lesson: the title screen, the level screen, and rounds of ten
// questions until the child stops at the banner.
#include <algorithm>

#include "zub/tottle/activity.h"

namespace zub::tottle {

namespace {
// The places of a round at which facts due again are asked (0-based): the
// first questions, each followed by a new one.
constexpr std::array<int, 3> kDuePlaces = {0, 2, 4};
// A question missed twice comes back after this many others.
constexpr int kComeBackAfter = 2;
// Draws of a new question before one that the round asks anyway is taken.
constexpr int kMostDraws = 20;
}  // namespace

void Activity::RUN_LESSON() {
  PREPARE_SCREEN();
  show_title_screen("Tottle");
  LOAD_PROGRESS();
  CHOOSE_LEVEL();

  // Each answer typed counts once: the second result is the number of
  // digits typed.
  problem_weight = 1;
  for (;;) {
    clear_row = 6;
    CLEAR_FROM_ROW();
    DRAW_SCORE_BOX();
    PLAY_ROUND();
    CONTINUE_OR_QUIT();
  }
}

std::string Activity::level_line() const {
  return "Level " + std::to_string(level) + ": " + std::string(kLevelTitles[static_cast<std::size_t>(level)]);
}

void Activity::START_ROUND() {
  lesson_text = level_line();
  rt_.locate(6, 2);
  rt_.print(level_line());
  host_enters(true, kHostRow);
  message_up = false;
}

void Activity::PLAY_ROUND() {
  START_ROUND();
  PLAN_ROUND();
  round_misses = 0;
  previous_question.reset();
  round_asked.clear();
  for (place = 0; place < static_cast<int>(round_plan.size()); ++place) {
    NEXT_QUESTION();
    WORK_QUESTION();
    previous_question = question;
    round_asked.push_back(question);
  }
  JUDGE_ROUND();
  SAVE_PROGRESS();
}

void Activity::PLAN_ROUND() {
  round_plan.assign(kRoundQuestions, RoundPlace{});
  std::size_t next = 0;
  for (const std::string& fact : progress.facts_due(progress::kMostMissed)) {
    if (next == kDuePlaces.size()) break;
    // A fact that no level up to this one asks waits for such a round.
    if (std::optional<Question> q = question_of_fact(fact, level)) {
      round_plan[static_cast<std::size_t>(kDuePlaces[next++])].fixed = *q;
    }
  }
}

void Activity::NEXT_QUESTION() {
  RoundPlace& here = round_plan[static_cast<std::size_t>(place)];
  if (here.fixed && previous_question && same_fact(*here.fixed, *previous_question)) {
    // Never the same question twice in a row: the next new one comes
    // first (or, with none left, one more).
    const auto fresh = std::find_if(round_plan.begin() + place + 1, round_plan.end(),
                                    [](const RoundPlace& p) { return !p.fixed; });
    if (fresh != round_plan.end()) {
      std::rotate(round_plan.begin() + place, fresh, fresh + 1);
    } else {
      round_plan.insert(round_plan.begin() + place, RoundPlace{});
    }
  }
  const RoundPlace& now = round_plan[static_cast<std::size_t>(place)];
  if (now.fixed) {
    question = *now.fixed;
  } else {
    NEW_QUESTION();
  }
}

void Activity::NEW_QUESTION() {
  // Not a fact this round has asked already or asks later anyway (due
  // again, or coming back), as long as the level has others.
  const auto in_round = [&](const Question& q) {
    const auto same = [&](const Question& a) { return same_fact(a, q); };
    if (std::any_of(round_asked.begin(), round_asked.end(), same)) return true;
    for (std::size_t i = static_cast<std::size_t>(place) + 1; i < round_plan.size(); ++i) {
      if (round_plan[i].fixed && same_fact(*round_plan[i].fixed, q)) return true;
    }
    return false;
  };
  for (int draw = 1;; ++draw) {
    question = draw_question(level, [this] { return rt_.rnd(); }, previous_question);
    if (draw == kMostDraws || !in_round(question)) return;
  }
}

void Activity::WORK_QUESTION() {
  const bool comes_back = round_plan[static_cast<std::size_t>(place)].comes_back;
  clear_board();
  if (question.kind == Kind::make_ten_sum) {
    WORK_MAKE_TEN();
  } else {
    WORK_BOND();
  }

  // What Zub remembers: a fact not right at the first try is asked again
  // in the next round, until it is right at the first try twice.
  if (question_outcome == Outcome::first_try) {
    progress.fact_right_first_time(question.fact());
  } else {
    progress.fact_missed(question.fact());
    if (!comes_back) round_misses += 1;
  }
  // Missed twice: it comes back later in this round, once.  It never comes
  // right after itself: when it would, a new question goes first.
  if (question_outcome == Outcome::missed && !comes_back) {
    const auto size = static_cast<int>(round_plan.size());
    const int at = std::min(place + 1 + kComeBackAfter, size);
    round_plan.insert(round_plan.begin() + at, RoundPlace{question, true});
    if (at == place + 1) round_plan.insert(round_plan.begin() + at, RoundPlace{});
  }
}

void Activity::JUDGE_ROUND() {
  if (round_misses > kMostMissesToMoveUp) return;
  if (message_up) ERASE_MESSAGE();
  if (level < kLevels) {
    level += 1;
    show("Next level!");
  } else {
    show("Great round!");
  }
  message_up = true;
}

}  // namespace zub::tottle
