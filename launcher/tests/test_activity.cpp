// A stand-in activity program for the launcher's tests.  It keeps a record
// of the out.dat it was handed (appended to activity.log); then, as the test
// arranged it with files beside it:
// - activity_crash: it crashes (ends by a signal) without writing in.dat;
// - activity_in.dat: it writes that as "IN.DAT" before it ends, as an
//   activity does when the child quits it (the test's bytes may be results,
//   garbage or numbers too large);
// - neither: it ends without writing in.dat, as after Ctrl-Break.
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

int main() {
  std::ifstream out_dat("out.dat", std::ios::binary);
  std::ostringstream handed;
  handed << out_dat.rdbuf();
  std::ofstream("activity.log", std::ios::binary | std::ios::app) << handed.str() << "--\n";
  std::error_code ec;
  if (std::filesystem::exists("activity_crash", ec)) std::abort();
  if (std::filesystem::exists("activity_in.dat", ec))
    std::filesystem::copy_file("activity_in.dat", "IN.DAT", std::filesystem::copy_options::overwrite_existing, ec);
  return ec ? 1 : 0;
}
