// The subtraction activity on the kit: its built-in list is the kit's.
#include "zub/gapz/activity.h"

namespace zub::gapz {

const platform::Program kProgram{"gapz.exe", "Gapzo", activity::run_activity<Activity>};

Activity::Activity(Services& services) : Activity(services, built_in_list()) {}

Activity::Activity(Services& services, std::span<const DataItem> list) : Kit(services, list) {}

}  // namespace zub::gapz
