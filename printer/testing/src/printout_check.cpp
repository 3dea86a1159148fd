/*
 * Replays a band job as movements of the print head to get the dot centres in inches, then looks
 * for those centres in a picture of the page. A centre goes through the centring move, then the
 * turn, then the scaling to pixels, and last a trial shift. The shift is chosen on a sample of the
 * dots, and the verdict is then taken on all of them.
 */
#include "zub/printer/testing/printout_check.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace zub::printer::testing {

namespace {
constexpr double kLeftIn = 0.25;
constexpr double kTopIn = 0.25;
}  // namespace

std::optional<BandJobDots> decode_band_job(std::span<const std::uint8_t> job) {
  BandJobDots dots;
  // The spacing in force until the job sends an ESC 3.
  double line_in = 1.0 / 6.0;
  double y = kTopIn;
  double x = kLeftIn;
  std::size_t i = 0;
  while (i < job.size()) {
    const std::uint8_t b = job[i];
    if (b == '\r') {
      x = kLeftIn;
      ++i;
    } else if (b == '\n') {
      x = kLeftIn;
      y += line_in;
      ++i;
    } else if (b == 0x1B && i + 2 < job.size() && job[i + 1] == '3') {
      // Takes effect at the next LF; y stays where it is. With n = 24 a line is 24/216 = 8/72
      // inch, so bands of eight pins join without a gap.
      line_in = job[i + 2] / 216.0;
      i += 3;
    } else if (b == 0x1B && i + 3 < job.size() && job[i + 1] == 'K') {
      // The count comes low byte first: 224, 1 means 224 + 256 = 480 columns.
      const std::size_t n = job[i + 2] + 256u * job[i + 3];
      i += 4;
      // The test above ensures i is at most job.size() here, so the subtraction cannot wrap.
      if (job.size() - i < n) return std::nullopt;
      // x keeps its place after the image, so a second image on the same line carries on to the
      // right of it.
      for (std::size_t c = 0; c < n; ++c, x += 1.0 / 60.0) {
        for (int pin = 0; pin < 8; ++pin) {
          const std::pair<double, double> centre{x, y + pin / 72.0};
          // The highest bit is the top pin: 0x81 strikes pins 0 and 7 and leaves out the six
          // between.
          if (job[i + c] & (0x80 >> pin))
            dots.struck.push_back(centre);
          else
            dots.left_out.push_back(centre);
        }
      }
      // Skips the data as a block, so a column byte equal to CR, LF or ESC is not taken for a
      // command.
      i += n;
    } else {
      // A command cut off within its parameters ends here too, since its length test fails.
      return std::nullopt;
    }
  }
  return dots;
}

PrintoutCheck check_printout(const BandJobDots& dots, const GreyImage& page, double dots_per_inch,
                             double max_shift_in, Turn turn, Placement placement) {
  PrintoutCheck check;
  // Returns with ok still false: a job without dots proves nothing about the page.
  if (dots.struck.empty()) {
    check.summary = "the job strikes no dot";
    return check;
  }
  // The sheet's own size, from the picture of it (turned or not).
  const PaperSize seen{page.width / dots_per_inch, page.height / dots_per_inch};
  const PaperSize sheet = turned(seen, turn);
  // Centred: the middle of the struck dots' rectangle on the middle of the
  // sheet.
  double move_x = 0;
  double move_y = 0;
  if (placement == Placement::centred) {
    double left = dots.struck[0].first, right = left, top = dots.struck[0].second, bottom = top;
    for (const auto& [x, y] : dots.struck) {
      left = std::min(left, x);
      right = std::max(right, x);
      top = std::min(top, y);
      bottom = std::max(bottom, y);
    }
    // Dots from 0.25 to 4.25 inches on a sheet 8.5 wide have their middle at 2.25, so they move
    // 4.25 - 2.25 = 2 inches. Left-out pins do not shape the rectangle but move along with it.
    move_x = sheet.width_in / 2 - (left + right) / 2;
    move_y = sheet.height_in / 2 - (top + bottom) / 2;
  }
  // The shift is added after the turn, so it is in pixels of the picture. A centre that falls
  // outside the picture counts as looked at but not inked.
  const auto fraction_inked = [&](const std::vector<std::pair<double, double>>& centres, int dx, int dy,
                                  std::size_t stride) {
    std::size_t inked = 0;
    std::size_t looked = 0;
    for (std::size_t k = 0; k < centres.size(); k += stride, ++looked) {
      const PointIn at = turned(PointIn{centres[k].first + move_x, centres[k].second + move_y}, sheet, turn);
      const int px = static_cast<int>(std::floor(at.x * dots_per_inch)) + dx;
      const int py = static_cast<int>(std::floor(at.y * dots_per_inch)) + dy;
      if (page.inked(px, py)) ++inked;
    }
    return looked == 0 ? 0.0 : static_cast<double>(inked) / static_cast<double>(looked);
  };

  // The shift that finds most struck dots, on a sample first.
  const int reach = static_cast<int>(std::ceil(max_shift_in * dots_per_inch));
  // 6000 struck dots give a stride of 4, so 1500 are tried for each shift.
  const std::size_t stride = std::max<std::size_t>(1, dots.struck.size() / 1500);
  int best_dx = 0;
  int best_dy = 0;
  double best = -1;
  for (int dy = -reach; dy <= reach; ++dy)
    for (int dx = -reach; dx <= reach; ++dx) {
      // Subtracting the left-out pins keeps a black page from winning: it scores 1 - 1 = 0, a
      // perfect match 1 - 0 = 1. Among equal scores the smallest shift wins, so a blank page
      // reports none.
      const double found = fraction_inked(dots.struck, dx, dy, stride) - fraction_inked(dots.left_out, dx, dy, stride);
      if (found > best || (found == best && std::abs(dx) + std::abs(dy) < std::abs(best_dx) + std::abs(best_dy))) {
        best = found;
        best_dx = dx;
        best_dy = dy;
      }
    }
  check.shift_x_in = best_dx / dots_per_inch;
  check.shift_y_in = best_dy / dots_per_inch;
  check.struck_found = fraction_inked(dots.struck, best_dx, best_dy, 1);
  check.left_out_inked = fraction_inked(dots.left_out, best_dx, best_dy, 1);
  check.ok = check.struck_found >= 0.98 && check.left_out_inked <= 0.02;
  char text[200];
  std::snprintf(text, sizeof text,
                "%zu dots: %.2f%% found, %.2f%% of %zu left-out pins inked, shifted %.3f in across and %.3f in down",
                dots.struck.size(), 100 * check.struck_found, 100 * check.left_out_inked, dots.left_out.size(),
                check.shift_x_in, check.shift_y_in);
  check.summary = text;
  return check;
}

}  // namespace zub::printer::testing
