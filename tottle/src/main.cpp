// The bonus program: Tottle, the number-bond activity, on the virtual PC.
// The launcher starts it as "bonus.exe".
#include "zub/platform/pc.h"
#include "zub/tottle/activity.h"

int main(int argc, char** argv) {
  const zub::platform::Program& program = zub::tottle::kProgram;
  return zub::platform::run_main(program.name(), argc, argv, [&](zub::platform::Pc& pc) { program.main(pc); });
}
