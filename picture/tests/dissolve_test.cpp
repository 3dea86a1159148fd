// The dissolve order, the shape lists and the dissolves, watched step by
// step through the timer tick that fires while a dissolve waits.
#include <numeric>
#include <string>

#include "library_fixture.h"

namespace zub::picture::testing {
namespace {

// Checks that dissolves reveal or clear the screen in the library's dissolve order, and that they
// take the right emulated time. The order holds 8000 cell numbers; for full-screen dissolves cell
// v is byte column v % 80 of the two rows v / 80 and v / 80 + 100. watch() records the screen at
// each timer tick during an action, and positions() inverts the order so that a snapshot can be
// compared with it. Without a shuffle the order is simply ascending. Shape dissolves take a list
// made from the order beforehand, so a test must shuffle before it calls MAKE_DISSOLVE_LIST.
class DissolveTest : public LibraryTest {
 protected:
  // Snapshots of display memory taken on every timer tick.
  std::vector<std::vector<std::uint8_t>> watch(const std::function<void()>& action) {
    std::vector<std::vector<std::uint8_t>> shots;
    pc_.set_tick_vector([&] { shots.push_back(screen_copy()); });
    action();
    // The tick function refers to the local shots, so it must be removed before this function
    // returns.
    pc_.set_tick_vector(nullptr);
    return shots;
  }

