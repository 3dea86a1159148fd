// The add program: Blokkit, the addition activity, on the virtual PC.  The
// launcher starts it as "add.exe".
#include "zub/blokkit/activity.h"
#include "zub/platform/pc.h"

int main(int argc, char** argv) {
  const zub::platform::Program& program = zub::blokkit::kProgram;
  return zub::platform::run_main(program.name(), argc, argv, [&](zub::platform::Pc& pc) { program.main(pc); });
}
