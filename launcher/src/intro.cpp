// The intro: the host dissolves in, a few pictures follow, seven pairs of
// walkers march in from both edges along the bottom, and fourteen tiles
// replace them one by one, each with a short random low note.
#include "zub/launcher/launcher.h"

namespace zub::launcher {

namespace {
constexpr int kWalkerFrames = 9;  // three walk cycles of three frames a side
constexpr int kPasses = 7;
constexpr int kTiles = 14;
constexpr std::int16_t kWalkY = 180;
}  // namespace

void Launcher::INTRO() {
  note_scene("INTRO");
  const auto p1 = picture1();
  const auto p2 = picture2();

  // Opening.
  // Cut all shapes in order; the two figures stay after the scene.
  figure_ = lib_.INIT_SHAPE(p1, 0, 0, 26, 152);
  second_figure_ = lib_.INIT_SHAPE(p1, 228, 0, 23, 142);
  std::vector<ShapeHandle> shapes;
  const ShapeHandle i1 = shapes.emplace_back(lib_.INIT_SHAPE(p1, 104, 0, 31, 40));
  const ShapeHandle i2 = shapes.emplace_back(lib_.INIT_SHAPE(p1, 104, 87, 32, 40));
  const ShapeHandle i3 = shapes.emplace_back(lib_.INIT_SHAPE(p1, 0, 152, 19, 24));
  const ShapeHandle i4 = shapes.emplace_back(lib_.INIT_SHAPE(p2, 64, 146, 55, 53));
  const ShapeHandle i5 = shapes.emplace_back(lib_.INIT_SHAPE(p1, 284, 164, 4, 8));
  std::array<ShapeHandle, kWalkerFrames> left{};
  std::array<ShapeHandle, kWalkerFrames> right{};
  for (int k = 0; k < kWalkerFrames; ++k) {
    const auto x = static_cast<std::int16_t>(16 * k);
    left[static_cast<std::size_t>(k)] = shapes.emplace_back(lib_.INIT_SHAPE(p1, x, 179, 4, 10));
    right[static_cast<std::size_t>(k)] = shapes.emplace_back(lib_.INIT_SHAPE(p1, x, 190, 4, 10));
  }
  std::array<ShapeHandle, kTiles> tiles{};
  for (int k = 0; k <= 10; ++k)
    tiles[static_cast<std::size_t>(k)] =
        shapes.emplace_back(lib_.INIT_SHAPE(p1, static_cast<std::int16_t>(144 + 16 * k), 179, 4, 10));
  for (int k = 11; k < kTiles; ++k)
    tiles[static_cast<std::size_t>(k)] =
        shapes.emplace_back(lib_.INIT_SHAPE(p1, static_cast<std::int16_t>(144 + 16 * (k - 11)), 189, 4, 10));
  picture::DissolveList figure_list = lib_.MAKE_DISSOLVE_LIST(figure_);

  // The host dissolves in.
  lib_.DISSOLVE_SHAPE(figure_, figure_list, 5, 0, 24);
  WAIT_TICKS(3);
  picture::DissolveList i4_list = lib_.MAKE_DISSOLVE_LIST(i4);
  lib_.DRAW_SHAPE(i1, 108, 24);
  WAIT_TICKS(9);
  // I3 at twice its size, straight onto the screen.
  lib_.DRAW_SHAPE_DOUBLE_INTO(pc_.display(), i3, 132, 100);
  WAIT_TICKS(34);
  // Erase I1.
  lib_.XOR_SHAPE(i1, 108, 24);
  lib_.DISSOLVE_SHAPE(i4, i4_list, 5, 88, 20);
  // The first figure makes way for the second.
  lib_.XOR_SHAPE(figure_, 0, 24);
  lib_.DRAW_SHAPE(second_figure_, 0, 24);
  figure_list.clear();
  figure_list.shrink_to_fit();
  i4_list.clear();
  i4_list.shrink_to_fit();

  // Parade.
  int s = 0;
  for (int pass = 0; pass < kPasses; ++pass) {
    // A walk cycle for each side, two separate draws.
    const int lc = (lib_.next_random() % 3) * 3;
    const int rc = (lib_.next_random() % 3) * 3;
    const std::int16_t left_stop = PARADE_STOPS[static_cast<std::size_t>(pass)];
    const std::int16_t right_stop = PARADE_STOPS[static_cast<std::size_t>(pass + kPasses)];
    std::int16_t xl = 0;
    std::int16_t xr = 304;
    int f = 0;
    bool left_stopped = false;
    bool right_stopped = false;
    const auto walker_left = [&] { return left[static_cast<std::size_t>(lc + f)]; };
    const auto walker_right = [&] { return right[static_cast<std::size_t>(rc + f)]; };
    const auto draw_walkers = [&] {
      if (!left_stopped) lib_.XOR_SHAPE(walker_left(), xl, kWalkY);
      if (!right_stopped) lib_.XOR_SHAPE(walker_right(), xr, kWalkY);
    };
    while (!left_stopped || !right_stopped) {
      ++s;
      draw_walkers();
      if (s % 2 == 1) WAIT_TICKS(1);  // two steps a tick
      draw_walkers();                 // the same calls again erase them
      f = f == 2 ? 0 : f + 1;
      xl = static_cast<std::int16_t>(xl + 4);
      if (xl == left_stop && !left_stopped) {
        left_stopped = true;
        lib_.XOR_SHAPE(walker_left(), xl, kWalkY);  // it stays standing
      }
      xr = static_cast<std::int16_t>(xr - 4);
      if (xr == right_stop && !right_stopped) {
        right_stopped = true;
        lib_.XOR_SHAPE(walker_right(), xr, kWalkY);
      }
    }
    if (pass == 0) lib_.DRAW_SHAPE(i5, 52, 32);
  }

  // Tiles, left to right over the standing walkers.
  WAIT_TICKS(9);
  for (int k = 0; k < kTiles; ++k) {
    PLAY_NOTE(static_cast<std::int16_t>(lib_.next_random() % 4), 1, 10);
    const std::size_t stop = k < kPasses ? static_cast<std::size_t>(kPasses - 1 - k) : static_cast<std::size_t>(k);
    lib_.DRAW_SHAPE(tiles[static_cast<std::size_t>(k)], PARADE_STOPS[stop], kWalkY);
    WAIT_TICKS(2);
  }

  // Closing.
  lib_.XOR_SHAPE(i4, 88, 20);
  lib_.DRAW_SHAPE(i2, 108, 24);
  release(shapes);
}

}  // namespace zub::launcher
