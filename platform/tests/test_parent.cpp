// A visit of the program-start tests as a process of its own: "parent"
// starts child.exe from the table of test programs, with the settings of
// the environment.
#include "test_programs.h"

int main() {
  using namespace zub::platform;
  Options options;
  try {
    options = options_from_environment();
  } catch (const std::exception&) {
    return 2;
  }
  options.directory = std::filesystem::current_path();
  return run_main(std::move(options), "parent", testing::kTestPrograms,
                  [](Pc& pc) { pc.exit(testing::parent_program(pc)); });
}
