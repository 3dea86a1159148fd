// The gapz program: the subtraction activity on the virtual PC.
#include "zub/gapz/activity.h"
#include "zub/platform/pc.h"

int main(int argc, char** argv) {
  const zub::platform::Program& program = zub::gapz::kProgram;
  return zub::platform::run_main(program.name(), argc, argv, [&](zub::platform::Pc& pc) { program.main(pc); });
}
