// The launcher program: one visit of the child.
#include "zub/launcher/launcher.h"

int main(int argc, char** argv) {
  return zub::platform::run_main("launcher", argc, argv, [](zub::platform::Pc& pc) {
    zub::launcher::Launcher launcher(pc);
    launcher.START_UP();
  });
}
