/*
 * Sets up the scripted child and reads back what a run did. The constructor's callback supplies
 * the right digit and logs each fact asked; work() skips the title and level screens by setting
 * the activity's fields itself, and said() lists the host's texts afterwards.
 */
#include "harness.h"

#include <fstream>
#include <set>

#include "zub/testing/golden_screen.h"

namespace zub::tottle::testing {

// The tests pass b as 0 for every kind but make_ten_sum.
Question question(Kind kind, int a, int b, int level) {
  Question q;
  q.kind = kind;
  q.a = a;
  q.b = b;
  q.level = level;
  return q;
}

LessonRun::LessonRun(std::vector<Step> steps, std::optional<std::string> out_dat,
                     std::optional<std::string> progress, bool capture)
    : RunOf("bonus", std::move(steps), std::move(out_dat), 9 * 3600, capture) {
  if (progress) std::ofstream(dir.path() / "progress.txt", std::ios::binary) << *progress;
  child->answers_from([this] {
    const Activity& a = *activity;
    // The banner lets answers the child types there pass.
    if (testing::banner_shown(pc->display())) return a.right_digit;
    // Logged for each answer, so a second try repeats the entry: 7+_=10 answered WR gives it
    // twice.
    asked.push_back(a.question.fact() + (a.question.steps() == 2 ? "/" + std::to_string(a.step) : ""));
    return a.right_digit;
  });
}

// Only a.level takes `level`; q keeps its own, so callers pass the two alike.
std::optional<int> LessonRun::work(const Question& q, int level) {
  Services& rt = *services;
  Activity& a = *activity;
  try {
    activity::testing::open_lesson_screen(rt, a);
    a.PREPARE_SCREEN();
    rt.locate(3, 5);
    rt.print("Tottle");
    a.DRAW_TITLE_FRAME();
    a.DRAW_SCORE_BOX();
    a.problem_weight = 1;
    a.level = level;
    a.key = " ";  // as the level screen leaves it: no key is being waited for
    a.START_ROUND();
    // Set after START_ROUND, so WORK_QUESTION finds this one question whatever that call left.
    a.round_plan = {RoundPlace{q, false}};
    a.place = 0;
    a.question = q;
    a.WORK_QUESTION();
  } catch (const platform::ProgramExit& e) {
    return e.status;
  }
  return std::nullopt;
}

std::vector<std::string> LessonRun::said() const {
  // Praise is folded to one mark so that expected lists need not name the text chosen.
  static const std::set<std::string> kPraise(activity::kPraiseTexts.begin(), activity::kPraiseTexts.end());
  std::vector<std::string> list;
  for (const Message& m : child->messages) {
    if (m.text.empty()) continue;
    list.push_back(kPraise.count(m.text) != 0 ? "*" : m.text);
  }
  return list;
}

::testing::AssertionResult matches_golden(const Screen& screen, const std::string& name) {
  return test_support::matches_golden(screen, ZUB_TOTTLE_GOLDEN_DIR, name);
}

}  // namespace zub::tottle::testing
