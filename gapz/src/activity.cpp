// The subtraction activity on the kit: its built-in list is the kit's.
#include "zub/gapz/activity.h"

namespace zub::gapz {

namespace {
int run(platform::Pc& pc) {
  Services services(pc);
  Activity activity(services);
  activity.START_ACTIVITY();
}
}  // namespace

const platform::Program kProgram{"gapz.exe", "Gapzo", run};

Activity::Activity(Services& services) : Activity(services, built_in_list()) {}

Activity::Activity(Services& services, std::span<const DataItem> list) : Kit(services, list) {}

}  // namespace zub::gapz
