// A turn: two cards face up, and the judgement of a problem and a number
// (or of two problems on the "same totals" level); the host's turn on the
// last level.
#include "zub/pairvo/activity.h"

namespace zub::pairvo {

// Keeps message_up in step with the bubble: the old text is erased before the new one is shown,
// and quiet() erases only when something stands there. Code that leaves a message without say()
// must set the flag itself, as JUDGE_PAIR does after PRAISE.
void Activity::say(std::string text) {
  if (message_up) ERASE_MESSAGE();
  show(std::move(text));
  message_up = true;
}

void Activity::quiet() {
  if (message_up) ERASE_MESSAGE();
  message_up = false;
}

// Switches only from the one pose, so a second call in a row changes nothing; host_stands() is the
// way back.
void Activity::host_points() {
  if (host_pose == &pose_right_a) switch_pose();
}

void Activity::host_stands() {
  if (host_pose == &pose_right_b) switch_pose();
}

void Activity::CHILD_TURN() {
  const std::string letters = std::string("A to ") + Board::letter(static_cast<int>(board.cards.size()) - 1);
  say(level_rules().against_host ? "Your turn! " + letters + "." : "Pick a card: " + letters + ".");
  PICK_CARD();
  first_card = card;
  say("And one more!");
  PICK_CARD();
  second_card = card;
  if (asks_question(board, first_card, second_card)) {
    JUDGE_PAIR();
  } else {
    say(same_kind_text(board, first_card, second_card));
    pause_for(kTurnBackSeconds);
    TURN_BACK();
  }
}

// Leaves its choice in `card`, already face up, so the second pick of a turn cannot take the first
// card again. Keys that name no card, or one that is up or found, are passed over.
void Activity::PICK_CARD() {
  rt_.clear_keys();
  for (;;) {
    WAIT_KEY();
    const std::optional<int> c = board.card_of(key);
    if (c && faces[static_cast<std::size_t>(*c)] == Face::down) {
      card = *c;
      break;
    }
  }
  faces[static_cast<std::size_t>(card)] = Face::up;
  DRAW_CARD();
  if (level_rules().against_host) host_player.saw(card, random_);
}

// Four outcomes, from the answer and the match. round_right rises for a correct yes or a correct
// no; either mistake marks the problems through judged_wrongly(). Both cards end found or face
// down, so none stays up after the turn.
void Activity::JUDGE_PAIR() {
  host_points();
  say(question_text(board, first_card, second_card));
  READ_YES_NO();
  answer_count += 1;
  round_judgements += 1;
  const bool pair = board.match(first_card, second_card);
  if (answer == "Y" && pair) {
    quiet();
    host_stands();
    round_right += 1;
    for (const int c : {first_card, second_card}) {
      const Card& k = board.cards[static_cast<std::size_t>(c)];
      // A problem misjudged earlier on this board earns no first-time credit when its pair is
      // found later. Where both cards are problems, each is credited by itself.
      if (k.is_problem && !judged_wrong[static_cast<std::size_t>(c)]) {
        progress.fact_right_first_time(k.problem.fact());
        first_try_count += 1;
      }
    }
    child_pairs += 1;
    PAIR_FOUND();
    if (level_rules().against_host) SHOW_PAIR_COUNTS();
    PRAISE();
    message_up = true;
  } else if (answer == "Y") {
    judged_wrongly();
    say(not_a_pair_text(board, first_card, second_card));
    EXPLANATION_PAUSE();
    host_stands();
    TURN_BACK();
  } else if (pair) {
    // The pair is found all the same, and counts for nobody.
    judged_wrongly();
    say(missed_pair_text(board, first_card, second_card));
    EXPLANATION_PAUSE();
    host_stands();
    PAIR_FOUND();
  } else {
    score += 1;
    SHOW_SCORE();
    round_right += 1;
    say("Right, they don't match.");
    host_stands();
    pause_for(kTurnBackSeconds);
    TURN_BACK();
  }
}

void Activity::READ_YES_NO() {
  // Only keys typed after the question was asked answer it.
  rt_.clear_keys();
  for (;;) {
    WAIT_KEY();
    if (key == "Y" || key == "y" || key == "N" || key == "n") {
      answer = key == "y" || key == "Y" ? "Y" : "N";
      return;
    }
  }
}

void Activity::judged_wrongly() {
  for (const int c : {first_card, second_card}) {
    const Card& k = board.cards[static_cast<std::size_t>(c)];
    if (!k.is_problem) continue;
    progress.fact_missed(k.problem.fact());
    judged_wrong[static_cast<std::size_t>(c)] = true;
  }
}

void Activity::PAIR_FOUND() {
  for (const int c : {first_card, second_card}) {
    // DRAW_CARD takes the card from `card` and its look from faces, so both are set before the
    // call.
    faces[static_cast<std::size_t>(c)] = Face::found;
    card = c;
    DRAW_CARD();
  }
}

void Activity::TURN_BACK() {
  for (const int c : {first_card, second_card}) {
    faces[static_cast<std::size_t>(c)] = Face::down;
    card = c;
    DRAW_CARD();
  }
  quiet();
}

// Needs cards left face down, since the picks return -1 when there are none and the result is used
// as an index. PLAY_ROUND calls it only while some card is not found, and cards leave the table
// two at a time.
void Activity::HOST_TURN() {
  say("My turn!");
  pause_for(kHostMoveSeconds);
  first_card = host_player.first_pick(board, faces, random_);
  card = first_card;
  faces[static_cast<std::size_t>(card)] = Face::up;
  DRAW_CARD();
  host_player.saw(card, random_);
  pause_for(kHostMoveSeconds);
  // Without a remembered match this falls back to a random card, by preference one the host does
  // not remember.
  second_card = host_player.second_pick(board, faces, first_card, random_);
  card = second_card;
  faces[static_cast<std::size_t>(card)] = Face::up;
  DRAW_CARD();
  host_player.saw(card, random_);
  pause_for(kHostMoveSeconds);
  host_points();
  if (board.match(first_card, second_card)) {
    host_pairs += 1;
    PAIR_FOUND();
    SHOW_PAIR_COUNTS();
    say(host_pair_text(board, first_card, second_card));
    pause_for(kTurnBackSeconds);
  } else if (asks_question(board, first_card, second_card)) {
    say(not_a_pair_text(board, first_card, second_card));
    EXPLANATION_PAUSE();
    TURN_BACK();
  } else {
    say(same_kind_text(board, first_card, second_card));
    pause_for(kTurnBackSeconds);
    TURN_BACK();
  }
  host_stands();
}

}  // namespace zub::pairvo
