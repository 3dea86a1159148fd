#include "zub/printer/escp.h"

#include <algorithm>
#include <cstdio>

namespace zub::printer {

namespace {

constexpr std::uint8_t kEsc = 0x1B;

// Parameter bytes that follow ESC and the command code; -1 for a code no
// printer of the family knows.  Commands with data after their parameters
// (bit images, character definitions, tab lists) say how much in
// run_command().
int parameter_count(std::uint8_t c) {
  switch (c) {
    case '#': case '0': case '1': case '2': case '4': case '5': case '6': case '7': case '8': case '9':
    case '<': case '=': case '>': case '@': case 'E': case 'F': case 'G': case 'H': case 'M': case 'O':
    case 'P': case 'T': case 'g': case 0x0E: case 0x0F:
      return 0;
    case ' ': case '!': case '%': case '+': case '-': case '/': case '3': case 'A': case 'C': case 'I':
    case 'J': case 'N': case 'Q': case 'R': case 'S': case 'U': case 'W': case 'a': case 'b': case 'h':
    case 'i': case 'j': case 'k': case 'l': case 'm': case 'p': case 'q': case 'r': case 's': case 't':
    case 'w': case 'x': case 0x19:
      return 1;
    case '$': case '?': case 'K': case 'L': case 'Y': case 'Z': case '\\': case 'c': case 'e': case 'f':
      return 2;
    case '&': case '(': case '*': case ':': case 'X': case '^':
      return 3;
    case 'B': case 'D':
      return 0;  // followed by a tab list
    default:
      return -1;
  }
}

// A bit-image density: 1/720 inch a column, bytes a column.  24-pin modes
// are known, so that their data is skipped whole; this head cannot print
// them.
struct ImageMode {
  int step;
  int bytes_per_column;
};
std::optional<ImageMode> image_mode(int m) {
  switch (m) {
    case 0: return ImageMode{12, 1};  // 60 dots an inch
    case 1: return ImageMode{6, 1};   // 120
    case 2: return ImageMode{6, 1};   // 120, high speed
    case 3: return ImageMode{3, 1};   // 240
    case 4: return ImageMode{9, 1};   // 80
    case 5: return ImageMode{10, 1};  // 72
    case 6: return ImageMode{8, 1};   // 90
    case 7: return ImageMode{5, 1};   // 144
    case 32: return ImageMode{12, 3};
    case 33: return ImageMode{6, 3};
    case 38: return ImageMode{8, 3};
    case 39: return ImageMode{4, 3};
    case 40: return ImageMode{2, 3};
    case 71: return ImageMode{4, 6};
    case 72: case 73: return ImageMode{2, 6};
    default: return std::nullopt;
  }
}

std::string command_name(std::uint8_t c, bool extended) {
  char text[16];
  if (c > 0x20 && c < 0x7F)
    std::snprintf(text, sizeof text, extended ? "ESC ( %c" : "ESC %c", c);
  else
    std::snprintf(text, sizeof text, "ESC %02Xh", c);
  return text;
}

int to_int(std::uint8_t low, std::uint8_t high) { return low + 256 * high; }

}  // namespace

std::vector<std::string> JobReport::warnings() const {
  std::vector<std::string> out;
  if (!cut_short.empty())
    out.push_back("the job ended in the middle of " + cut_short + ": " + std::to_string(bytes_missing) +
                  (bytes_missing == 1 ? " byte" : " bytes") + " never came");
  if (unknown_escapes > 0)
    out.push_back(std::to_string(unknown_escapes) +
                  (unknown_escapes == 1 ? " unknown escape code was" : " unknown escape codes were") + " skipped");
  if (characters_left_out > 0)
    out.push_back(std::to_string(characters_left_out) +
                  " characters were left out: more text on one page than a sheet can hold");
  if (pages_left_out > 0)
    out.push_back("the job has " + std::to_string(pages + pages_left_out) + " pages; only the first " +
                  std::to_string(pages) + " were rendered");
  return out;
}

EscpInterpreter::EscpInterpreter(Paper paper, PageDone on_page, int max_pages)
    : paper_(paper), on_page_(std::move(on_page)), max_pages_(std::max(0, max_pages)),
      page_length_(Page::height_of(paper)) {
  power_on();
}

void EscpInterpreter::power_on() {
  line_spacing_ = 36;
  left_margin_ = 0;
  right_margin_ = kCarriageAcross;
  base_pitch_ = 72;
  condensed_ = false;
  double_width_ = false;
  double_width_line_ = false;
  italic_ = false;
  extra_space_ = 0;
  image_modes_ = {0, 1, 2, 3};
  horizontal_tabs_.clear();
  for (int column = 8; column < 80; column += 8) horizontal_tabs_.push_back(column * 72);
  vertical_tabs_.clear();
  x_ = left_margin_;
}

int EscpInterpreter::character_width() const {
  int width = condensed_ ? (base_pitch_ == 72 ? 42 : 36) : base_pitch_;
  if (double_width_ || double_width_line_) width *= 2;
  return width;
}

// ---- Bytes -------------------------------------------------------------

void EscpInterpreter::feed(std::span<const std::uint8_t> bytes) {
  for (const std::uint8_t b : bytes) feed(b);
}

void EscpInterpreter::feed(std::uint8_t b) {
  ++report_.bytes;
  switch (state_) {
    case State::text:
      if (b == kEsc) {
        state_ = State::escape;
      } else if (b < 0x20 || b == 0x7F) {
        control(b);
      } else if (b < 0x80) {
        printable(b, italic_);
      } else if (b < 0xA0) {
        // The upper control codes act as the lower ones.
        if (b == 0x80 + kEsc)
          state_ = State::escape;
        else
          control(static_cast<std::uint8_t>(b & 0x7F));
      } else if (b != 0xFF) {
        printable(static_cast<std::uint8_t>(b & 0x7F), true);  // the italic half of the character set
      }
      return;
    case State::escape:
      command(b);
      return;
    case State::parameters:
      params_[static_cast<std::size_t>(params_have_++)] = b;
      if (params_have_ == params_need_) run_command();
      return;
    case State::skip:
      if (--skip_left_ == 0) state_ = State::text;
      return;
    case State::image:
      image_byte(b);
      return;
    case State::tab_list:
      tab_byte(b);
      return;
  }
}

void EscpInterpreter::control(std::uint8_t c) {
  switch (c) {
    case 0x08:  // BS
      x_ = std::max(left_margin_, x_ - character_width() - extra_space_);
      break;
    case 0x09: {  // HT
      const auto next = std::upper_bound(horizontal_tabs_.begin(), horizontal_tabs_.end(), x_);
      if (next != horizontal_tabs_.end() && *next < right_margin_) x_ = std::max(*next, left_margin_);
      break;
    }
    case 0x0A:  // LF: the carriage returns too
      line_feed(line_spacing_);
      carriage_return();
      double_width_line_ = false;
      break;
    case 0x0B:  // VT
      vertical_tab();
      carriage_return();
      double_width_line_ = false;
      break;
    case 0x0C:  // FF
      form_feed();
      carriage_return();
      double_width_line_ = false;
      break;
    case 0x0D:  // CR
      carriage_return();
      double_width_line_ = false;
      break;
    case 0x0E:  // SO: double width for this line
      double_width_line_ = true;
      break;
    case 0x0F:  // SI: condensed
      condensed_ = true;
      break;
    case 0x12:  // DC2
      condensed_ = false;
      break;
    case 0x14:  // DC4
      double_width_line_ = false;
      break;
    default:  // NUL, BEL, DC1, DC3, CAN, DEL and the rest: nothing to print
      break;
  }
}

void EscpInterpreter::printable(std::uint8_t c, bool italic) {
  const int width = character_width();
  const int advance = width + extra_space_;
  if (x_ + width > right_margin_ && x_ > left_margin_) {
    // The line is full: the printer goes on at the start of the next one.
    line_feed(line_spacing_);
    carriage_return();
  }
  if (c != ' ') {
    if (Page* page = page_for(y_)) {
      if (!page->add_character(kLeftMarginAcross + x_, static_cast<int>(y_ - page_top(page_index(y_))), advance,
                               width, italic, static_cast<char>(c)))
        ++report_.characters_left_out;
    }
  }
  x_ = std::min(x_ + advance, kCarriageAcross);
}

// ---- Escape sequences ------------------------------------------------------

void EscpInterpreter::command(std::uint8_t c) {
  extended_ = false;
  const int count = parameter_count(c);
  if (count < 0) {
    ++report_.unknown_escapes;
    state_ = State::text;
    return;
  }
  if (c == 'B' || c == 'D') {
    command_ = c;
    tab_last_ = 0;
    tab_values_.clear();
    state_ = State::tab_list;
    return;
  }
  begin_parameters(c, count);
}

void EscpInterpreter::begin_parameters(std::uint8_t c, int count) {
  command_ = c;
  params_have_ = 0;
  params_need_ = count;
  if (count == 0)
    run_command();
  else
    state_ = State::parameters;
}

void EscpInterpreter::run_command() {
  state_ = State::text;
  const std::uint8_t n = params_[0];
  switch (command_) {
    // Line spacing and paper motion.
    case '0': line_spacing_ = 27; break;  // 1/8 inch
    case '1': line_spacing_ = 21; break;  // 7/72 inch
    case '2': line_spacing_ = 36; break;  // 1/6 inch
    case '3': line_spacing_ = n; break;   // n/216 inch
    case 'A': line_spacing_ = 3 * n; break;  // n/72 inch
    case '+': line_spacing_ = (n * 3 + 2) / 5; break;  // n/360 inch, to the nearest 1/216
    case 'J': line_feed(n); break;
    case 'j': reverse_feed(n); break;
    case 'f':
      if (params_[0] == 1 || params_[0] == '1') {
        for (int i = 0; i < params_[1]; ++i) line_feed(line_spacing_);
        carriage_return();
      } else {
        x_ = std::min(x_ + params_[1] * (character_width() + extra_space_), right_margin_);
      }
      break;
    case 'C':
      // Page length: the sheet decides it here.  "ESC C NUL n" has one more byte.
      if (n == 0 && params_need_ == 1) {
        params_need_ = 2;
        state_ = State::parameters;
      }
      break;
    // Horizontal position and margins.
    case '$': {
      const int x = left_margin_ + to_int(params_[0], params_[1]) * 12;  // n/60 inch from the left margin
      if (x < right_margin_) x_ = x;
      break;
    }
    case '\\': {
      const int x = x_ + static_cast<std::int16_t>(to_int(params_[0], params_[1])) * 6;  // n/120 inch
      if (x >= left_margin_ && x < right_margin_) x_ = x;
      break;
    }
    case 'l': {
      const int x = n * (character_width() + extra_space_);
      if (x < right_margin_) left_margin_ = x;
      if (x_ < left_margin_) x_ = left_margin_;
      break;
    }
    case 'Q': {
      const int x = n * (character_width() + extra_space_);
      if (x > left_margin_) right_margin_ = std::min(x, kCarriageAcross);
      break;
    }
    // Characters.
    case '!':
      base_pitch_ = (n & 1) ? 60 : 72;
      condensed_ = (n & 4) != 0;
      double_width_ = (n & 32) != 0;
      italic_ = (n & 64) != 0;
      break;
    case 'M': base_pitch_ = 60; break;
    case 'P': base_pitch_ = 72; break;
    case 0x0F: condensed_ = true; break;
    case 0x0E: double_width_line_ = true; break;
    case 'W': double_width_ = (n & 1) != 0; break;
    case '4': italic_ = true; break;
    case '5': italic_ = false; break;
    case ' ': extra_space_ = n * 6; break;  // n/120 inch
    case '@':
      power_on();
      break;
    // Bit images.
    case 'K': case 'L': case 'Y': case 'Z': {
      const std::size_t which = command_ == 'K' ? 0 : command_ == 'L' ? 1 : command_ == 'Y' ? 2 : 3;
      start_image(image_modes_[which], to_int(params_[0], params_[1]));
      break;
    }
    case '*':
      start_image(params_[0], to_int(params_[1], params_[2]));
      break;
    case '^':
      start_image(params_[0] == 1 ? 1 : 0, to_int(params_[1], params_[2]));
      if (state_ == State::image) {
        image_bytes_per_column_ = 2;
        image_nine_pins_ = true;
      }
      break;
    case '?': {
      const std::uint8_t which = params_[0];
      const std::uint8_t m = params_[1];
      const auto slot = which == 'K' ? 0 : which == 'L' ? 1 : which == 'Y' ? 2 : which == 'Z' ? 3 : -1;
      if (slot >= 0 && m <= 7) image_modes_[static_cast<std::size_t>(slot)] = m;
      break;
    }
    // Data that is skipped: character definitions and extended commands.
    case '&':
      if (params_[2] >= params_[1]) {
        skip_left_ = static_cast<std::uint64_t>(params_[2] - params_[1] + 1) * 12;  // attribute and 11 columns
        state_ = State::skip;
      }
      break;
    case '(':
      extended_ = true;
      command_ = params_[0];
      skip_left_ = static_cast<std::uint64_t>(to_int(params_[1], params_[2]));
      if (skip_left_ > 0) state_ = State::skip;
      break;
    case 'b':
      // Vertical tabs of a channel other than the one in use: read and dropped.
      command_ = 'b';
      tab_last_ = 0;
      tab_values_.clear();
      state_ = State::tab_list;
      break;
    default:  // settings that do not change what lands on the paper
      break;
  }
}

void EscpInterpreter::tab_byte(std::uint8_t b) {
  // The list ends at NUL, at a value not above the one before, or when full.
  const std::size_t most = command_ == 'D' ? 32 : 16;
  const bool ends = b == 0 || b <= tab_last_;
  if (!ends) {
    tab_values_.push_back(b);
    tab_last_ = b;
  }
  if (ends || tab_values_.size() == most) {
    state_ = State::text;
    if (command_ == 'D') {
      horizontal_tabs_.clear();
      for (const int column : tab_values_) horizontal_tabs_.push_back(column * (character_width() + extra_space_));
    } else if (command_ == 'B') {
      vertical_tabs_.clear();
      for (const int line : tab_values_) vertical_tabs_.push_back(line * line_spacing_);
    }
  }
}

void EscpInterpreter::start_image(int mode, int columns) {
  const std::optional<ImageMode> m = image_mode(mode);
  if (!m) {
    // A density no printer has: the command is ignored and what follows is
    // taken as it comes.
    ++report_.unknown_escapes;
    return;
  }
  if (columns == 0) return;
  if (m->bytes_per_column > 2) {
    // A 24-pin image: this head cannot print it; its data is passed over.
    skip_left_ = static_cast<std::uint64_t>(columns) * static_cast<std::uint64_t>(m->bytes_per_column);
    state_ = State::skip;
    return;
  }
  image_step_ = m->step;
  image_bytes_per_column_ = m->bytes_per_column;
  image_nine_pins_ = false;
  image_columns_left_ = static_cast<std::uint64_t>(columns);
  image_columns_total_ = image_columns_left_;
  image_byte_index_ = 0;
  image_x_ = x_;
  state_ = State::image;
}

void EscpInterpreter::image_byte(std::uint8_t b) {
  if (image_byte_index_ < 2) image_column_[static_cast<std::size_t>(image_byte_index_)] = b;
  if (++image_byte_index_ < image_bytes_per_column_) return;
  image_byte_index_ = 0;

  const std::int64_t column = static_cast<std::int64_t>(image_columns_total_ - image_columns_left_);
  const std::int64_t x = image_x_ + column * image_step_;
  // Pins from the top: the most significant bit first; the ninth pin is
  // the top bit of a second byte.
  unsigned pins = static_cast<unsigned>(image_column_[0]) << 1;
  if (image_nine_pins_) pins |= image_column_[1] >> 7;
  if (x < right_margin_ && pins != 0) {
    const bool one_sheet = page_index(y_) == page_index(y_ + 8 * kPinPitch);
    Page* page = one_sheet ? page_for(y_) : nullptr;
    if (one_sheet && page == nullptr) pins = 0;  // a page past the limit
    for (int pin = 0; pin < 9; ++pin) {
      if ((pins & (0x100u >> pin)) == 0) continue;
      const std::int64_t y = y_ + pin * kPinPitch;
      // A column across the perforation puts its pins on two sheets.
      Page* target = one_sheet ? page : page_for(y);
      if (target != nullptr)
        target->add_dot(kLeftMarginAcross + static_cast<int>(x), static_cast<int>(y - page_top(page_index(y))));
    }
  }
  if (--image_columns_left_ == 0) {
    state_ = State::text;
    const std::int64_t end = image_x_ + static_cast<std::int64_t>(image_columns_total_) * image_step_;
    x_ = static_cast<int>(std::min<std::int64_t>(end, kCarriageAcross));
  }
}

// ---- Paper -----------------------------------------------------------------

void EscpInterpreter::line_feed(int amount) { move_to_down(y_ + amount); }

void EscpInterpreter::reverse_feed(int amount) {
  // Back up no further than the top of the sheet the head is on.
  y_ = std::max(y_ - amount, page_top(page_index(y_)));
}

void EscpInterpreter::form_feed() {
  const std::int64_t index = page_index(y_);
  const std::int64_t top_of_form = page_top(index) + kTopOfFormDown;
  move_to_down(y_ < top_of_form ? top_of_form : page_top(index + 1) + kTopOfFormDown);
}

void EscpInterpreter::vertical_tab() {
  if (vertical_tabs_.empty()) {
    line_feed(line_spacing_);
    return;
  }
  const std::int64_t index = page_index(y_);
  const std::int64_t top_of_form = page_top(index) + kTopOfFormDown;
  for (const int tab : vertical_tabs_) {
    if (top_of_form + tab > y_) {
      move_to_down(top_of_form + tab);
      return;
    }
  }
  form_feed();
}

void EscpInterpreter::move_to_down(std::int64_t y) {
  y_ = y;
  finish_pages_above(page_index(y_));
}

void EscpInterpreter::finish_pages_above(std::int64_t index) {
  // Nothing can land above the head any more: hand out the sheets it left.
  auto it = open_.begin();
  while (it != open_.end() && it->index < index) {
    hand_out(*it);
    ++it;
  }
  open_.erase(open_.begin(), it);
}

Page* EscpInterpreter::page_for(std::int64_t y) {
  const std::int64_t index = page_index(y);
  auto it = std::find_if(open_.begin(), open_.end(), [&](const OpenPage& p) { return p.index >= index; });
  if (it != open_.end() && it->index == index) return it->page ? &*it->page : nullptr;
  const auto kept = std::count_if(open_.begin(), open_.end(), [](const OpenPage& p) { return p.page.has_value(); });
  OpenPage fresh{index, std::nullopt};
  if (report_.pages + kept < max_pages_) fresh.page.emplace(paper_);
  it = open_.insert(it, std::move(fresh));
  return it->page ? &*it->page : nullptr;
}

void EscpInterpreter::hand_out(OpenPage& open) {
  if (!open.page) {
    ++report_.pages_left_out;
    return;
  }
  if (open.page->blank()) return;
  ++report_.pages;
  on_page_(std::move(*open.page));
}

JobReport EscpInterpreter::end_job() {
  switch (state_) {
    case State::text:
      break;
    case State::escape:
      report_.cut_short = "an escape sequence";
      report_.bytes_missing = 1;
      break;
    case State::parameters:
      report_.cut_short = command_name(command_, false);
      report_.bytes_missing = static_cast<std::uint64_t>(params_need_ - params_have_);
      break;
    case State::skip:
      report_.cut_short = command_name(command_, extended_);
      report_.bytes_missing = skip_left_;
      break;
    case State::image:
      report_.cut_short = "a bit image";
      report_.bytes_missing = image_columns_left_ * static_cast<std::uint64_t>(image_bytes_per_column_) -
                              static_cast<std::uint64_t>(image_byte_index_);
      break;
    case State::tab_list:
      report_.cut_short = command_name(command_, false);
      report_.bytes_missing = 1;
      break;
  }
  for (OpenPage& open : open_) hand_out(open);
  open_.clear();
  JobReport done = std::move(report_);
  report_ = JobReport{};
  state_ = State::text;
  y_ = kTopOfFormDown;
  power_on();
  return done;
}

}  // namespace zub::printer
