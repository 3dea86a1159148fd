// Measures zub-report end to end on 100,000 lines of records.csv, in a
// folder of its own, in two shapes:
//   - a school class's year: 25 children, two activities, the school days
//     of a year, many sessions a day;
//   - a line a day over the years, so that the table of day totals has a
//     row for every line;
// zub-report is run on each for all children and for one child, several
// times, and the medians are reported.
//
//   report_bench [LINES] [RUNS] [ZUB_REPORT]
//
// LINES defaults to 100000, RUNS to 5, ZUB_REPORT to the one built beside.
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "zub/report/records.h"
#include "zub/testing/temp_dir.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

constexpr const char* kFirstNames[] = {"Ann",   "Bo",    "Zoë",   "Émile", "Jan",   "Léa",  "Ömer",  "Sam",  "Ida",
                                       "Kai",   "Mia",   "Noé",   "Olu",   "Pía",   "Raj",  "Siân",  "Tom",  "Uma",
                                       "Vítek", "Wen",   "Xavi",  "Yusuf", "Zdeněk", "Åsa", "Björn"};
constexpr const char* kLastNames[] = {"Lee", "Li", "Müller", "Ångström", "Nowak"};

// The file: `per_day` sessions on each school day (Monday to Friday) from
// September 2026 on, the children in turn; or with `school_days` false a
// session on every day of the calendar.
void write_records(const fs::path& file, long lines, long per_day, bool school_days) {
  std::ofstream out(file, std::ios::binary);
  out << zub::report::kRecordsHeader << "\n";
  constexpr long kChildren = std::size(kFirstNames);
  std::chrono::sys_days day{std::chrono::year{2026} / 9 / 1};
  long today = 0;
  for (long i = 0; i < lines; ++i) {
    if (today == per_day) {
      today = 0;
      do day += std::chrono::days{1};
      while (school_days && std::chrono::weekday{day}.c_encoding() % 6 == 0);  // Sunday 0, Saturday 6
    }
    const std::chrono::year_month_day ymd{day};
    const long minute = 8 * 60 + today * 400 / per_day;
    zub::report::Record r;
    char when[80];
    std::snprintf(when, sizeof when, "%04d-%02u-%02uT%02ld:%02ld:%02ld", static_cast<int>(ymd.year()),
                  static_cast<unsigned>(ymd.month()), static_cast<unsigned>(ymd.day()), minute / 60, minute % 60,
                  i % 60);
    r.date_time = when;
    r.first_name = kFirstNames[i % kChildren];
    r.last_name = kLastNames[i % kChildren % std::size(kLastNames)];
    r.activity = i % 3 == 0 ? "Blokkit" : "Gapzo";
    r.digits_typed = 10 + i % 11;
    r.digits_right = r.digits_typed - i % 5;
    out << zub::report::csv_line(r);
    ++today;
  }
  if (!out) throw std::runtime_error("cannot write " + file.string());
}

// One run of zub-report in `dir`; its wall time in seconds.
double run_report(const std::string& program, const fs::path& dir, const std::vector<std::string>& arguments) {
  std::vector<std::string> argv{program, "--data-dir", dir.string()};
  argv.insert(argv.end(), arguments.begin(), arguments.end());
  std::vector<char*> pointers;
  for (std::string& a : argv) pointers.push_back(a.data());
  pointers.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
  const auto t0 = Clock::now();
  pid_t pid = 0;
  const int error = posix_spawn(&pid, program.c_str(), &actions, nullptr, pointers.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (error != 0) throw std::runtime_error("cannot start " + program + ": " + std::strerror(error));
  int status = 0;
  while (::waitpid(pid, &status, 0) < 0)
    if (errno != EINTR) throw std::runtime_error("lost " + program);
  const double seconds = std::chrono::duration<double>(Clock::now() - t0).count();
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
    throw std::runtime_error(program + " failed (wait status " + std::to_string(status) + ")");
  return seconds;
}

double median_seconds(const std::string& program, int runs, const fs::path& dir,
                      const std::vector<std::string>& arguments) {
  std::vector<double> times;
  for (int i = 0; i < runs; ++i) times.push_back(run_report(program, dir, arguments));
  std::sort(times.begin(), times.end());
  return times[times.size() / 2];
}

void measure(const std::string& shape, const std::string& program, long lines, int runs, long per_day,
             bool school_days) {
  const zub::test_support::TempDir dir;
  write_records(dir.path() / "records.csv", lines, per_day, school_days);
  std::printf("%s: %ld lines, %ju bytes\n", shape.c_str(), lines,
              static_cast<std::uintmax_t>(fs::file_size(dir.path() / "records.csv")));
  const fs::path pdf = dir.path() / "report.pdf";
  const double all = median_seconds(program, runs, dir.path(), {"--out", pdf.string()});
  std::printf("  zub-report, all children: %.3f s (median of %d)\n", all, runs);
  const double one = median_seconds(program, runs, dir.path(), {"--child", "Zoë Müller", "--out", pdf.string()});
  std::printf("  zub-report --child \"Zoë Müller\": %.3f s (median of %d)\n", one, runs);
}

}  // namespace

int main(int argc, char** argv) {
  try {
    const long lines = argc > 1 ? std::stol(argv[1]) : 100'000;
    const int runs = argc > 2 ? std::stoi(argv[2]) : 5;
    const std::string program = argc > 3 ? argv[3] : ZUB_REPORT;
    if (lines < 1 || runs < 1) throw std::invalid_argument("LINES and RUNS are counts from 1");
    // About 190 school days in a year.
    measure("a class's school year", program, lines, runs, std::max(1L, lines / 190), true);
    measure("a line a day", program, lines, runs, 1, false);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "report_bench: %s\n", e.what());
    return 1;
  }
  return 0;
}
