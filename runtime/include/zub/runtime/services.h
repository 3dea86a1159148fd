// The run-time services of the activities: a BASIC-style run-time on the virtual PC.
//
// The activity program stands on this layer for everything it does with the
// machine: the 320x200 four-colour graphics screen with 40x25 text over it,
// lines, boxes, ellipses, flood fill, capture and put of image arrays,
// drawing strings and tune strings, the keyboard poll, the time-of-day
// clock, random numbers, the built-in list of values, sequential files and
// the end of the program.
//
// One Services object holds all run-time state (graphics pen, text cursor,
// tune settings, random generator, list reader, open files); a test makes a
// fresh one over a fresh Pc.
//
// Coordinates are screen pixels, x 0..319 to the right and y 0..199 down;
// text rows and columns count from 1.  Colours are 0..3 of the palette.
//
// Failures.  A service that cannot do what it was asked drops every file
// still open for writing (the old file of that name stays as it was) and
// ends the program through Pc::fatal with one line,
//
//     <message> in <OPERATION> (<detail>)
//
// for example `File not found in OPEN ("OUT.DAT" for input)`: on the screen
// where the next text would go, and on standard error after the program's
// name (`gapz: File not found ...`); the exit status is the error number
// below, the classic run-time error number.
#pragma once

#include <cstdint>
#include <iosfwd>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "zub/platform/dos_file.h"
#include "zub/platform/pc.h"

namespace zub::runtime {

// Run-time errors; each value is also the program's exit status.
enum class RunError : int {
  out_of_data = 4,             // READ past the end of the built-in list
  illegal_function_call = 5,   // bad argument: point/image outside the screen,
                               // malformed drawing or tune string, ...
  overflow = 6,                // a number outside the range a service takes
  type_mismatch = 13,          // READ of a number from a text item
  bad_file_number = 52,        // file number not open / out of range
  file_not_found = 53,         // OPEN for input of a missing file
  bad_file_mode = 54,          // INPUT # from an output file, PRINT # to input
  file_already_open = 55,      // OPEN of a file number already in use
  device_io_error = 57,        // the host refused to read a file
  disk_full = 61,              // the host refused to write a file
  input_past_end = 62,         // INPUT # at the end of the file
  bad_file_name = 64,          // empty name or a name with a path
  path_file_access_error = 75, // the file could not be created or replaced
};

// The text of an error as the run-time names it ("Out of DATA", ...).
std::string_view error_text(RunError error);

// How LINE draws: plain line, box outline (B) or filled box (BF).
enum class LineStyle { line, box, filled_box };

// PUT actions on an image array.
enum class PutAction {
  pset,    // copy: the image replaces the rectangle
  preset,  // inverted copy: colour c becomes 3 - c
  xor_,    // each pixel's colour bits exclusive-ored with the screen's
  or_,     // colour bits ored with the screen's
  and_,    // colour bits anded with the screen's
};

// One item of the built-in list: a text or a whole number.  A constant
// table of them can be written as `constexpr DataItem list[] = {"Hi", 51};`
using DataItem = std::variant<std::string_view, std::int32_t>;

// Tune settings kept from one tune string to the next.
struct TuneState {
  int octave = 4;          // O n: 0..6; octave 3 starts at middle C (N 37)
  int length = 4;          // L n: a note lasts 1/n of a whole note
  int tempo = 120;         // T n: quarter notes a minute
  int articulation = 7;    // eighths of a note that sound: MN 7, ML 8, MS 6
  bool background = false; // MB / MF
};

class Services {
 public:
  explicit Services(platform::Pc& pc);
  ~Services();
  Services(const Services&) = delete;
  Services& operator=(const Services&) = delete;

  platform::Pc& pc() { return pc_; }

  // ---- Screen ----------------------------------------------------------
  // SCREEN 1,0: 320x200 four colours with colour on, page 0; clears the
  // screen, puts the text cursor home and the pen at the centre (160, 100).
  void screen_graphics();
  // WIDTH 40: 40 text columns (the only width of this screen).
  void width(int columns);
  // COLOR background, palette: background colour 0..15, palette 0 or 1.
  void color(int background, int palette);
  // CLS: the whole screen to colour 0, text cursor home, pen at (160, 100).
  void cls();

