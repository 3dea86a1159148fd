// The gapz program: the subtraction activity on the virtual PC.
#include "zub/gapz/activity.h"
#include "zub/runtime/services.h"
#include "zub/platform/pc.h"

int main(int argc, char** argv) {
  return zub::platform::run_main("gapz", argc, argv, [](zub::platform::Pc& pc) {
    zub::runtime::Services services(pc);
    zub::gapz::Activity activity(services);
    activity.START_ACTIVITY();
  });
}
