// The launcher program: one visit of the child.
#include "zub/launcher/launcher.h"

int main() {
  return zub::platform::run_main("launcher", [](zub::platform::Pc& pc) {
    zub::launcher::Launcher launcher(pc);
    launcher.START_UP();
  });
}