  // ---- Text over graphics (40x25 cells of 8x8) --------------------------
  // LOCATE row, column (1-based): the cell's top-left pixel is
  // ((column - 1) * 8, (row - 1) * 8).
  void locate(int row, int column);
  int cursor_row() const { return text_row_; }
  int cursor_column() const { return text_column_; }
  // PRINT text [;]: glyphs in colour 3 on cells of colour 0; a line end
  // (when asked) moves to column 1 of the next row, scrolling the text
  // rows 1..24 up at the bottom.  A line wraps after column 40.
  void print(std::string_view text, bool line_end = true);
  // PRINT number: sign position (blank or "-"), digits, one blank.
  void print_number(double value, bool line_end = true);
  // PRINT USING format; number: a field of '#' (e.g. "####"), the rounded
  // number right-aligned in it; a number too wide gets a leading "%".
  void print_using(std::string_view format, double value, bool line_end = true);

  // ---- Keyboard --------------------------------------------------------
  // INKEY$: at once, "" when no key waits, else the key as one character
  // (" ", "\x1b", digits, letters in their case), or for an extended key
  // two characters: code 0 and the scan code.
  std::string inkey();
  // INKEY$ in a loop until a key comes, as one wait: the key in the same
  // form.  The machine sleeps until then instead of polling.
  std::string wait_key();
  // Forgets the keys typed so far, so that only keys typed after a question
  // is asked answer it.
  void clear_keys();

  // ---- Points, lines and boxes -----------------------------------------
  // PSET (x, y), colour.  Points outside the screen are not drawn.
  void pset(int x, int y, int colour);
  // POINT(x, y): colour 0..3, or -1 outside the screen.
  int point(int x, int y) const;
  // LINE (x1, y1)-(x2, y2), colour[, B | BF]: both ends drawn; the parts
  // outside the screen are clipped away, so (0, 40)-(320, 200) BF is fine.
  // The end point becomes the pen (last point).
  void line(int x1, int y1, int x2, int y2, int colour, LineStyle style = LineStyle::line);
  // LINE -(x2, y2), colour[, B | BF]: from the pen (last point).
  void line_to(int x2, int y2, int colour, LineStyle style = LineStyle::line);
  int pen_x() const { return pen_x_; }
  int pen_y() const { return pen_y_; }

  // ---- Ellipse ---------------------------------------------------------
  // CIRCLE (x, y), radius, colour, , , aspect: with aspect < 1 the radius
  // is the x semi-axis and the y semi-axis is radius * aspect; with aspect
  // >= 1 the radius is the y semi-axis and the x semi-axis radius / aspect.
  // The outline is closed (8-connected).  The centre becomes the pen.
  // Without an aspect, the screen's 5/6 makes it look round.
  void circle(int x, int y, int radius, int colour, std::optional<double> aspect = std::nullopt);

  // ---- Flood fill ------------------------------------------------------
  // PAINT (x, y), paint_colour, border_colour: the 4-connected area around
  // the seed of pixels not of the border colour gets the paint colour.  A
  // seed on the border colour changes nothing.  The seed becomes the pen.
  void paint(int x, int y, int paint_colour, int border_colour);

  // ---- Image arrays ----------------------------------------------------
  // Words needed for a w x h image: 2 + ceil(h * ceil(w / 4) / 2).
  static std::size_t image_words(int width, int height);
  // GET (x1, y1)-(x2, y2), array: word 0 = 2 * width, word 1 = height,
  // then the rows, four pixels a byte (leftmost in bits 7-6), each row
  // padded to a byte, as a little-endian byte stream over the words.
  // Corners in any order; both must be on the screen and the array big
  // enough, else Illegal function call.
  void get_image(int x1, int y1, int x2, int y2, std::span<std::int16_t> array);
  // PUT (x, y), array, action: the image's top-left pixel at (x, y), at any
  // x.  The whole image must fit on the screen, else Illegal function call.
  void put_image(int x, int y, std::span<const std::int16_t> array,
                 PutAction action = PutAction::xor_);

  // ---- Drawing strings -------------------------------------------------
  // DRAW commands: the pen moves from the last point; colour and pen are
  // kept between strings.  The colour is the one last set by C or used by
  // PSET, LINE, CIRCLE or PAINT (3 at the start).  Commands (any case, blanks and ';' ignored):
  // U D L R E F G H n, M x,y (M +dx,-dy relative), B and N prefixes, C n,
  // S n (scale n/4).  A malformed string is an Illegal function call.
  void draw(std::string_view commands);
  int draw_colour() const { return draw_colour_; }

