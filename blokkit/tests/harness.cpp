#include "harness.h"

#include "zub/testing/golden_screen.h"

namespace zub::blokkit::testing {

LessonRun::LessonRun(std::vector<Step> steps, std::optional<std::string> out_dat, std::uint32_t start_seconds,
                     bool capture)
    : RunOf("add", std::move(steps), std::move(out_dat), start_seconds, capture) {}

void LessonRun::prepare(int digit_count, int top, int bottom, bool carrying) {
  Services& rt = *services;
  Activity& a = *activity;
  rt.screen_graphics();
  rt.width(40);
  rt.cls();
  rt.color(0, 0);
  for (int i = 1; i <= 4; ++i) a.praise_texts[static_cast<std::size_t>(i)] = rt.read_string();
  a.PREPARE_SCREEN();
  a.LOAD_BLOCK_IMAGES();
  rt.locate(3, 5);
  rt.print("Blokkit");
  a.DRAW_TITLE_FRAME();
  a.clear_row = 6;
  a.CLEAR_FROM_ROW();
  a.DRAW_SCORE_BOX();
  a.key.assign(1, carrying ? 'y' : 'n');
  a.carrying_answer = a.key;
  a.problem_weight = 1;
  a.host_row = carrying ? 80 : 90;
  a.digit_count = digit_count;
  a.set_problem(top, bottom);
}

std::optional<int> LessonRun::work(int digit_count, int top, int bottom, bool carrying) {
  try {
    prepare(digit_count, top, bottom, carrying);
    activity->WORK_ADDITION_PROBLEM();
  } catch (const platform::ProgramExit& e) {
    return e.status;
  }
  return std::nullopt;
}

::testing::AssertionResult matches_golden(const Screen& screen, const std::string& name) {
  return test_support::matches_golden(screen, ZUB_BLOKKIT_GOLDEN_DIR, name);
}

std::vector<int> rectangle(std::span<const std::uint8_t> memory, int x, int y, int w, int h) {
  std::vector<int> colours;
  for (int dy = 0; dy < h; ++dy) {
    for (int dx = 0; dx < w; ++dx) colours.push_back(pixel(memory, x + dx, y + dy));
  }
  return colours;
}

std::vector<int> image_pixels(std::span<const std::int16_t> image) {
  const int w = image[0] / 2;
  const int h = image[1];
  const auto* bytes = reinterpret_cast<const std::uint8_t*>(image.data());
  const int stride = (w + 3) / 4;
  std::vector<int> colours;
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      // Words are little-endian: byte 4 starts the pixel rows.
      const std::uint8_t byte = bytes[4 + y * stride + x / 4];
      colours.push_back((byte >> (6 - 2 * (x % 4))) & 3);
    }
  }
  return colours;
}

}  // namespace zub::blokkit::testing
