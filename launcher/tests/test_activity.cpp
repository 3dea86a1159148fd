// A stand-in activity program for the launcher's tests.  It keeps a record
// of the out.dat it was handed (appended to activity.log) and, when the test
// left an activity_in.dat beside it, writes that as in.dat before it ends,
// as an activity does when the child quits it.
#include <filesystem>
#include <fstream>
#include <sstream>

int main() {
  std::ifstream out_dat("out.dat", std::ios::binary);
  std::ostringstream handed;
  handed << out_dat.rdbuf();
  std::ofstream("activity.log", std::ios::binary | std::ios::app) << handed.str() << "--\n";
  std::error_code ec;
  if (std::filesystem::exists("activity_in.dat", ec))
    std::filesystem::copy_file("activity_in.dat", "in.dat", std::filesystem::copy_options::overwrite_existing, ec);
  return ec ? 1 : 0;
}
