#include "console.h"

#include <cstdio>

#include "zub/platform/code_page.h"
#include "zub/platform/utf8.h"

namespace zub::platform {
namespace {

constexpr std::size_t kLineLength = 127;  // the DOS line holds 127 characters

bool blank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

}  // namespace

void Console::echo(std::string_view text) {
  if (!echo_ || text.empty()) return;
  // The screen's code page, in the host's UTF-8; line ends and Backspace
  // act as they do on the screen.
  std::string shown;
  for (const char c : text) append_utf8(shown, cp437_character(static_cast<std::uint8_t>(c)));
  std::fwrite(shown.data(), 1, shown.size(), stdout);
  std::fflush(stdout);
  echo_at_line_start_ = text.back() == '\n';
}

void Console::new_line() {
  if (echo_ && !echo_at_line_start_) {
    std::fputc('\n', stdout);
    echo_at_line_start_ = true;
  }
}

std::optional<std::string> Console::next_word() {
  while (line_pos_ < line_.size() && blank(line_[line_pos_])) ++line_pos_;
  if (line_pos_ >= line_.size()) return std::nullopt;
  const std::size_t start = line_pos_;
  while (line_pos_ < line_.size() && !blank(line_[line_pos_])) ++line_pos_;
  return line_.substr(start, line_pos_ - start);
}

void Console::start_line() {
  line_.clear();
  line_pos_ = 0;
}

// Echo, Backspace edits, Enter ends the line; other control codes and
// extended keys are not taken.
Console::Typed Console::type(Key key) {
  if (key.ascii == 13) {
    line_ += '\n';
    return {"\r\n", true};
  }
  if (key.ascii == 8) {
    if (line_.empty()) return {};
    line_.pop_back();
    return {"\b \b", false};
  }
  if (key.ascii == 0 || key.ascii == 27 || (key.ascii < 32 && key.ascii != 9)) return {};
  if (line_.size() >= kLineLength) return {};
  line_ += static_cast<char>(key.ascii);
  return {key.ascii == 9 ? std::string(" ") : std::string(1, static_cast<char>(key.ascii)), false};
}

std::optional<std::uint8_t> Console::take_pending_scan() {
  const auto scan = pending_scan_;
  pending_scan_.reset();
  return scan;
}

}  // namespace zub::platform
