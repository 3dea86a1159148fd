// Tottle on the kit: the program, and the titles Zub remembers it by.
#include "zub/tottle/activity.h"

namespace zub::tottle {

const platform::Program kProgram{"bonus.exe", "Tottle", activity::run_activity<Activity>};

// Tottle needs no images of its own: its frames and dots are drawn.
Activity::Activity(Services& services) : Kit(services, activity::built_in_list()) {
  activity_title = "Tottle";
  level_titles.assign(kLevelTitles.begin(), kLevelTitles.end());
}

}  // namespace zub::tottle