  // Position of each cell number in the dissolve order.
  std::vector<int> positions() const {
    std::vector<int> pos(kDissolveCells, -1);
    // If the order begins with 5, pos[5] becomes 0. A cell missing from the order would keep -1.
    for (int k = 0; k < kDissolveCells; ++k) pos[static_cast<std::size_t>(lib_.dissolve_order()[static_cast<std::size_t>(k)])] = k;
    return pos;
  }
};

// Sorts a copy and compares it with 0, 1, 2, ...; a duplicate pushes some value off its index, as
// in 0, 1, 1, 3, where index 2 holds 1.
bool is_permutation_of_cells(const std::array<std::int16_t, kDissolveCells>& order) {
  std::vector<int> sorted(order.begin(), order.end());
  std::sort(sorted.begin(), sorted.end());
  for (int i = 0; i < kDissolveCells; ++i) {
    if (sorted[static_cast<std::size_t>(i)] != i) return false;
  }
  return true;
}

TEST_F(DissolveTest, ShuffleKeepsAPermutation) {
  // With no swaps the order must be the ascending one.
  lib_.SHUFFLE_DISSOLVE_ORDER(0);
  for (int i = 0; i < kDissolveCells; ++i) ASSERT_EQ(lib_.dissolve_order()[static_cast<std::size_t>(i)], i);
  for (const std::uint16_t swaps : {std::uint16_t{1}, std::uint16_t{6000}, std::uint16_t{65535}}) {
    lib_.seed_random(swaps);
    lib_.SHUFFLE_DISSOLVE_ORDER(swaps);
    EXPECT_TRUE(is_permutation_of_cells(lib_.dissolve_order())) << swaps;
  }
  // The same seed gives the same order.
  lib_.seed_random(1234);
  lib_.SHUFFLE_DISSOLVE_ORDER(6000);
  const auto first = lib_.dissolve_order();
  PictureLibrary other(pc_);
  other.seed_random(1234);
  // lib_ has been shuffled several times by now and this library never, so the orders agree only
  // if each shuffle starts from the same arrangement and not from the last result.
  other.SHUFFLE_DISSOLVE_ORDER(6000);
  EXPECT_EQ(other.dissolve_order(), first);
  // An order left unshuffled would pass the permutation check too, so this makes sure that
  // something moved.
  EXPECT_FALSE(std::is_sorted(first.begin(), first.end()));
}

TEST_F(DissolveTest, SeedComesFromTheProgramClock) {
  // Moves the clock off its start, so that the seed depends on elapsed time.
  pc_.busy_loop(100'000);  // about half a second of emulated time
  lib_.SEED_RANDOM();
  PictureLibrary other(pc_);
  // The expected seed is the program time in hundredths of a second, cut to 16 bits. No emulated
  // time may be spent between SEED_RANDOM and this reading, or the two could differ.
  other.seed_random(static_cast<std::uint16_t>(pc_.program_ms() / 10));
  for (int i = 0; i < 5; ++i) EXPECT_EQ(lib_.next_random(), other.next_random());
}

TEST_F(DissolveTest, UnshuffledDissolveToBlackClearsRowPairsLeftToRight) {
  // The fill covers the gaps between the row banks as well, which the last check relies on.
  std::fill(screen().begin(), screen().end(), 0xFF);
  const auto shots = watch([&] { lib_.DISSOLVE_TO_BLACK(5); });
  int partial = 0;
  for (const auto& shot : shots) {
    // Cells 0 ... m - 1 are black, the others untouched.
    int m = 0;
    while (m < kDissolveCells && shot[at(m / 80, m % 80)] == 0) ++m;
    // Cell 165, for example, is column 5 of rows 2 and 102. Both bytes must have changed together,
    // and nothing past cell m - 1 may have.
    for (int v = 0; v < kDissolveCells; ++v) {
      const std::uint8_t want = v < m ? 0 : 0xFF;
      ASSERT_EQ(shot[at(v / 80, v % 80)], want) << v;
      ASSERT_EQ(shot[at(v / 80 + 100, v % 80)], want) << v;
    }
    // Only snapshots from the middle of the dissolve show that it is gradual; an all-white or
    // all-black screen proves nothing.
    if (m > 0 && m < kDissolveCells) ++partial;
  }
  EXPECT_GT(partial, 1);
  for (int y = 0; y < 200; ++y) {
    for (int c = 0; c < 80; ++c) ASSERT_EQ(screen()[at(y, c)], 0);
  }
  // The 192 bytes after the first bank hold no pixels and must keep their FFh.
  EXPECT_TRUE(std::all_of(screen().begin() + 8000, screen().begin() + 8192, [](std::uint8_t b) { return b == 0xFF; }));
}

TEST_F(DissolveTest, ShuffledDissolveInFollowsTheOrderAndEndsWithThePicture) {
  lib_.seed_random(77);
  lib_.SHUFFLE_DISSOLVE_ORDER(6000);
  const auto pos = positions();
  const PictureBuffer picture = random_picture(5);
  // Each screen byte starts as the complement of its picture byte, so the two can be equal only
  // once the cell has been drawn.
  for (int y = 0; y < 200; ++y) {
    for (int c = 0; c < 80; ++c) screen()[at(y, c)] = static_cast<std::uint8_t>(~picture.span()[at(y, c)]);
  }
  const auto shots = watch([&] { lib_.DISSOLVE_IN_PICTURE(picture, 5); });
  ASSERT_GT(shots.size(), 1u);
  for (const auto& shot : shots) {
    // The cells already shown are exactly the first ones of the order.
    int shown = 0;
    // The starting values -1 and 8000 make the two checks below hold for a snapshot with no cell
    // shown and for one with all shown.
    int last_shown = -1;
    int first_hidden = kDissolveCells;
    for (int v = 0; v < kDissolveCells; ++v) {
      const bool top = shot[at(v / 80, v % 80)] == picture.span()[at(v / 80, v % 80)];
      const bool bottom = shot[at(v / 80 + 100, v % 80)] == picture.span()[at(v / 80 + 100, v % 80)];
      // Both rows of a cell are written in one step, so a tick must never find just one of them
      // drawn.
      ASSERT_EQ(top, bottom) << v;
      if (top) {
        ++shown;
        last_shown = std::max(last_shown, pos[static_cast<std::size_t>(v)]);
      } else {
        first_hidden = std::min(first_hidden, pos[static_cast<std::size_t>(v)]);
      }
    }
    // If n cells are shown and they are the first n of the order, the last shown one has position
    // n - 1 and the first hidden one position n. A cell drawn out of turn breaks both equalities.
    EXPECT_EQ(last_shown + 1, shown);
    EXPECT_EQ(first_hidden, shown);
  }
  for (int y = 0; y < 200; ++y) {
    for (int c = 0; c < 80; ++c) ASSERT_EQ(screen()[at(y, c)], picture.span()[at(y, c)]);
  }
}

TEST_F(DissolveTest, ShapeListsFollowTheOrder) {
  const ShapeHandle one = make_shape(1, 1, {0x1B});
  EXPECT_EQ(lib_.MAKE_DISSOLVE_LIST(one), DissolveList{0});

  PictureBuffer p = random_picture(6);
  const ShapeHandle figure = lib_.INIT_SHAPE(p, 0, 0, 26, 152);
  DissolveList plain = lib_.MAKE_DISSOLVE_LIST(figure);
  // 26 bytes by 152 rows are 3952 bytes, fewer than the 8000 cells, so each byte index of the
  // shape appears in the list.
  ASSERT_EQ(plain.size(), 26u * 152u);
  for (std::size_t i = 0; i < plain.size(); ++i) ASSERT_EQ(plain[i], static_cast<std::int16_t>(i));

  lib_.seed_random(3);
  lib_.SHUFFLE_DISSOLVE_ORDER(6000);
  const auto pos = positions();
  const DissolveList list = lib_.MAKE_DISSOLVE_LIST(figure);
  std::vector<std::int16_t> sorted = list;
  std::sort(sorted.begin(), sorted.end());
  // Same members as the unshuffled list; the loop below then checks their sequence. Together they
  // say that the list is the dissolve order with the numbers from 3952 up left out.
  ASSERT_EQ(sorted, plain);
  for (std::size_t i = 1; i < list.size(); ++i) {
    ASSERT_LT(pos[static_cast<std::size_t>(list[i - 1])], pos[static_cast<std::size_t>(list[i])]);
  }
  // Two shapes of the same size get the same list.
  EXPECT_EQ(lib_.MAKE_DISSOLVE_LIST(lib_.INIT_SHAPE(p, 100, 10, 26, 152)), list);
  // More bytes than cells: the list holds only the 8000 cell numbers.
  EXPECT_EQ(lib_.MAKE_DISSOLVE_LIST(lib_.INIT_SHAPE(p, 0, 0, 100, 90)).size(), 8000u);
}

TEST_F(DissolveTest, UnshuffledShapeDissolveDrawsRowByRowFromTheTop) {
  const PictureBuffer p = random_picture(7);
  const ShapeHandle h = lib_.INIT_SHAPE(p, 0, 0, 26, 152);
  const DissolveList list = lib_.MAKE_DISSOLVE_LIST(h);
  const Shape& s = lib_.shape(h);
  // The area under the shape gets the complement of its pixels, so a byte not yet drawn cannot
  // match by chance. The shape goes to x 0, y 24.
  for (int i = 0; i < 26 * 152; ++i) {
    screen()[at(24 + i / 26, i % 26)] = static_cast<std::uint8_t>(~s.pixels[static_cast<std::size_t>(i)]);
  }
  const auto shots = watch([&] { lib_.DISSOLVE_SHAPE(h, list, 5, 0, 24); });
  ASSERT_GT(shots.size(), 1u);
  for (const auto& shot : shots) {
    int drawn = 0;
    while (drawn < 26 * 152 && shot[at(24 + drawn / 26, drawn % 26)] == s.pixels[static_cast<std::size_t>(drawn)]) ++drawn;
    // Past the matching start no byte may be drawn yet, which rules out any step ahead of its
    // turn.
    for (int i = drawn; i < 26 * 152; ++i) {
      ASSERT_NE(shot[at(24 + i / 26, i % 26)], s.pixels[static_cast<std::size_t>(i)]) << i;
    }
  }
}

TEST_F(DissolveTest, ShapeDissolvesEndAsTheirDrawingOperations) {
  lib_.seed_random(9);
  lib_.SHUFFLE_DISSOLVE_ORDER(6000);
  const PictureBuffer p = random_picture(8);
  const ShapeHandle image = lib_.INIT_SHAPE(p, 0, 0, 22, 113);
  // x 88 is byte column 22, right beside the 22-byte-wide image, so the mask holds other random
  // pixels of the same size.
  const ShapeHandle mask = lib_.INIT_SHAPE(p, 88, 0, 22, 113);
  const DissolveList list = lib_.MAKE_DISSOLVE_LIST(image);
  // 12 falls on a byte boundary at four pixels a byte and 13 does not. At y 88 the 113 rows reach
  // row 200, one below the screen.
  for (const auto& [x, y] : std::vector<std::pair<int, int>>{{12, 10}, {13, 40}, {180, 88}}) {
    SCOPED_TRACE(std::to_string(x) + "," + std::to_string(y));
    scribble(static_cast<std::uint32_t>(x));
    const auto start = screen_copy();
    lib_.DRAW_SHAPE(image, static_cast<std::int16_t>(x), static_cast<std::int16_t>(y));
    const auto drawn = screen_copy();
    // The background is put back before each operation, so that the plain drawing and the dissolve
    // start from the same bytes. The masked pair below needs this as well, since its result may
    // keep parts of the background.
    std::copy(start.begin(), start.end(), screen().begin());
    lib_.DISSOLVE_SHAPE(image, list, 5, static_cast<std::int16_t>(x), static_cast<std::int16_t>(y));
    EXPECT_EQ(screen_copy(), drawn);

    std::copy(start.begin(), start.end(), screen().begin());
    lib_.MASK_SHAPE(mask, image, static_cast<std::int16_t>(x), static_cast<std::int16_t>(y));
    const auto masked = screen_copy();
    std::copy(start.begin(), start.end(), screen().begin());
    lib_.DISSOLVE_MASKED_SHAPE(mask, image, list, 5, static_cast<std::int16_t>(x), static_cast<std::int16_t>(y));
    EXPECT_EQ(screen_copy(), masked);
  }
}

// A step costs its own work on a 4.77 MHz 8088, counted from its
// instructions (21 turns for a shape byte, 17 for two screen bytes set to
// black, 26 for two copied from a picture, 24 for a masked byte), and then
// its delay in empty loop turns.  With delay 0 the intro's figure takes
// 3952 x 21 turns, the goodbye's fade to black 8000 x 17.
TEST_F(DissolveTest, EveryStepCostsItsWorkAndItsDelay) {
  PictureBuffer p;
  const ShapeHandle h = lib_.INIT_SHAPE(p, 0, 0, 10, 10);
  const ShapeHandle m = lib_.INIT_SHAPE(p, 40, 0, 10, 10);
  const DissolveList list = lib_.MAKE_DISSOLVE_LIST(h);
  struct Case {
    const char* name;
    std::uint64_t steps;
    std::uint64_t work_turns;
    // Takes the delay as its argument, so that each dissolve can be timed with and without one.
    std::function<void(std::int16_t)> dissolve;
  };
  const Case cases[] = {
      {"DISSOLVE_SHAPE", 100, 21, [&](std::int16_t d) { lib_.DISSOLVE_SHAPE(h, list, d, 0, 0); }},
      {"DISSOLVE_MASKED_SHAPE", 100, 24, [&](std::int16_t d) { lib_.DISSOLVE_MASKED_SHAPE(m, h, list, d, 0, 0); }},
      {"DISSOLVE_TO_BLACK", 8000, 17, [&](std::int16_t d) { lib_.DISSOLVE_TO_BLACK(d); }},
      {"DISSOLVE_IN_PICTURE", 8000, 26, [&](std::int16_t d) { lib_.DISSOLVE_IN_PICTURE(p.span(), d); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    for (const std::int16_t delay : {std::int16_t{0}, std::int16_t{5}}) {
      const std::uint64_t start = pc_.now_ns();
      c.dissolve(delay);
      // With delay 5 DISSOLVE_SHAPE takes 100 x (21 + 5) = 2600 turns; with delay 0
      // DISSOLVE_TO_BLACK takes 8000 x 17 = 136000. The full-screen dissolves have 8000 steps
      // because each handles two of the 16000 pixel bytes.
      const std::uint64_t turns = c.steps * (c.work_turns + static_cast<std::uint64_t>(delay));
      // The match is exact, so emulated time spent outside the steps, in setup for instance, would
      // fail here.
      EXPECT_EQ(pc_.now_ns() - start, turns * platform::kBusyTurnNs) << "delay " << delay;
    }
  }
}

}  // namespace
}  // namespace zub::picture::testing
