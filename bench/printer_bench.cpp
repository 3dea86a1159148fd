// Measures the printer on the certificate printout: the launcher's PRINTOUT
// makes the job (Ann Lee, Gapzo, 7 of 12) on a headless virtual PC, then
// the job is interpreted, rendered to a PDF document, and rendered to PNG
// pictures at two resolutions; each many times, the median reported.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "zub/launcher/launcher.h"
#include "zub/printer/dot_matrix_printer.h"
#include "zub/testing/temp_dir.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

// The certificate's job, made in a game folder of its own (removed
// afterwards).
std::vector<std::uint8_t> certificate_job() {
  const zub::test_support::TempDir game;
  const fs::path& dir = game.path();
  for (const auto& entry : fs::directory_iterator(ZUB_GAME_DIR))
    if (entry.path().extension() == ".cpr") fs::copy_file(entry.path(), dir / entry.path().filename());
  std::ofstream(dir / "in.dat") << " 7 \r\n 12 \r\n";
  zub::platform::Options options = zub::platform::Options::headless_virtual();
  options.directory = dir;
  options.key_script.emplace(2, 'x');  // the printer's ready, the message
  options.printer = zub::platform::PrinterDestination::raw("zub-printer.prn");
  zub::platform::Pc pc(options, "launcher");
  zub::launcher::Launcher launcher(pc);
  launcher.library().INIT_ROW_TABLES();
  launcher.allocate_picture_buffers();
  launcher.library().LOAD_FONT();
  launcher.set_names("Ann", "Lee");
  try {
    launcher.PRINTOUT(1);
  } catch (const zub::platform::ProgramExit& e) {
    throw std::runtime_error("the launcher ended with status " + std::to_string(e.status) +
                             " before the printout was made");
  }
  std::ifstream in(dir / "zub-printer.prn", std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Median wall time of `runs` calls, in milliseconds.
double median_ms(int runs, const std::function<void()>& work) {
  std::vector<double> times;
  for (int i = 0; i < runs; ++i) {
    const auto t0 = Clock::now();
    work();
    times.push_back(std::chrono::duration<double, std::milli>(Clock::now() - t0).count());
  }
  std::sort(times.begin(), times.end());
  return times[times.size() / 2];
}

void run() {
  using namespace zub::printer;
  const std::vector<std::uint8_t> job = certificate_job();
  std::printf("certificate job: %zu bytes\n", job.size());

  std::size_t dots = 0;
  const double interpret = median_ms(50, [&] {
    EscpInterpreter printer(Paper::a4, [&](Page&& page) { dots = page.dot_count(); });
    printer.feed(job);
    printer.end_job();
  });
  std::printf("interpreting it: %.2f ms (%zu dots on one page)\n", interpret, dots);

  std::size_t pdf_bytes = 0;
  const double pdf = median_ms(20, [&] { pdf_bytes = render_job(job, {Paper::a4, 100, false, 150}).pdf.size(); });
  std::printf("to PDF (A4): %.1f ms, %zu bytes\n", pdf, pdf_bytes);
  const double turned = median_ms(20, [&] { render_job(job, {Paper::a4, 100, false, 150, Turn::left}); });
  std::printf("to a PDF page turned to be read, as the printer device makes it: %.1f ms\n", turned);

  std::optional<Page> page;
  EscpInterpreter keep(Paper::a4, [&](Page&& p) { page.emplace(std::move(p)); });
  keep.feed(job);
  keep.end_job();
  for (const double dpi : {100.0, 150.0, 300.0}) {
    std::size_t png_bytes = 0;
    const double png = median_ms(10, [&] { png_bytes = render_png(*page, dpi).size(); });
    std::printf("the page to PNG at %.0f dpi: %.1f ms, %zu bytes\n", dpi, png, png_bytes);
  }
  const double both = median_ms(10, [&] { render_job(job, {Paper::a4, 100, true, 150}); });
  std::printf("the whole job to PDF and PNG at 150 dpi: %.1f ms\n", both);
}

}  // namespace

int main() {
  try {
    run();
  } catch (const std::exception& e) {
    std::fprintf(stderr, "printer_bench: %s\n", e.what());
    return 1;
  }
  return 0;
}
