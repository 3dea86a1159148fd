// The drawing-string interpreter.
#include <cctype>
#include <string>

#include "zub/runtime/services.h"

namespace zub::runtime {

namespace {

// Reads drawing commands one by one and reports a fault with its place.
class DrawReader {
 public:
  explicit DrawReader(std::string_view text) : text_(text) {}

  // Skips blanks first, so when this returns false the next unread character is a command letter.
  // letter() reads without a bounds check of its own and depends on that.
  bool at_end() {
    skip_blanks();
    return pos_ >= text_.size();
  }
  std::size_t position() const { return pos_; }
  char letter() { return static_cast<char>(std::toupper(static_cast<unsigned char>(text_[pos_++]))); }

  bool next_is_digit() {
    skip_blanks();
    return pos_ < text_.size() && std::isdigit(static_cast<unsigned char>(text_[pos_]));
  }
  bool next_is(char c) {
    skip_blanks();
    return pos_ < text_.size() && text_[pos_] == c;
  }
  void skip() { ++pos_; }

  // A whole number of at most 5 digits; false when none is there or it
  // exceeds 32767.
  bool number(int& value) {
    // On failure `value` is left untouched. The limit is tested after each digit, so v never
    // exceeds 327679 and a long digit run cannot overflow it.
    skip_blanks();
    std::size_t start = pos_;
    long v = 0;
    while (pos_ < text_.size() && std::isdigit(static_cast<unsigned char>(text_[pos_]))) {
      v = v * 10 + (text_[pos_] - '0');
      if (v > 32767) return false;
      ++pos_;
    }
    if (pos_ == start) return false;
    value = static_cast<int>(v);
    return true;
  }

 private:
  void skip_blanks() {
    while (pos_ < text_.size() && (text_[pos_] == ' ' || text_[pos_] == ';')) ++pos_;
  }
  // A view only: the string handed to draw() must outlive the reader.
  std::string_view text_;
  std::size_t pos_ = 0;
};

}  // namespace

// Commands are carried out as they are read, so whatever precedes a malformed one is already on
// the screen when the error ends the program.
void Services::draw(std::string_view commands) {
  DrawReader reader(commands);
  bool no_draw = false;  // B prefix: move without drawing
  bool no_move = false;  // N prefix: draw and come back
  // Takes the zero-based offset of the command letter and reports it counted from 1. It does not
  // come back, because fail() ends the program, so the checks below need no else branch.
  auto bad = [&](std::string_view what, std::size_t at) {
    fail(RunError::illegal_function_call, "DRAW",
         std::string(what) + " at position " + std::to_string(at + 1) + " of \"" +
             std::string(commands) + "\"");
  };
  auto move_to = [&](long tx, long ty) {
    // Checked while still long, before the narrowing to int. Points off the screen but within 16
    // bits are accepted, and draw_line skips their pixels.
    if (tx < -32768 || tx > 32767 || ty < -32768 || ty > 32767) {
      fail(RunError::overflow, "DRAW",
           "point (" + std::to_string(tx) + ", " + std::to_string(ty) + ") in \"" +
               std::string(commands) + "\"");
    }
    if (!no_draw) draw_line(pen_x_, pen_y_, static_cast<int>(tx), static_cast<int>(ty), draw_colour_);
    if (!no_move) {
      pen_x_ = static_cast<int>(tx);
      pen_y_ = static_cast<int>(ty);
    }
    // B and N last for one move only. C and S do not come through here, so in "BC2U10" the B still
    // applies to the U.
    no_draw = false;
    no_move = false;
  };
  while (!reader.at_end()) {
    const std::size_t at = reader.position();
    const char c = reader.letter();
    int n = 1;
    switch (c) {
      case 'B': no_draw = true; break;
      case 'N': no_move = true; break;
      case 'C':
        if (!reader.number(n)) bad("C without a colour", at);
        // number() takes no sign, so only the upper bound needs a test.
        if (n > 3) bad("colour " + std::to_string(n), at);
        draw_colour_ = n;
        break;
      case 'S':
        if (!reader.number(n)) bad("S without a scale", at);
        if (n < 1 || n > 255) bad("scale " + std::to_string(n), at);
        draw_scale_ = n;
        break;
      case 'M': {
        // M x,y goes to a point; a sign on x makes both numbers relative.
        bool relative = false;
        int sign_x = 1;
        if (reader.next_is('+') || reader.next_is('-')) {
          relative = true;
          if (reader.next_is('-')) sign_x = -1;
          reader.skip();
        }
        int x = 0;
        if (!reader.number(x)) bad("M without x", at);
        if (!reader.next_is(',')) bad("M without a comma", at);
        reader.skip();
        int sign_y = 1;
        // The sign of y does not choose the mode: "M 5,+3" goes to the point (5, 3).
        if (reader.next_is('+') || reader.next_is('-')) {
          if (reader.next_is('-')) sign_y = -1;
          reader.skip();
        }
        int y = 0;
        if (!reader.number(y)) bad("M without y", at);
        if (relative) {
          // Only relative moves are scaled. The product is formed before the division, which drops
          // the fraction toward zero: at S 2, a dx of -3 gives -6 / 4 = -1.
          move_to(pen_x_ + static_cast<long>(sign_x) * x * draw_scale_ / 4,
                  pen_y_ + static_cast<long>(sign_y) * y * draw_scale_ / 4);
        } else {
          move_to(static_cast<long>(sign_x) * x, static_cast<long>(sign_y) * y);
        }
        break;
      }
      case 'U': case 'D': case 'L': case 'R': case 'E': case 'F': case 'G': case 'H': {
        // The number may be left out (1); 0 plots the current point.
        if (reader.next_is_digit() && !reader.number(n)) bad("number too large", at);
        const long d = static_cast<long>(n) * draw_scale_ / 4;
        long dx = 0;
        long dy = 0;
        switch (c) {
          case 'U': dy = -d; break;
          case 'D': dy = d; break;
          case 'L': dx = -d; break;
          case 'R': dx = d; break;
          case 'E': dx = d; dy = -d; break;
          case 'F': dx = d; dy = d; break;
          case 'G': dx = -d; dy = d; break;
          default: dx = -d; dy = -d; break;  // H
        }
        // With the pen at (160, 100) and S 8, "E10" gives d = 10 * 8 / 4 = 20 and ends at (180,
        // 80); diagonals move d along both axes.
        move_to(pen_x_ + dx, pen_y_ + dy);
        break;
      }
      default:
        bad(std::string("unknown command '") + c + "'", at);
    }
  }
}

}  // namespace zub::runtime
