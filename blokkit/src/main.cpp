// The add program: Blokkit, the addition activity, on the virtual PC.  The
// launcher starts it as "add.exe".
#include "zub/blokkit/activity.h"
#include "zub/runtime/services.h"
#include "zub/platform/pc.h"

int main(int argc, char** argv) {
  return zub::platform::run_main("add", argc, argv, [](zub::platform::Pc& pc) {
    zub::runtime::Services services(pc);
    zub::blokkit::Activity activity(services);
    activity.START_ACTIVITY();
  });
}
