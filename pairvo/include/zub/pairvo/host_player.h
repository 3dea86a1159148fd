// The host as a player on the last level: it sees every card that is
// turned face up, by the child or by itself, and keeps each sighting only
// half of the time.  On its turn it takes a pair it remembers; otherwise it
// turns a card it does not know, and then the match of that card when it
// remembers one, else another card it does not know.  Every choice it makes
// at random comes from the random source it is given, so the same source
// and the same moves of the child give the same game.
#pragma once

#include <span>
#include <vector>

#include "zub/pairvo/cards.h"

namespace zub::pairvo {

// Where a card is: face down, face up during a turn, or found (face up for
// the rest of the round).
enum class Face { down, up, found };

class HostPlayer {
 public:
  // How often a card the host sees stays in its memory.
  static constexpr double kRememberRate = 0.5;

  explicit HostPlayer(std::size_t cards = 0) : remembered_(cards, false) {}

  // The card was turned face up where the host could see it.
  void saw(int card, const Random& random);
  bool remembers(int card) const { return remembered_[static_cast<std::size_t>(card)]; }

  // The host's first card: one of a pair it remembers, else a face-down
  // card it does not know (any face-down card when it knows them all).
  int first_pick(const Board& board, std::span<const Face> faces, const Random& random) const;
  // Its second card, with `first` face up: the match of `first` when it
  // remembers it, else a face-down card it does not know (any other
  // face-down card when it knows them all).
  int second_pick(const Board& board, std::span<const Face> faces, int first, const Random& random) const;

 private:
  // A card drawn at random from the face-down cards other than `except`
  // that the host does not know, or from all of them when it knows them all.
  int unknown_card(std::span<const Face> faces, int except, const Random& random) const;

  std::vector<bool> remembered_;
};

}  // namespace zub::pairvo
