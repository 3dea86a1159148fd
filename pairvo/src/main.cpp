// The mini program: Pairvo, the pairs game, on the virtual PC.  The
// launcher starts it as "mini.exe".
#include "zub/pairvo/activity.h"
#include "zub/platform/pc.h"

int main(int argc, char** argv) {
  const zub::platform::Program& program = zub::pairvo::kProgram;
  return zub::platform::run_main(program.name(), argc, argv, [&](zub::platform::Pc& pc) { program.main(pc); });
}
