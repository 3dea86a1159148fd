// The lesson: title screen and level, then problem after problem: missed
// facts brought back among the first ones, a move up after a run of
// first-try rights, and the missed problems offered once more before the
// lesson ends.
#include <algorithm>

#include "zub/blokkit/activity.h"

namespace zub::blokkit {

void Activity::RUN_LESSON() {
  // Title screen: the title in its frame, the host, the greeting, the levels.
  PREPARE_SCREEN();
  if (blocks_loaded == 0) LOAD_BLOCK_IMAGES();
  show_title_screen("Blokkit");
  LOAD_PROGRESS();
  CHOOSE_BLOKKIT_LEVEL();
  due_facts = progress.facts_due(kFactsBroughtBack);

  // Start of the lesson: the title stays, the rest goes.
  clear_row = 6;
  CLEAR_FROM_ROW();
  DRAW_SCORE_BOX();

  // Every try at a digit counts once: the second result is the number of
  // digits typed.
  problem_weight = 1;
  NEXT_PROBLEM();
  for (;;) {
    WORK_ADDITION_PROBLEM();
    FINISH_PROBLEM();
    // The next problem is drawn before the prompt.
    const bool worked_a_review = reviewing;
    NEXT_PROBLEM();
    // Keys typed while the problem was worked answer nothing at the banner.
    rt_.clear_keys();
    WAIT_AT_BANNER();
    // Esc ends the lesson once the problems missed were offered again (at
    // a problem offered again it ends it at once).
    if (key == "\x1b" && !worked_a_review && !missed_problems.empty()) {
      OFFER_REVIEW();
      if (key == " ") NEXT_PROBLEM();
    }
    if (key == "\x1b") {
      SAVE_PROGRESS();
      FINISH_ACTIVITY();
    }
    clear_row = 6;
    CLEAR_FROM_ROW();
  }
}

std::string Activity::level_text() const {
  return "Level " + std::to_string(level) + ": " + std::string(kLevelTitles[static_cast<std::size_t>(level)]);
}

void Activity::CHOOSE_BLOKKIT_LEVEL() {
  for (int l = 1; l <= kLevelCount; ++l) {
    rt_.locate(9 + l, 3);
    rt_.print(std::to_string(l) + "  " + std::string(kLevelTitles[static_cast<std::size_t>(l)]));
  }
  CHOOSE_LEVEL();
  lesson_text = level_text();
}

void Activity::FINISH_PROBLEM() {
  moved_up = false;
  if (!reviewing) {
    if (problem_right_first_time) {
      first_try_run += 1;
      if (first_try_run >= kRunToMoveUp && level < kLevelCount) {
        level += 1;
        first_try_run = 0;
        lesson_text = level_text();
        moved_up = true;
        say("Five in a row! Now level " + std::to_string(level) + ":",
            std::string(kLevelTitles[static_cast<std::size_t>(level)]) + ".");
        rt_.play(kLevelUpTune);
        WAIT_UNTIL_READ();
      }
    } else {
      first_try_run = 0;
      const Problem missed{digit_count, numbers[3], numbers[2]};
      if (std::find(missed_problems.begin(), missed_problems.end(), missed) == missed_problems.end()) {
        missed_problems.push_back(missed);
      }
    }
  }
  // What the child reached is kept after every problem, so that closing
  // the window loses nothing.
  SAVE_PROGRESS();
}

void Activity::OFFER_REVIEW() {
  // The last ones missed, at most three, in the order they came.
  const std::size_t n = std::min(kProblemsReviewed, missed_problems.size());
  const std::vector<Problem> last(missed_problems.end() - static_cast<std::ptrdiff_t>(n), missed_problems.end());
  missed_problems.clear();
  // The banner again under the offer: Space takes it, Esc ends the lesson.
  fill_black(0, 177, 319, 199);
  say("Let's try the ones you missed!");
  rt_.clear_keys();
  WAIT_AT_BANNER();
  if (key == " ") review_queue = last;
}

void Activity::NEXT_PROBLEM() {
  if (!review_queue.empty()) {
    const Problem p = review_queue.front();
    review_queue.erase(review_queue.begin());
    digit_count = p.digit_count;
    set_problem(p.top, p.bottom);
    reviewing = true;
    return;
  }
  reviewing = false;
  problem_count += 1;
  // Missed facts come back among new problems: every other one while some
  // are due.  A fact that fits no problem of the level waits for another
  // lesson.
  if (problem_count % 2 == 1) {
    while (!due_facts.empty()) {
      fact_wanted = due_facts.front();
      due_facts.erase(due_facts.begin());
      if (NEW_FACT_PROBLEM()) return;
    }
  }
  NEW_LEVEL_PROBLEM();
}

}  // namespace zub::blokkit
