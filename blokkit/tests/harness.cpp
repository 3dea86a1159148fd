/*
 * Turns short texts into the scripted child's steps, sets up and runs a single addition problem,
 * and reads the resulting screens back as text or colour numbers. A test passes a plan's steps to
 * a run, has it work one problem, then compares the recorded screens with expected speech, images
 * or golden pictures.
 */
#include "harness.h"

#include "zub/testing/golden_screen.h"

namespace zub::blokkit::testing {

LessonRun::LessonRun(std::vector<Step> steps, std::optional<std::string> out_dat, std::uint32_t start_seconds,
                     bool capture)
    : RunOf("add", std::move(steps), std::move(out_dat), start_seconds, capture) {}

std::vector<Step> plan(std::string_view text) {
  std::vector<Step> steps;
  for (char c : text) {
    switch (c) {
      case 'r':
        steps.push_back(Step{Step::Kind::right_again, {}});
        break;
      case 'w':
        steps.push_back(Step{Step::Kind::wrong_again, {}});
        break;
      default:
        // The kit's own plan gets one character at a time, so its steps stay in order with the
        // second tries added here.
        const std::vector<Step> one = activity::testing::plan(std::string_view(&c, 1));
        steps.insert(steps.end(), one.begin(), one.end());
    }
  }
  return steps;
}

std::string speech(std::span<const std::uint8_t> memory) {
  const std::string first = read_bubble(memory, kSpeechFirstRow).text;
  const std::string second = read_bubble(memory, kSpeechFirstRow + 1).text;
  // A text on the lower row alone comes back without a leading blank, and an empty bubble gives an
  // empty string.
  if (first.empty()) return second;
  return first + " " + second;
}

std::string speech(const Message& m) { return speech(m.screen); }

void LessonRun::prepare(int digit_count, int top, int bottom, int level) {
  Services& rt = *services;
  Activity& a = *activity;
  activity::testing::open_lesson_screen(rt, a);
  a.PREPARE_SCREEN();
  a.LOAD_BLOCK_IMAGES();
  rt.locate(3, 5);
  rt.print("Blokkit");
  a.DRAW_TITLE_FRAME();
  a.clear_row = 6;
  a.CLEAR_FROM_ROW();
  a.DRAW_SCORE_BOX();
  // Not empty, which the typed-ahead test takes to mean that no key is being waited for.
  a.key = " ";
  a.level = level;
  a.problem_weight = 1;
  a.digit_count = digit_count;
  a.set_problem(top, bottom);
}

std::optional<int> LessonRun::work(int digit_count, int top, int bottom, int level) {
  try {
    prepare(digit_count, top, bottom, level);
    activity->WORK_ADDITION_PROBLEM();
  } catch (const platform::ProgramExit& e) {
    // An exit during the preparation ends up here too.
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
    // Row by row, as in image_pixels, so the two results compare directly.
    for (int dx = 0; dx < w; ++dx) colours.push_back(pixel(memory, x + dx, y + dy));
  }
  return colours;
}

std::vector<int> image_pixels(std::span<const std::int16_t> image) {
  // The first word holds the width in bits, two to a pixel.
  const int w = image[0] / 2;
  const int h = image[1];
  const auto* bytes = reinterpret_cast<const std::uint8_t*>(image.data());
  // Rows fill whole bytes: 21 pixels take (21 + 3) / 4 = 6.
  const int stride = (w + 3) / 4;
  std::vector<int> colours;
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      // Words are little-endian: byte 4 starts the pixel rows.
      const std::uint8_t byte = bytes[4 + y * stride + x / 4];
      // The leftmost pixel sits in the top two bits: x = 5 reads byte 1 of its row, shifted by 4.
      colours.push_back((byte >> (6 - 2 * (x % 4))) & 3);
    }
  }
  return colours;
}

}  // namespace zub::blokkit::testing
