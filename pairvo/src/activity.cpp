// Pairvo on the kit: the program and the activity's levels.
#include "zub/pairvo/activity.h"

namespace zub::pairvo {

const platform::Program kProgram{"mini.exe", "Pairvo", activity::run_activity<Activity>};

Activity::Activity(Services& services)
    : Kit(services, activity::built_in_list()), random_([this] { return rt_.rnd(); }) {
  activity_title = "Pairvo";
  level_titles.emplace_back();
  for (int l = 1; l <= kLevelCount; ++l) level_titles.emplace_back(kLevels[static_cast<std::size_t>(l)].title);
  // Every judgement counts once.
  problem_weight = 1;
  bubble_radius = kBubbleRadius;
  bubble_aspect = 0.11 * 88 / kBubbleRadius;  // the sisters' bubble's height
}

}  // namespace zub::pairvo
