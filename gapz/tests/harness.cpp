#include "harness.h"

#include <stdlib.h>

#include <cstdio>
#include <fstream>
#include <stdexcept>

namespace zub::gapz::testing {

namespace fs = std::filesystem;

// ---- Reading the screen ----------------------------------------------------------

int pixel(std::span<const std::uint8_t> memory, int x, int y) {
  return platform::cga_pixel(memory, x, y);
}

namespace {

// Does the cell at (row, column) hold `code` drawn with glyph pixels in
// colour `ink` and the rest in colour `paper`?
bool cell_is(std::span<const std::uint8_t> memory, int row, int column, std::uint8_t code, int ink,
             int paper) {
  const auto glyph = platform::font_glyph(code);
  for (int y = 0; y < 8; ++y) {
    for (int x = 0; x < 8; ++x) {
      const bool on = (glyph[static_cast<std::size_t>(y)] >> (7 - x)) & 1;
      if (pixel(memory, (column - 1) * 8 + x, (row - 1) * 8 + y) != (on ? ink : paper)) {
        return false;
      }
    }
  }
  return true;
}

// The printable character in the cell, or 0.
char cell_char(std::span<const std::uint8_t> memory, int row, int column, int ink, int paper) {
  for (int code = 33; code < 127; ++code) {
    if (cell_is(memory, row, column, static_cast<std::uint8_t>(code), ink, paper)) {
      return static_cast<char>(code);
    }
  }
  if (cell_is(memory, row, column, ' ', ink, paper)) return ' ';
  return 0;
}

}  // namespace

Message read_bubble(std::span<const std::uint8_t> memory) {
  // The strip holds black letters on brown; cells of plain brown read as
  // blanks.  Text is the run of recognised cells around the characters.
  std::string line;
  for (int column = 1; column <= 40; ++column) {
    const char c = cell_char(memory, 8, column, 0, 3);
    line.push_back(c == 0 ? '\0' : c);
  }
  Message m;
  const auto first = line.find_first_not_of(std::string(" \0", 2));
  if (first == std::string::npos) return m;
  auto last = first;
  for (auto i = first; i < line.size() && line[i] != '\0'; ++i) {
    if (line[i] != ' ') last = i;
  }
  m.text = line.substr(first, last - first + 1);
  m.column = static_cast<int>(first) + 1;
  return m;
}

std::string read_text_row(std::span<const std::uint8_t> memory, int row) {
  std::string line;
  for (int column = 1; column <= 40; ++column) {
    const char c = cell_char(memory, row, column, 3, 0);
    line.push_back(c == 0 ? '?' : c);
  }
  while (!line.empty() && line.back() == ' ') line.pop_back();
  return line;
}

bool banner_shown(std::span<const std::uint8_t> memory) {
  // The top row of the P of Push: colour 1 from x 11 to 16, 2 at 17.
  for (int x = 11; x <= 16; ++x) {
    if (pixel(memory, x, 180) != 1) return false;
  }
  return pixel(memory, 17, 180) == 2;
}

// ---- The child -------------------------------------------------------------------

Step key(std::string k) { return Step{Step::Kind::key, std::move(k)}; }

std::vector<Step> plan(std::string_view text) {
  std::vector<Step> steps;
  for (char c : text) {
    if (c == 'R') {
      steps.push_back(Step{Step::Kind::right, {}});
    } else if (c == 'W') {
      steps.push_back(Step{Step::Kind::wrong, {}});
    } else if (c == '.') {
      steps.push_back(Step{Step::Kind::wait, {}});
    } else {
      steps.push_back(key(std::string(1, c)));
    }
  }
  return steps;
}

void ChildHost::note(std::span<const std::uint8_t> memory) {
  Message m = read_bubble(memory);
  const bool same = messages.empty() ? m.text.empty()
                                     : (messages.back().text == m.text &&
                                        messages.back().column == m.column);
  if (same) return;
  m.screen.assign(memory.begin(), memory.end());
  messages.push_back(std::move(m));
}

void ChildHost::present(const platform::ScreenView& screen) { note(screen.memory); }

void ChildHost::poll_input(platform::Pc& pc) {
  note(pc.display());
  // Reading a key looks for it twice (is one ready? then take it): the
  // look right after a key was typed finds that key still waiting.
  if (just_typed_) {
    just_typed_ = false;
    return;
  }
  if (activity_ == nullptr || next_ >= steps_.size()) return;
  // The activity waits for a key inside WAIT_KEY (which empties `key`
  // first) or at the banner; any other wait is a pause.
  const bool at_banner = banner_shown(pc.display());
  if (!activity_->key.empty() && !at_banner) return;

  if (steps_[next_].kind == Step::Kind::wait) {
    if (!wait_until_ns_) wait_until_ns_ = pc.now_ns() + static_cast<std::uint64_t>(10e9 / platform::kTickHz);
    if (pc.now_ns() < *wait_until_ns_) return;
    wait_until_ns_.reset();
    ++next_;
    if (next_ >= steps_.size()) return;
  }
  const Step& step = steps_[next_++];
  std::string k = step.key;
  if (step.kind != Step::Kind::key) {
    int power = 1;
    for (int i = 0; i < column_in_problem_; ++i) power *= 10;
    const int right = activity_->numbers[1] / power % 10;
    const int digit = step.kind == Step::Kind::right ? right : (right + 1) % 10;
    k = std::string(1, static_cast<char>('0' + digit));
    ++column_in_problem_;
  }
  if (at_banner) column_in_problem_ = 0;
  const auto code = platform::key_for_char(k[0]);
  pc.push_key(code ? *code : platform::Key{static_cast<std::uint8_t>(k[0]), 0});
  just_typed_ = true;
  key_screens.emplace_back(pc.display().begin(), pc.display().end());
  typed.push_back(k);
  key_numbers.push_back(activity_->numbers);
}

// ---- Problems --------------------------------------------------------------------

void set_problem(Activity& activity, int digit_count, Problem problem) {
  activity.digit_count = digit_count;
  activity.numbers[1] = problem.minuend - problem.subtrahend;
  activity.numbers[2] = problem.subtrahend;
  activity.numbers[3] = problem.minuend;
  for (int i = 1; i <= 3; ++i) activity.number_texts[i] = std::to_string(activity.numbers[i]);
  // Borrows of the written subtraction, column by column from the right.
  int borrow = 0;
  int m = problem.minuend;
  int s = problem.subtrahend;
  activity.borrow_marks[static_cast<std::size_t>(digit_count) + 1].clear();
  for (int c = digit_count; c >= 1; --c) {
    const int md = m % 10;
    const int sd = s % 10;
    const int next = (md - borrow < sd) ? 1 : 0;
    activity.borrow_marks[static_cast<std::size_t>(c)] = std::to_string(next);
    activity.minuend_digits[static_cast<std::size_t>(c)] = md;
    borrow = next;
    m /= 10;
    s /= 10;
  }
}

// ---- Runs ------------------------------------------------------------------------

LessonRun::LessonRun(std::vector<Step> steps, std::optional<std::string> out_dat, std::uint32_t start_seconds,
                     std::optional<std::filesystem::path> capture_dir) {
  if (out_dat) dir.write("out.dat", *out_dat);
  platform::Options options = platform::Options::headless_virtual();
  options.directory = dir.path();
  options.start_seconds = start_seconds;
  options.capture_dir = std::move(capture_dir);
  auto host = std::make_unique<ChildHost>(std::move(steps));
  child = host.get();
  pc = std::make_unique<platform::Pc>(options, "gapz", std::move(host));
  services = std::make_unique<Services>(*pc, errors);
  activity = std::make_unique<Activity>(*services);
  child->attach(activity.get());
}

int LessonRun::run_program() {
  try {
    activity->START_ACTIVITY();
  } catch (const platform::ProgramExit& e) {
    return e.status;
  }
}

std::optional<int> LessonRun::work(int digit_count, Problem problem, bool borrowing,
                                   const std::function<void(Activity&)>& prepare) {
  try {
    Services& rt = *services;
    Activity& a = *activity;
    rt.screen_graphics();
    rt.width(40);
    rt.cls();
    rt.color(0, 0);
    for (int i = 1; i <= 4; ++i) a.praise_texts[static_cast<std::size_t>(i)] = rt.read_string();
    a.PREPARE_SCREEN();
    rt.locate(3, 5);
    rt.print("Gapzo");
    a.DRAW_TITLE_FRAME();
    a.clear_row = 6;
    a.CLEAR_FROM_ROW();
    a.DRAW_SCORE_BOX();
    // The lesson's last key was the answer to the borrowing question.
    a.key.assign(1, borrowing ? 'y' : 'n');
    a.borrowing_answer = a.key;
    set_problem(a, digit_count, problem);
    if (prepare) prepare(a);
    if (borrowing) {
      a.WORK_BORROWING_PROBLEM();
    } else {
      a.WORK_PLAIN_PROBLEM();
    }
  } catch (const platform::ProgramExit& e) {
    return e.status;
  }
  return std::nullopt;
}

Screen LessonRun::screen() const {
  const auto memory = pc->display();
  return Screen(memory.begin(), memory.end());
}

std::vector<std::string> LessonRun::message_texts() const {
  std::vector<std::string> texts;
  for (const Message& m : child->messages) texts.push_back(m.text);
  return texts;
}

// ---- Golden screens ----------------------------------------------------------------

::testing::AssertionResult matches_golden(const Screen& screen, const std::string& name) {
  return test_support::matches_golden(screen, ZUB_GAPZ_GOLDEN_DIR, name);
}

}  // namespace zub::gapz::testing
