// The host's memory and its picks on the last level.
#include "zub/pairvo/host_player.h"

namespace zub::pairvo {

void HostPlayer::saw(int card, const Random& random) {
  // One draw for every sighting, kept or not, so that the game that follows
  // depends only on the random source and the moves.
  if (random() < kRememberRate) remembered_[static_cast<std::size_t>(card)] = true;
}

int HostPlayer::first_pick(const Board& board, std::span<const Face> faces, const Random& random) const {
  const int n = static_cast<int>(faces.size());
  for (int a = 0; a < n; ++a) {
    if (faces[static_cast<std::size_t>(a)] != Face::down || !remembers(a)) continue;
    for (int b = a + 1; b < n; ++b) {
      if (faces[static_cast<std::size_t>(b)] == Face::down && remembers(b) && board.match(a, b)) return a;
    }
  }
  return unknown_card(faces, -1, random);
}

int HostPlayer::second_pick(const Board& board, std::span<const Face> faces, int first, const Random& random) const {
  const int n = static_cast<int>(faces.size());
  for (int b = 0; b < n; ++b) {
    if (b != first && faces[static_cast<std::size_t>(b)] == Face::down && remembers(b) && board.match(first, b)) {
      return b;
    }
  }
  return unknown_card(faces, first, random);
}

int HostPlayer::unknown_card(std::span<const Face> faces, int except, const Random& random) const {
  std::vector<int> unknown;
  std::vector<int> down;
  for (int c = 0; c < static_cast<int>(faces.size()); ++c) {
    if (c == except || faces[static_cast<std::size_t>(c)] != Face::down) continue;
    down.push_back(c);
    if (!remembers(c)) unknown.push_back(c);
  }
  const std::vector<int>& from = unknown.empty() ? down : unknown;
  if (from.empty()) return -1;
  return from[draw_index(random, from.size())];
}

}  // namespace zub::pairvo
