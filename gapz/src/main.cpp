// The gapz program: the subtraction activity on the virtual PC.
#include "zub/gapz/activity.h"
#include "zub/gapz/services.h"
#include "zub/platform/pc.h"

int main(int argc, char** argv) {
  return zub::platform::run_main("gapz", argc, argv, [](zub::platform::Pc& pc) {
    zub::gapz::Services services(pc);
    zub::gapz::Activity activity(services);
    activity.START_ACTIVITY();
  });
}
