// A 9-pin Epson dot-matrix printer on continuous paper: interprets the
// ESC/P byte stream the programs send and lays its dots and characters out
// on pages.  No drawing library is needed here; render.h draws the pages.
//
// What the head does:
//  - Bit images: ESC K (60 dots an inch), ESC L and ESC Y (120), ESC Z (240),
//    ESC * m (all eight 8-pin densities), ESC ^ (9-pin), ESC ? (reassign).
//    Each data byte is one column of 8 pins, the most significant bit the
//    top pin; pins are 1/72 inch apart.  Columns past the right margin are
//    dropped, as the printer drops them.
//  - Text: printable ASCII in cells of 10 characters an inch (12 with ESC M,
//    about 17 condensed, twice as wide with SO or ESC W); codes A0h-FEh are
//    the italic characters; a line too long for the margins wraps.
//  - Paper motion: CR, LF (also returns the carriage), VT, FF, BS, HT,
//    ESC 0/1/2/3/A/+ line spacing (1/6 inch at power-on), ESC J and ESC j
//    immediate feeds, ESC $ and ESC \ positions, ESC l and ESC Q margins.
//  - ESC @ puts the printer as at power-on (the paper stays where it is).
// Every other command is skipped whole by its known length, so that its
// parameters are not printed as text; a code after ESC that no printer
// knows is skipped alone.  Every byte costs a bounded, small amount of work.
//
// The paper is fan-fold: the first line of a sheet (top of form) is 1/4 inch
// below its top edge, column 0 of the head 1/4 inch from its left edge.  Lines
// that run past the bottom of a sheet go on over the perforation, onto the
// next sheet, as on the real printer; FF moves on to the next top of form.
// Blank sheets are not handed out.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "zub/printer/page.h"
#include "zub/printer/paper.h"

namespace zub::printer {

// Where the head's column 0 and the top of form are on a sheet.
inline constexpr int kLeftMarginAcross = kAcrossPerInch / 4;
inline constexpr int kTopOfFormDown = kDownPerInch / 4;
// Width of the carriage: 80 columns of 10 characters an inch.
inline constexpr int kCarriageAcross = 8 * kAcrossPerInch;

// What a job did, for messages.
struct JobReport {
  std::uint64_t bytes = 0;
  int pages = 0;               // pages handed out
  int pages_left_out = 0;      // printed on, but past the page limit
  std::uint64_t unknown_escapes = 0;
  std::size_t characters_left_out = 0;  // text beyond a page's limit
  // When the job ended in the middle of a command: its name and how many
  // of its bytes were missing (for a bit image, its data bytes).
  std::string cut_short;
  std::uint64_t bytes_missing = 0;

  // One line each for what went wrong; empty when nothing did.
  std::vector<std::string> warnings() const;
};

class EscpInterpreter {
 public:
  using PageDone = std::function<void(Page&&)>;

  // Pages that hold something are handed to on_page in order, as soon as the
  // paper has moved past them.  After max_pages of them, the job's further
  // pages are counted but neither kept nor handed out (their contents are
  // never stored, so a runaway job costs no memory).
  EscpInterpreter(Paper paper, PageDone on_page, int max_pages = 100);

  void feed(std::span<const std::uint8_t> bytes);
  void feed(std::uint8_t byte);

  // End of the job: the last pages are handed out, as a form feed would eject
  // them, and the printer is as at power-on, on a fresh sheet.  Returns what
  // the job did.
  JobReport end_job();

  // Bytes fed since the last end of job.
  std::uint64_t bytes_in_job() const { return report_.bytes; }
  Paper paper() const { return paper_; }

 private:
  enum class State { text, escape, parameters, skip, image, tab_list };
  struct OpenPage {
    std::int64_t index;
    std::optional<Page> page;  // none when past the page limit
  };

  void power_on();
  void control(std::uint8_t c);
  void printable(std::uint8_t c, bool italic);
  void command(std::uint8_t c);
  void run_command();
  void image_byte(std::uint8_t b);
  void tab_byte(std::uint8_t b);
  void start_image(int mode, int columns);
  void begin_parameters(std::uint8_t command, int count);

  // Paper motion.
  void line_feed(int amount);
  void reverse_feed(int amount);
  void form_feed();
  void vertical_tab();
  void carriage_return() { x_ = left_margin_; }
  void move_to_down(std::int64_t y);
  void finish_pages_above(std::int64_t index);
  std::int64_t page_index(std::int64_t y) const { return y / page_length_; }
  std::int64_t page_top(std::int64_t index) const { return index * page_length_; }
  Page* page_for(std::int64_t y);
  void hand_out(OpenPage& open);

  int character_width() const;

  Paper paper_;
  PageDone on_page_;
  int max_pages_;
  int page_length_;  // in 1/216 inch
  std::vector<OpenPage> open_;
  JobReport report_;

  // The head: x across from column 0 (1/720 inch), y down from the top of the
  // job's first sheet (1/216 inch).
  int x_ = 0;
  std::int64_t y_ = kTopOfFormDown;

  // Settings (power-on values in power_on()).
  int line_spacing_ = 36;
  int left_margin_ = 0;
  int right_margin_ = kCarriageAcross;
  int base_pitch_ = 72;  // 72 pica, 60 elite
  bool condensed_ = false;
  bool double_width_ = false;       // ESC W
  bool double_width_line_ = false;  // SO, for one line
  bool italic_ = false;
  int extra_space_ = 0;  // ESC SP, 1/720 inch
  std::array<int, 4> image_modes_{};  // the modes of ESC K, L, Y, Z
  std::vector<int> horizontal_tabs_;  // 1/720 inch from column 0
  std::vector<int> vertical_tabs_;    // 1/216 inch below top of form

  // The parser.
  State state_ = State::text;
  std::uint8_t command_ = 0;
  bool extended_ = false;  // ESC ( c
  std::array<std::uint8_t, 6> params_{};
  int params_have_ = 0;
  int params_need_ = 0;
  std::uint64_t skip_left_ = 0;
  // A bit image in progress.
  std::uint64_t image_columns_left_ = 0;
  std::uint64_t image_columns_total_ = 0;
  int image_step_ = 0;        // 1/720 inch a column
  int image_bytes_per_column_ = 1;
  bool image_nine_pins_ = false;
  int image_byte_index_ = 0;
  std::array<std::uint8_t, 2> image_column_{};
  int image_x_ = 0;
  // A tab list in progress (ESC B, ESC D).
  int tab_last_ = 0;
  std::vector<int> tab_values_;
};

}  // namespace zub::printer
