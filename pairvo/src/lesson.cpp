// The lesson: title screen and level, then one board after another.
#include <algorithm>

#include "zub/pairvo/activity.h"

namespace zub::pairvo {

void Activity::RUN_LESSON() {
  // Title screen: the title in its frame, the host, the greeting; the level.
  PREPARE_SCREEN();
  show_title_screen("Pairvo");
  LOAD_PROGRESS();
  CHOOSE_LEVEL();

  // The loop has no exit of its own: board follows board until one of the calls ends the program.
  for (;;) {
    NEW_BOARD();
    SET_OUT_BOARD();
    PEEK();
    PLAY_ROUND();
    END_ROUND();
    // Keys typed while the host talked do not answer the banner.
    rt_.clear_keys();
    CONTINUE_OR_QUIT();
  }
}

// Starts the round from nothing: the per-card lists and the host's memory take the size of the new
// board, and no card counts as judged wrong. score, answer_count and first_try_count are not reset
// here.
void Activity::NEW_BOARD() {
  const std::vector<std::string> weak = progress.facts_due(progress::kMostMissed);
  board = deal(level, weak, random_);
  faces.assign(board.cards.size(), Face::down);
  judged_wrong.assign(board.cards.size(), false);
  host_player = HostPlayer(board.cards.size());
  round_judgements = 0;
  round_right = 0;
  child_pairs = 0;
  host_pairs = 0;
  first_card = -1;
  second_card = -1;
  lesson_text = "Level " + std::to_string(level) + ": " + std::string(level_rules().title);
}

void Activity::SET_OUT_BOARD() {
  // The title stays; everything under it goes.
  clear_row = 6;
  CLEAR_FROM_ROW();
  rt_.locate(3, kLevelColumn);
  rt_.print("Level " + std::to_string(level));
  DRAW_SCORE_BOX();
  DRAW_BUBBLE();
  message_up = false;
  draw_tail();
  host_x = kHostX;
  host_y = kHostY;
  host_pose = &pose_right_a;
  // Drawn by exclusive or, so the same image put again at the same place removes it; host_x,
  // host_y and host_pose must keep describing what is on the screen.
  rt_.put_image(host_x, host_y, *host_pose, PutAction::xor_);
  DRAW_ALL_CARDS();
  if (level_rules().against_host) SHOW_PAIR_COUNTS();
}

void Activity::PEEK() {
  if (level_rules().peek_seconds <= 0) return;
  // saw() is not called during the peek, so the host remembers nothing from it.
  std::fill(faces.begin(), faces.end(), Face::up);
  DRAW_ALL_CARDS();
  say("Look at the cards!");
  pause_for(level_rules().peek_seconds);
  std::fill(faces.begin(), faces.end(), Face::down);
  DRAW_ALL_CARDS();
  quiet();
}

void Activity::PLAY_ROUND() {
  bool childs_turn = true;
  while (!all_found()) {
    if (childs_turn || !level_rules().against_host) {
      CHILD_TURN();
    } else {
      HOST_TURN();
    }
    // The turn passes after a found pair too. Without a host the flag still flips, but the test
    // above ignores it.
    childs_turn = !childs_turn;
  }
}

void Activity::END_ROUND() {
  if (level_rules().against_host) {
    const std::string child = std::to_string(child_pairs);
    const std::string host = std::to_string(host_pairs);
    if (child_pairs > host_pairs) {
      say("You win, " + child + " pairs to " + host + "!");
    } else if (host_pairs > child_pairs) {
      say("I win, " + host + " to " + child + ". Good game!");
    } else {
      say(std::to_string(child_pairs) + " pairs each. Good game!");
    }
  } else {
    say("All pairs found!");
  }
  pause_for(kRoundEndSeconds);
  if (round_judgements > 0) {
    say("Right: " + std::to_string(round_right) + " out of " + std::to_string(round_judgements) + ".");
    EXPLANATION_PAUSE();
  }
  // Compared in whole numbers without a division: 5 right out of 6 sets 500 against 6 times the
  // percentage. The count must be above zero, since a round without a question would otherwise
  // pass as 0 >= 0.
  if (level < kLevelCount && round_judgements > 0 && round_right * 100 >= round_judgements * kLevelUpPercent) {
    level += 1;
    say("Well done! Up to level " + std::to_string(level) + ".");
    pause_for(kRoundEndSeconds);
  }
  SAVE_PROGRESS();
}

bool Activity::all_found() const {
  return std::all_of(faces.begin(), faces.end(), [](Face f) { return f == Face::found; });
}

}  // namespace zub::pairvo
