// The host as a player on the last level: what it remembers, what it picks,
// and the same game from the same random source.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "harness.h"

namespace zub::pairvo {
namespace {

using testing::seeded;

// A board of the last level: A 3+4, B 7, C 9-1, ... laid out so that the
// pairs are (0,1), (2,3), ...
Board paired_board() {
  return testing::board_of(8, {"3+4", "7", "9-1", "8", "2+3", "5", "12+6", "18", "9-9", "0", "6+6", "12", "4-3",
                               "1", "11+9", "20"});
}

TEST(Host, KeepsAboutHalfOfWhatItSees) {
  const Random random = seeded(7);
  int kept = 0;
  constexpr int kSightings = 4000;
  for (int i = 0; i < kSightings; ++i) {
    HostPlayer host(1);
    host.saw(0, random);
    kept += host.remembers(0) ? 1 : 0;
  }
  EXPECT_NEAR(static_cast<double>(kept) / kSightings, HostPlayer::kRememberRate, 0.03);
}

TEST(Host, TakesAPairItRemembersAndTheMatchOfItsFirstCard) {
  const Board board = paired_board();
  std::vector<Face> faces(board.cards.size(), Face::down);
  const Random always = [] { return 0.0; };  // every sighting is kept
  HostPlayer host(board.cards.size());
  host.saw(5, always);
  host.saw(11, always);
  host.saw(4, always);
  // 4 (2+3) and 5 (5) pair; 11 (12) does not.
  for (unsigned seed = 0; seed < 20; ++seed) {
    const int first = host.first_pick(board, faces, seeded(seed));
    EXPECT_EQ(first, 4);
    EXPECT_EQ(host.second_pick(board, faces, first, seeded(seed)), 5);
  }
  // Found cards are no longer there to be taken.
  faces[4] = faces[5] = Face::found;
  for (unsigned seed = 0; seed < 20; ++seed) {
    const int first = host.first_pick(board, faces, seeded(seed));
    EXPECT_EQ(faces[static_cast<std::size_t>(first)], Face::down);
    EXPECT_FALSE(host.remembers(first)) << "a card it knows without its match is not turned first";
    faces[static_cast<std::size_t>(first)] = Face::up;
    const int second = host.second_pick(board, faces, first, seeded(seed));
    if (first == 10) {
      EXPECT_EQ(second, 11) << "it knows 12 and turned 6+6";
    } else {
      EXPECT_NE(second, 11) << "a card it knows is no match for " << board.cards[static_cast<std::size_t>(first)].label();
      EXPECT_EQ(faces[static_cast<std::size_t>(second)], Face::down);
    }
    faces[static_cast<std::size_t>(first)] = Face::down;
  }
}

// The host alone plays a board to its end, seeing everything it turns.
std::vector<int> host_game(const Board& board, const Random& random) {
  std::vector<Face> faces(board.cards.size(), Face::down);
  HostPlayer host(board.cards.size());
  std::vector<int> picks;
  for (int turn = 0; turn < 200; ++turn) {
    if (std::all_of(faces.begin(), faces.end(), [](Face f) { return f == Face::found; })) return picks;
    const int first = host.first_pick(board, faces, random);
    EXPECT_EQ(faces[static_cast<std::size_t>(first)], Face::down);
    faces[static_cast<std::size_t>(first)] = Face::up;
    host.saw(first, random);
    const int second = host.second_pick(board, faces, first, random);
    EXPECT_EQ(faces[static_cast<std::size_t>(second)], Face::down);
    host.saw(second, random);
    const Face after = board.match(first, second) ? Face::found : Face::down;
    faces[static_cast<std::size_t>(first)] = faces[static_cast<std::size_t>(second)] = after;
    picks.push_back(first);
    picks.push_back(second);
  }
  ADD_FAILURE() << "the game did not end";
  return picks;
}

TEST(Host, TheSameSourceGivesTheSameGameAndEveryGameEnds) {
  std::set<std::vector<int>> games;
  for (unsigned seed = 0; seed < 50; ++seed) {
    const Board board = deal(8, {}, seeded(1000 + seed));
    const std::vector<int> game = host_game(board, seeded(seed));
    EXPECT_EQ(host_game(board, seeded(seed)), game);
    // It remembers only half of what it sees: it needs more than a turn a
    // pair.
    EXPECT_GT(game.size(), board.cards.size());
    games.insert(game);
  }
  EXPECT_GT(games.size(), 40u);
}

}  // namespace
}  // namespace zub::pairvo
