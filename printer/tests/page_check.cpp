// printer_page_check [--turn left|right] [--centred] JOB.prn PAGE.png DPI [MAX_SHIFT_INCHES]
//
// Says whether the page picture (from any renderer: ours, or a print queue's
// PDF turned into PNG) shows the dots of the printer job at their places;
// with --turn, on a picture of the sheet turned so; with --centred, at the
// places of the printout moved as a whole to the middle of the sheet.
// Exit status 0 when it does, 1 when it does not, 2 on bad arguments.
#include <fstream>
#include <iostream>
#include <iterator>
#include <string>
#include <vector>

#include "zub/printer/testing/printout_check.h"

int main(int argc, char** argv) {
  using namespace zub::printer::testing;
  zub::printer::Turn turn = zub::printer::Turn::none;
  if (argc > 2 && std::string(argv[1]) == "--turn") {
    const auto t = zub::printer::parse_turn(argv[2]);
    if (!t) {
      std::cerr << "printer_page_check: --turn is left, right or none\n";
      return 2;
    }
    turn = *t;
    argv += 2;
    argc -= 2;
  }
  zub::printer::Placement placement = zub::printer::Placement::as_printed;
  if (argc > 1 && std::string(argv[1]) == "--centred") {
    placement = zub::printer::Placement::centred;
    ++argv;
    --argc;
  }
  if (argc < 4 || argc > 5) {
    std::cerr << "usage: printer_page_check [--turn left|right] [--centred] JOB.prn PAGE.png DPI [MAX_SHIFT_INCHES]\n";
    return 2;
  }
  std::ifstream in(argv[1], std::ios::binary);
  const std::vector<std::uint8_t> job((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (!in.eof() && !in) {
    std::cerr << "printer_page_check: cannot read " << argv[1] << "\n";
    return 2;
  }
  const std::optional<BandJobDots> dots = decode_band_job(job);
  if (!dots) {
    std::cerr << "printer_page_check: " << argv[1] << " is not a job of bit-image lines\n";
    return 2;
  }
  const std::optional<GreyImage> page = read_png(argv[2]);
  if (!page) {
    std::cerr << "printer_page_check: cannot read the picture " << argv[2] << "\n";
    return 2;
  }
  const double dpi = std::stod(argv[3]);
  const double shift = argc == 5 ? std::stod(argv[4]) : 0.05;
  const PrintoutCheck check = check_printout(*dots, *page, dpi, shift, turn, placement);
  std::cout << (check.ok ? "printout matches: " : "printout DOES NOT match: ") << check.summary << "\n";
  return check.ok ? 0 : 1;
}