  // ---- Tune strings ----------------------------------------------------
  // PLAY commands: MB/MF, MN/ML/MS, L n, T n, O n, < >, N n (0 = rest),
  // P n, notes A..G with #, + or - and dots.  The notes go to the speaker
  // at once; with MB the call returns at once, with MF when they are done.
  void play(std::string_view commands);
  const TuneState& tune_state() const { return tune_; }

  // ---- Random numbers and clock ----------------------------------------
  // RANDOMIZE seed: restarts the generator from a number.
  void randomize(double seed);
  // RND: uniform in [0, 1), on a grid of 2^-24.
  double rnd();
  // TIMER: seconds since midnight, in steps of one clock tick.
  double timer();

  // ---- Built-in list (DATA / READ / RESTORE) ---------------------------
  // Gives the reader its list (copied) and starts it at the first item.
  void set_data(std::span<const DataItem> items);
  // READ into a string: a text item, or a number item as its decimal text.
  std::string read_string();
  // READ into an integer: a number item (a text item is a Type mismatch).
  std::int32_t read_integer();
  // RESTORE: the next READ takes the first item again.
  void restore();

  // ---- Sequential files ------------------------------------------------
  // File numbers 1..15.  Names are DOS names in the current directory.
  // OPEN name FOR INPUT AS #number.
  void open_input(int number, std::string_view dos_name);
  // OPEN name FOR OUTPUT AS #number: creates or replaces the file when it
  // is closed; until then the old file stays as it was.
  void open_output(int number, std::string_view dos_name);
  // INPUT #number, text$: leading blanks are skipped; the item ends at a
  // comma or the line end (trailing blanks dropped; an empty line is an
  // empty item); an item that starts with '"' runs to the closing quote.
  // At the end of the file (or a Ctrl-Z): Input past end.
  std::string input_string(int number);
  // EOF(number).
  bool eof(int number);
  // PRINT #number, value: one numeric line, sign position, digits, one
  // blank, CR LF (" 7 ", "-3 ").
  void print_number_line(int number, double value);
  // WRITE #number, item, ...: one line of the items separated by commas,
  // texts in double quotes (a quote inside a text is left out), numbers
  // without blanks, CR LF ("\"3 digits\",245").  INPUT # reads them back.
  void write_items(int number, std::span<const DataItem> items);
  // CLOSE #number; closing a number not open does nothing.
  void close(int number);
  // CLOSE: every open file.
  void close_all();

  // ---- Program end -----------------------------------------------------
  // END: closes all files and ends the program with status 0.
  [[noreturn]] void end();

  // Reports the error and ends the program (see the top of this file).
  [[noreturn]] void fail(RunError error, std::string_view operation, std::string_view detail);

 private:
  struct OpenFile {
    platform::DosFile file;
    platform::FileMode mode;
    std::string name;
    int pushed_back = -1;  // one byte read ahead
  };

  OpenFile& file_for(int number, std::string_view operation);
  int file_get(OpenFile& f);
  void put_glyph(int row, int column, std::uint8_t code);
  void scroll_text();
  void new_line();
  void plot(int x, int y, int colour);
  void draw_line(int x1, int y1, int x2, int y2, int colour);
  void fill_rect(int x1, int y1, int x2, int y2, int colour);

  platform::Pc& pc_;

  int text_row_ = 1;
  int text_column_ = 1;
  int pen_x_ = 160;
  int pen_y_ = 100;
  int draw_colour_ = 3;
  int draw_scale_ = 4;

  TuneState tune_;
  std::uint64_t tune_end_ns_ = 0;  // when the notes given so far end

  std::uint32_t random_state_ = 0x50000;

  std::vector<std::variant<std::string, std::int32_t>> data_;
  std::size_t data_next_ = 0;

  std::map<int, OpenFile> files_;

  // PAINT's pixels seen in the fill going on: a pixel is seen when its mark
  // is this fill's number, so a new fill needs no clearing of the screen's
  // worth of marks (only when the numbers wrap around).
  std::vector<std::uint16_t> paint_marks_;
  std::uint16_t paint_number_ = 0;
};

}  // namespace zub::runtime
