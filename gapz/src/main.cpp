// The gapz program: the subtraction activity on the virtual PC.
#include "zub/gapz/activity.h"
#include "zub/gapz/services.h"
#include "zub/platform/pc.h"

int main() {
  return zub::platform::run_main("gapz", [](zub::platform::Pc& pc) {
    zub::gapz::Services services(pc);
    zub::gapz::Activity activity(services);
    activity.START_ACTIVITY();
  });
}
