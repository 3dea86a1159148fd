// The add program: Blokkit, the addition activity, on the virtual PC.  The
// launcher starts it as "add.exe".
#include "zub/blokkit/activity.h"
#include "zub/gapz/services.h"
#include "zub/platform/pc.h"

int main(int argc, char** argv) {
  return zub::platform::run_main("add", argc, argv, [](zub::platform::Pc& pc) {
    zub::gapz::Services services(pc);
    zub::blokkit::Activity activity(services);
    activity.START_ACTIVITY();
  });
}
