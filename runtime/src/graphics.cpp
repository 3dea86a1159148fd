// Points, lines, boxes, ellipses, flood fill and image arrays.
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

#include "display.h"
#include "zub/runtime/services.h"

namespace zub::runtime {

namespace {

using detail::kScreenHeight;
using detail::kScreenWidth;
using detail::on_screen;

// Coordinates are 16-bit signed numbers in the run-time.
bool in_coordinate_range(int v) { return v >= -32768 && v <= 32767; }

std::string point_text(int x, int y) {
  return "(" + std::to_string(x) + ", " + std::to_string(y) + ")";
}

}  // namespace

void Services::plot(int x, int y, int colour) {
  if (on_screen(x, y)) detail::set_pixel(pc_.display(), x, y, colour);
}

void Services::pset(int x, int y, int colour) {
  if (!in_coordinate_range(x) || !in_coordinate_range(y)) {
    fail(RunError::overflow, "PSET", point_text(x, y));
  }
  if (colour < 0 || colour > 3) fail(RunError::illegal_function_call, "PSET", "colour " + std::to_string(colour));
  plot(x, y, colour);
  pen_x_ = x;
  pen_y_ = y;
  draw_colour_ = colour;
}

int Services::point(int x, int y) const {
  if (!on_screen(x, y)) return -1;
  return detail::get_pixel(pc_.display(), x, y);
}

// A line from (x1, y1) to (x2, y2), both ends included, drawn from its
// upper end down: one pixel for each step along the longer axis, the other
// coordinate rounded to the nearest whole pixel, an exact half staying on
// the side of the upper end.  The pixels off the screen are skipped, so a
// clipped line shows the pixels the whole line has there.
void Services::draw_line(int x1, int y1, int x2, int y2, int colour) {
  if (y1 > y2) {
    std::swap(x1, x2);
    std::swap(y1, y2);
  }
  const long dx = std::abs(static_cast<long>(x2) - x1);
  const long dy = static_cast<long>(y2) - y1;
  const int sx = x2 >= x1 ? 1 : -1;
  // Offset along the shorter axis after i steps along the longer one.
  auto offset = [](long i, long major, long minor) {
    if (major == 0) return 0L;
    const long num = i * minor;
    long q = num / major;
    if (2 * (num % major) > major) ++q;
    return q;
  };
  if (dx >= dy) {
    for (long i = 0; i <= dx; ++i) {
      plot(x1 + sx * static_cast<int>(i), y1 + static_cast<int>(offset(i, dx, dy)), colour);
    }
  } else {
    for (long i = 0; i <= dy; ++i) {
      plot(x1 + sx * static_cast<int>(offset(i, dy, dx)), y1 + static_cast<int>(i), colour);
    }
  }
}

void Services::fill_rect(int x1, int y1, int x2, int y2, int colour) {
  const int left = std::max(std::min(x1, x2), 0);
  const int right = std::min(std::max(x1, x2), kScreenWidth - 1);
  const int top = std::max(std::min(y1, y2), 0);
  const int bottom = std::min(std::max(y1, y2), kScreenHeight - 1);
  auto memory = pc_.display();
  for (int y = top; y <= bottom; ++y) {
    for (int x = left; x <= right; ++x) detail::set_pixel(memory, x, y, colour);
  }
}

void Services::line(int x1, int y1, int x2, int y2, int colour, LineStyle style) {
  if (!in_coordinate_range(x1) || !in_coordinate_range(y1) || !in_coordinate_range(x2) ||
      !in_coordinate_range(y2)) {
    fail(RunError::overflow, "LINE", point_text(x1, y1) + "-" + point_text(x2, y2));
  }
  if (colour < 0 || colour > 3) fail(RunError::illegal_function_call, "LINE", "colour " + std::to_string(colour));
  switch (style) {
    case LineStyle::line:
      draw_line(x1, y1, x2, y2, colour);
      break;
    case LineStyle::box:
      draw_line(x1, y1, x2, y1, colour);
      draw_line(x2, y1, x2, y2, colour);
      draw_line(x2, y2, x1, y2, colour);
      draw_line(x1, y2, x1, y1, colour);
      break;
    case LineStyle::filled_box:
      fill_rect(x1, y1, x2, y2, colour);
      break;
  }
  pen_x_ = x2;
  pen_y_ = y2;
  draw_colour_ = colour;
}

void Services::line_to(int x2, int y2, int colour, LineStyle style) {
  line(pen_x_, pen_y_, x2, y2, colour, style);
}

// ---- Ellipse ----------------------------------------------------------

void Services::circle(int x, int y, int radius, int colour, std::optional<double> aspect) {
  if (!in_coordinate_range(x) || !in_coordinate_range(y) || !in_coordinate_range(radius)) {
    fail(RunError::overflow, "CIRCLE", point_text(x, y) + ", radius " + std::to_string(radius));
  }
  // The default aspect makes a circle look round on this screen's pixels.
  const double a = aspect.value_or(5.0 / 6.0);
  if (radius < 0 || colour < 0 || colour > 3 || !(a > 0) || !std::isfinite(a)) {
    fail(RunError::illegal_function_call, "CIRCLE",
         "radius " + std::to_string(radius) + ", colour " + std::to_string(colour) + ", aspect " +
             std::to_string(a));
  }
  // Below 1 the radius is the x semi-axis, from 1 on the y semi-axis.
  const double rx_exact = a < 1 ? radius : radius / a;
  const double ry_exact = a < 1 ? radius * a : radius;
  const long rx = std::lround(rx_exact);
  const long ry = std::lround(ry_exact);
  pen_x_ = x;
  pen_y_ = y;
  draw_colour_ = colour;
  auto plot4 = [&](long px, long py) {
    plot(x + static_cast<int>(px), y + static_cast<int>(py), colour);
    plot(x - static_cast<int>(px), y + static_cast<int>(py), colour);
    plot(x + static_cast<int>(px), y - static_cast<int>(py), colour);
    plot(x - static_cast<int>(px), y - static_cast<int>(py), colour);
  };
  if (rx == 0 || ry == 0) {
    // A flat ellipse is a line through the centre.
    draw_line(x - static_cast<int>(rx), y - static_cast<int>(ry), x + static_cast<int>(rx),
              y + static_cast<int>(ry), colour);
    return;
  }
  // Two arcs of each quarter, as in Kennedy's integer ellipse algorithm:
  // from (rx, 0) stepping y while the outline is steep, then from (0, ry)
  // stepping x while it is flat.  Every step goes to a neighbour, and the
  // second arc plots one point past its end so the two arcs always meet:
  // the outline is closed for any aspect.
  const long long ea = rx;
  const long long eb = ry;
  const long long two_a2 = 2 * ea * ea;
  const long long two_b2 = 2 * eb * eb;
  {
    long long px = ea;
    long long py = 0;
    long long x_change = eb * eb * (1 - 2 * ea);
    long long y_change = ea * ea;
    long long error = 0;
    long long stop_x = two_b2 * ea;
    long long stop_y = 0;
    while (stop_x >= stop_y) {
      plot4(static_cast<long>(px), static_cast<long>(py));
      ++py;
      stop_y += two_a2;
      error += y_change;
      y_change += two_a2;
      if (2 * error + x_change > 0) {
        --px;
        stop_x -= two_b2;
        error += x_change;
        x_change += two_b2;
      }
    }
  }
  {
    long long px = 0;
    long long py = eb;
    long long x_change = eb * eb;
    long long y_change = ea * ea * (1 - 2 * eb);
    long long error = 0;
    long long stop_x = 0;
    long long stop_y = two_a2 * eb;
    while (stop_x <= stop_y) {
      plot4(static_cast<long>(px), static_cast<long>(py));
      ++px;
      stop_x += two_b2;
      error += x_change;
      x_change += two_b2;
      if (2 * error + y_change > 0) {
        --py;
        stop_y -= two_a2;
        error += y_change;
        y_change += two_a2;
      }
    }
    plot4(static_cast<long>(px), static_cast<long>(py));
  }
}

// ---- Flood fill -------------------------------------------------------

void Services::paint(int x, int y, int paint_colour, int border_colour) {
  if (!in_coordinate_range(x) || !in_coordinate_range(y)) {
    fail(RunError::overflow, "PAINT", point_text(x, y));
  }
  if (paint_colour < 0 || paint_colour > 3 || border_colour < 0 || border_colour > 3) {
    fail(RunError::illegal_function_call, "PAINT",
         "colour " + std::to_string(paint_colour) + ", border " + std::to_string(border_colour));
  }
  pen_x_ = x;
  pen_y_ = y;
  draw_colour_ = paint_colour;
  if (!on_screen(x, y)) return;
  auto memory = pc_.display();
  if (detail::get_pixel(memory, x, y) == border_colour) return;
  // Scan-line fill over the 4-connected area of pixels not of the border
  // colour.  A pixel counts as done once seen, so pixels that already have
  // the paint colour are crossed like any other.
  if (++paint_number_ == 0 || paint_marks_.empty()) {
    paint_marks_.assign(static_cast<std::size_t>(kScreenWidth * kScreenHeight), 0);
    paint_number_ = 1;
  }
  const std::uint16_t seen = paint_number_;
  auto index = [](int px, int py) { return static_cast<std::size_t>(py * kScreenWidth + px); };
  auto open = [&](int px, int py) {
    return paint_marks_[index(px, py)] != seen && detail::get_pixel(memory, px, py) != border_colour;
  };
  struct Seed {
    int x, y;
  };
  std::vector<Seed> stack{{x, y}};
  while (!stack.empty()) {
    const Seed s = stack.back();
    stack.pop_back();
    if (!open(s.x, s.y)) continue;
    int left = s.x;
    while (left > 0 && open(left - 1, s.y)) --left;
    int right = s.x;
    while (right < kScreenWidth - 1 && open(right + 1, s.y)) ++right;
    for (int px = left; px <= right; ++px) {
      paint_marks_[index(px, s.y)] = seen;
      detail::set_pixel(memory, px, s.y, paint_colour);
    }
    for (int ny : {s.y - 1, s.y + 1}) {
      if (ny < 0 || ny >= kScreenHeight) continue;
      bool in_run = false;
      for (int px = left; px <= right; ++px) {
        const bool o = open(px, ny);
        if (o && !in_run) stack.push_back({px, ny});
        in_run = o;
      }
    }
  }
}

// ---- Image arrays -----------------------------------------------------

std::size_t Services::image_words(int width, int height) {
  const std::size_t bytes = 4 + static_cast<std::size_t>(height) * static_cast<std::size_t>((width + 3) / 4);
  return (bytes + 1) / 2;
}

namespace {

std::uint8_t image_byte(std::span<const std::int16_t> array, std::size_t k) {
  const auto word = static_cast<std::uint16_t>(array[2 + k / 2]);
  return static_cast<std::uint8_t>(k % 2 == 0 ? word & 0xFF : word >> 8);
}

void set_image_byte(std::span<std::int16_t> array, std::size_t k, std::uint8_t value) {
  auto word = static_cast<std::uint16_t>(array[2 + k / 2]);
  if (k % 2 == 0) {
    word = static_cast<std::uint16_t>((word & 0xFF00) | value);
  } else {
    word = static_cast<std::uint16_t>((word & 0x00FF) | (value << 8));
  }
  array[2 + k / 2] = static_cast<std::int16_t>(word);
}

}  // namespace

void Services::get_image(int x1, int y1, int x2, int y2, std::span<std::int16_t> array) {
  // The words of a failure are made only when it fails: images are got
  // many times a second.
  const auto where = [&] { return point_text(x1, y1) + "-" + point_text(x2, y2); };
  if (!on_screen(x1, y1) || !on_screen(x2, y2)) {
    fail(RunError::illegal_function_call, "GET", where() + " outside the screen");
  }
  const int left = std::min(x1, x2);
  const int top = std::min(y1, y2);
  const int width = std::abs(x2 - x1) + 1;
  const int height = std::abs(y2 - y1) + 1;
  if (array.size() < image_words(width, height)) {
    fail(RunError::illegal_function_call, "GET",
         where() + " needs " + std::to_string(image_words(width, height)) + " words, array has " +
             std::to_string(array.size()));
  }
  array[0] = static_cast<std::int16_t>(2 * width);
  array[1] = static_cast<std::int16_t>(height);
  const auto memory = pc_.display();
  const std::size_t row_bytes = static_cast<std::size_t>((width + 3) / 4);
  for (int row = 0; row < height; ++row) {
    for (std::size_t b = 0; b < row_bytes; ++b) {
      std::uint8_t value = 0;
      for (int i = 0; i < 4; ++i) {
        const int px = static_cast<int>(b) * 4 + i;
        if (px < width) {
          value = static_cast<std::uint8_t>(value | (detail::get_pixel(memory, left + px, top + row) << (6 - 2 * i)));
        }
      }
      set_image_byte(array, static_cast<std::size_t>(row) * row_bytes + b, value);
    }
  }
}

void Services::put_image(int x, int y, std::span<const std::int16_t> array, PutAction action) {
  if (array.size() < 2) {
    fail(RunError::illegal_function_call, "PUT", "array of " + std::to_string(array.size()) + " words");
  }
  const int width = static_cast<std::uint16_t>(array[0]) / 2;
  const int height = array[1];
  const auto size = [&] { return std::to_string(width) + "x" + std::to_string(height); };
  if (width < 1 || height < 1 || array.size() < image_words(width, height)) {
    fail(RunError::illegal_function_call, "PUT",
         "image " + size() + " in an array of " + std::to_string(array.size()) + " words");
  }
  if (!on_screen(x, y) || !on_screen(x + width - 1, y + height - 1)) {
    fail(RunError::illegal_function_call, "PUT",
         "image " + size() + " at " + point_text(x, y) + " outside the screen");
  }
  auto memory = pc_.display();
  const std::size_t row_bytes = static_cast<std::size_t>((width + 3) / 4);
  for (int row = 0; row < height; ++row) {
    for (int px = 0; px < width; ++px) {
      const std::size_t k = static_cast<std::size_t>(row) * row_bytes + static_cast<std::size_t>(px / 4);
      const int source = (image_byte(array, k) >> (6 - 2 * (px % 4))) & 3;
      const int sx = x + px;
      const int sy = y + row;
      const int screen = detail::get_pixel(memory, sx, sy);
      int result = source;
      switch (action) {
        case PutAction::pset: result = source; break;
        case PutAction::preset: result = 3 - source; break;
        case PutAction::xor_: result = screen ^ source; break;
        case PutAction::or_: result = screen | source; break;
        case PutAction::and_: result = screen & source; break;
      }
      detail::set_pixel(memory, sx, sy, result);
    }
  }
}

}  // namespace zub::runtime
