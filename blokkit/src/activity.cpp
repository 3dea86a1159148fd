// Blokkit on the kit: its built-in list and its block images.
#include "zub/blokkit/activity.h"

#include "zub/blokkit/block_values.h"

namespace zub::blokkit {

// Defines the program entry that main runs, appends the block values to the kit's data list, and
// prepares the three block images that draw_tray puts on screen.
const platform::Program kProgram{"add.exe", "Blokkit", activity::run_activity<Activity>};

std::vector<DataItem> built_in_list() {
  // The kit's own items come first, so their positions stay unchanged.
  std::vector<DataItem> list = activity::built_in_list();
  const std::span<const std::int16_t> values = block_values();
  list.reserve(list.size() + values.size());
  // Widening keeps the sign: -1 stays -1.
  for (std::int16_t value : values) list.emplace_back(std::int32_t{value});
  return list;
}

Activity::Activity(Services& services) : Kit(services, built_in_list()) {
  activity_title = "Blokkit";
  level_titles.assign(kLevelTitles.begin(), kLevelTitles.end());
}

void Activity::LOAD_BLOCK_IMAGES() {
  blank_capture(unit_cube, kCubeSize, kCubeSize);
  blank_capture(ten_rod, kCubeSize, kRodLength);
  blank_capture(hundred_flat, kRodLength, kRodLength);
  // The captures must exist first, since their sizes set these counts.
  read_image_words(unit_cube, unit_cube.size() - 1);
  read_image_words(ten_rod, ten_rod.size() - 1);
  read_image_words(hundred_flat, hundred_flat.size() - 1);
  // RUN_LESSON loads the images only while this is 0.
  blocks_loaded = 1;
}

}  // namespace zub::blokkit
