/*
 * Turns raw display memory back into text and plays a scripted child against an activity on a
 * virtual PC. Cells are compared pixel by pixel with the machine's own font, and the bubble, text
 * row and banner readers build on that. The PC calls ChildHost, which notes new bubble texts and,
 * when the activity asks for a key, turns the next step of the plan into one. Run ties the parts
 * together in a fixed order: directory, host, PC, services. An activity has to be attached to the
 * child before any key is typed.
 */
#include "zub/activity/testing.h"

#include <png.h>

#include <algorithm>
#include <regex>

namespace zub::activity::testing {

// ---- Reading the screen ----------------------------------------------------------

int pixel(std::span<const std::uint8_t> memory, int x, int y) {
  return platform::cga_pixel(memory, x, y);
}

namespace {

// Does the cell at (row, column) hold `code` drawn with glyph pixels in
// colour `ink` and the rest in colour `paper`?
bool cell_is(std::span<const std::uint8_t> memory, int row, int column, std::uint8_t code, int ink,
             int paper) {
  // Rows and columns count from 1, so row 8, column 15 starts at pixel (112, 56). Bit 7 of a glyph
  // byte is the leftmost pixel. All 64 pixels must agree, so one stray pixel makes the cell
  // unreadable.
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

Message read_bubble(std::span<const std::uint8_t> memory, int row) {
  // The strip holds black letters on brown; cells of plain brown read as
  // blanks.  Text is the run of recognised cells around the characters.
  std::string line;
  // One character is kept for each column, NUL for a cell that could not be read, so that index i
  // stays column i + 1.
  for (int column = 1; column <= 40; ++column) {
    const char c = cell_char(memory, row, column, 0, 3);
    line.push_back(c == 0 ? '\0' : c);
  }
  Message m;
  // The length 2 is needed: without it the set would end at the NUL and unreadable cells would
  // count as text.
  const auto first = line.find_first_not_of(std::string(" \0", 2));
  if (first == std::string::npos) return m;
  auto last = first;
  // The run stops at the first unreadable cell. Inner blanks stay and trailing ones go: "Borrow
  // 10." from column 15 gives first 14 and last 23, so 10 characters.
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

Step chosen(std::function<std::string(const Kit&)> choose) {
  return Step{Step::Kind::chosen, {}, 0, std::move(choose)};
}

std::vector<Step> plan(std::string_view text) {
  std::vector<Step> steps;
  int ahead_ticks = 0;
  for (char c : text) {
    if (c == '>') {
      // The marks add up, so "R>>5" gives a right answer and then a 5 with 12 ticks. The character
      // after them is taken literally, even R, W or a dot, and marks at the end of the text add no
      // step.
      ahead_ticks += 6;
    } else if (ahead_ticks > 0) {
      steps.push_back(Step{Step::Kind::ahead, std::string(1, c), ahead_ticks});
      ahead_ticks = 0;
    } else if (c == 'R') {
      steps.push_back(Step{Step::Kind::right, {}});
    } else if (c == 'W') {
      steps.push_back(Step{Step::Kind::wrong, {}});
    } else if (c == '.') {
      // The step carries no length; poll_input fixes it at 10 ticks.
      steps.push_back(Step{Step::Kind::wait, {}});
    } else {
      steps.push_back(key(std::string(1, c)));
    }
  }
  return steps;
}

void ChildHost::note(std::span<const std::uint8_t> memory) {
  Message m = read_bubble(memory);
  // An empty bubble is left out only before the first message. Later an erased bubble gets an
  // entry with empty text, so the same message shown again after it is recorded twice.
  const bool same = messages.empty() ? m.text.empty()
                                     : (messages.back().text == m.text &&
                                        messages.back().column == m.column);
  if (same) return;
  m.screen.assign(memory.begin(), memory.end());
  messages.push_back(std::move(m));
}

void ChildHost::present(const platform::ScreenView& screen) { note(screen.memory); }

bool ChildHost::interactive() const {
  if (next_ < steps_.size()) return true;
  // The activity waits for an answer inside WAIT_KEY (which empties `key`)
  // or at the banner; it is busy otherwise.
  const bool busy = activity_ != nullptr && !activity_->key.empty() &&
                    (pc_ == nullptr || !banner_shown(pc_->display()));
  return busy;
}

void ChildHost::speaker(const platform::SpeakerEvent& event) {
  speaker_events.push_back(event);
  if (event.sounding && pc_ != nullptr) sound_screens.emplace_back(pc_->display().begin(), pc_->display().end());
}

platform::HostInput ChildHost::poll_input() {
  platform::HostInput input;
  if (pc_ == nullptr) return input;
  const platform::Pc& pc = *pc_;
  // The bubble is looked at on every poll as well, ahead of the returns below, so a text is noted
  // even if no present() came with it.
  note(pc.display());
  // Reading a key looks for it twice (is one ready? then take it): the
  // look right after a key was typed finds that key still waiting.
  if (just_typed_) {
    just_typed_ = false;
    return input;
  }
  if (activity_ == nullptr || next_ >= steps_.size()) return input;
  const bool at_banner = banner_shown(pc.display());
  // A key typed ahead comes when its time has come, whatever the activity
  // does.
  if (steps_[next_].kind == Step::Kind::ahead) {
    // Six ticks are about 0.33 s. Before any key was typed the delay counts from 0 on the PC's
    // clock.
    const auto after = static_cast<std::uint64_t>(steps_[next_].ticks * 1e9 / platform::kTickHz);
    if (pc.now_ns() >= last_typed_ns_ + after) input.keys.push_back(type_next(pc, at_banner));
    return input;
  }
  // The activity waits for a key inside WAIT_KEY (which empties `key`
  // first) or at the banner; any other wait is a pause.
  if (!activity_->key.empty() && !at_banner) return input;

  if (steps_[next_].kind == Step::Kind::wait) {
    // The end is set once, on the first poll that finds the activity asking for a key, and kept
    // over later polls; 10 ticks are about 0.55 s.
    if (!wait_until_ns_) wait_until_ns_ = pc.now_ns() + static_cast<std::uint64_t>(10e9 / platform::kTickHz);
    if (pc.now_ns() < *wait_until_ns_) return input;
    wait_until_ns_.reset();
    ++next_;
    if (next_ >= steps_.size()) return input;
  }
  // A chosen step picks its key now, from what the child sees; an empty
  // choice types nothing, and the next step comes.
  while (steps_[next_].kind == Step::Kind::chosen) {
    std::string chosen = steps_[next_].choose(*activity_);
    if (!chosen.empty()) {
      input.keys.push_back(type_next(pc, at_banner, std::move(chosen)));
      return input;
    }
    if (++next_ >= steps_.size()) return input;
  }
  // A wait or a key typed ahead that comes up in this poll is left to the next one, where the
  // branches above handle it. Passed on to type_next, a wait would be typed as a wrong answer and
  // a key typed ahead would lose its delay.
  if (steps_[next_].kind == Step::Kind::wait || steps_[next_].kind == Step::Kind::ahead) return input;
  input.keys.push_back(type_next(pc, at_banner));
  return input;
}

platform::Key ChildHost::type_next(const platform::Pc& pc, bool at_banner, std::string chosen) {
  // The caller has checked that a step is left and that an activity is attached.
  const Step& step = steps_[next_++];
  std::string k = chosen.empty() ? step.key : std::move(chosen);
  if (step.kind != Step::Kind::key && step.kind != Step::Kind::ahead && step.kind != Step::Kind::chosen) {
    const bool again = step.kind == Step::Kind::right_again || step.kind == Step::Kind::wrong_again;
    // With an answer of 472 and one column done, the power is 10 and the digit 7; a second try
    // goes back to power 1 and the 2. A second try before any answer also reads the ones.
    const auto column_digit = [&] {
      int power = 1;
      for (int i = 0; i < column_in_problem_ - (again ? 1 : 0); ++i) power *= 10;
      return activity_->numbers[1] / power % 10;
    };
    const int right = right_answer_ ? right_answer_() : column_digit();
    const bool is_right = step.kind == Step::Kind::right || step.kind == Step::Kind::right_again;
    // A wrong answer stays a single digit: after 9 comes 0.
    const int digit = is_right ? right : (right + 1) % 10;
    k = std::string(1, static_cast<char>('0' + digit));
    if (!again) ++column_in_problem_;
  }
  // Reset only after the digit was worked out, so the key typed at the banner still counts to the
  // old problem and the next one starts at the ones.
  if (at_banner) column_in_problem_ = 0;
  const auto code = platform::key_for_char(k[0]);
  just_typed_ = true;
  last_typed_ns_ = pc.now_ns();
  // Screen, key and numbers are stored together before the activity gets the key, so one index
  // fits all three lists and shows the state the child answered.
  key_screens.emplace_back(pc.display().begin(), pc.display().end());
  typed.push_back(k);
  key_numbers.push_back(activity_->numbers);
  return code ? *code : platform::Key{static_cast<std::uint8_t>(k[0]), 0};
}

// ---- Runs ------------------------------------------------------------------------

Run::Run(std::string program_name, std::vector<Step> steps, std::optional<std::string> out_dat,
         std::uint32_t start_seconds, bool capture) {
  if (out_dat) dir.write("out.dat", *out_dat);
  platform::Options options = platform::Options::headless_virtual();
  options.directory = dir.path();
  options.start_seconds = start_seconds;
  if (capture) options.capture_dir = dir.path() / "captures";
  auto host = std::make_unique<ChildHost>(std::move(steps));
  // The plain pointer is taken before the host moves into the PC, and is good only as long as the
  // PC lives.
  child = host.get();
  pc = std::make_unique<platform::Pc>(options, std::move(program_name), std::move(host));
  // The host has to exist before its PC, so the link back is made here; until then a poll types
  // nothing.
  child->watch(pc.get());
  pc->set_message_stream(errors);
  services = std::make_unique<Services>(*pc);
}

int Run::run_to_the_end(Kit& activity) {
  try {
    // The program's end arrives as a ProgramExit thrown through this call; other exceptions pass
    // on to the test.
    activity.START_ACTIVITY();
  } catch (const platform::ProgramExit& e) {
    return e.status;
  }
}

Screen Run::screen() const {
  const auto memory = pc->display();
  return Screen(memory.begin(), memory.end());
}

std::vector<std::uint8_t> Run::exit_picture() const {
  // The pictures are numbered in the order they were taken; the exit's is last.
  std::vector<std::filesystem::path> pictures;
  // With the error code a missing captures directory reads as an empty one instead of throwing.
  std::error_code ec;
  for (const auto& entry : std::filesystem::directory_iterator(dir.path() / "captures", ec)) {
    pictures.push_back(entry.path());
  }
  if (pictures.empty()) return {};
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  if (png_image_begin_read_from_file(&image, std::max_element(pictures.begin(), pictures.end())->c_str()) == 0) {
    return {};
  }
  // The format must be set before the size is computed, as PNG_IMAGE_SIZE depends on it: three
  // bytes a pixel here.
  image.format = PNG_FORMAT_RGB;
  std::vector<std::uint8_t> pixels(PNG_IMAGE_SIZE(image));
  if (png_image_finish_read(&image, nullptr, pixels.data(), 0, nullptr) == 0) return {};
  return pixels;
}

void open_lesson_screen(runtime::Services& rt, Kit& kit) {
  rt.screen_graphics();
  rt.width(40);
  rt.cls();
  rt.color(0, 0);
  // The texts go into entries 1 to 4. They stand before the images in the DATA, so this has to run
  // once and before PREPARE_SCREEN.
  for (int i = 1; i <= 4; ++i) kit.praise_texts[static_cast<std::size_t>(i)] = rt.read_string();
}

InDat read_in_dat(std::string_view text) {
  InDat in;
  std::size_t at = 0;
  // Steps past two line ends at most; with fewer, the whole text becomes the results, line ends
  // included.
  for (int line = 0; line < 2 && at < text.size(); ++line) {
    const std::size_t end = text.find('\n', at);
    at = end == std::string_view::npos ? text.size() : end + 1;
  }
  in.results = std::string(text.substr(0, at));
  // "lesson",seconds,"finished" and CR LF.
  static const std::regex kAbout(R"re("([^"]*)",(-?[0-9]+),"([a-z]*)"\r\n)re");
  std::cmatch m;
  const std::string_view rest = text.substr(at);
  // The whole rest must have this form, otherwise all three fields stay empty together.
  if (std::regex_match(rest.begin(), rest.end(), m, kAbout)) {
    in.lesson = m[1].str();
    in.seconds = std::stoi(m[2].str());
    in.finished = m[3].str();
  }
  return in;
}

::testing::AssertionResult played_to_the_end(const InDat& in) {
  if (!in.seconds) return ::testing::AssertionFailure() << "in.dat gives no seconds";
  // A minus sign is accepted when reading, so negative seconds get as far as this check and fail
  // here.
  if (*in.seconds <= 0 || *in.seconds >= 600)
    return ::testing::AssertionFailure() << "in.dat gives " << *in.seconds << " seconds";
  if (in.finished != "finished")
    return ::testing::AssertionFailure() << "in.dat says \"" << in.finished.value_or("") << "\", not \"finished\"";
  return ::testing::AssertionSuccess();
}

std::vector<std::string> Run::message_texts() const {
  std::vector<std::string> texts;
  for (const Message& m : child->messages) texts.push_back(m.text);
  return texts;
}

}  // namespace zub::activity::testing
