// The exchange files between the launcher and an activity program:
// out.dat (the child's names and the activity number, written before the
// start) and in.dat (two results, written by the activity before it ends).
#include <algorithm>
#include <cstdio>
#include <limits>

#include "zub/launcher/launcher.h"

namespace zub::launcher {

namespace {

// An exchange file is a few short lines: two names and a number, or two
// numbers.  A line longer than the longest item an activity reads, or a file
// longer than a few such lines, is not one the programs wrote: it is not
// read further.
constexpr std::size_t kMaxLineLength = 255;
constexpr std::size_t kMaxFileLength = 4096;

struct ExchangeFile {
  std::string text;  // CR LF read as "\n"
  bool malformed = false;
};

// The exchange file `name`; nullopt when it cannot be opened.  One that is
// malformed is said on the host's standard error.
std::optional<ExchangeFile> read_exchange_file(platform::Pc& pc, std::string_view name) {
  std::optional<platform::DosFile> file = pc.open_file(name, platform::FileMode::read, platform::Translation::text);
  if (!file) return std::nullopt;
  ExchangeFile f;
  std::string fault;
  std::size_t line = 0;
  for (int c = file->get(); c >= 0 && fault.empty(); c = file->get()) {
    line = c == '\n' ? 0 : line + 1;
    if (line > kMaxLineLength) {
      fault = "a line is longer than " + std::to_string(kMaxLineLength) + " characters";
    } else if (f.text.size() == kMaxFileLength) {
      fault = "it is longer than " + std::to_string(kMaxFileLength) + " bytes";
    } else {
      f.text += static_cast<char>(c);
    }
  }
  file->close();
  if (!fault.empty()) {
    f.malformed = true;
    pc.report(std::string(name) + " is not an exchange file (" + fault + "); it is not read");
  }
  return f;
}

// Reads items as scanf does: blanks, tabs and line ends are skipped first.
class Scanner {
 public:
  explicit Scanner(std::string_view text) : text_(text) {}

  // "%s", kept to at most `limit` characters (the rest of the word is
  // passed over, so a long word never overruns the name).
  std::optional<std::string> word(std::size_t limit) {
    skip_blanks();
    const std::size_t start = pos_;
    while (pos_ < text_.size() && !blank(text_[pos_])) ++pos_;
    if (pos_ == start) return std::nullopt;
    return std::string(text_.substr(start, std::min(limit, pos_ - start)));
  }

  // A whole number in decimal with an optional sign; saturated at the
  // range of a 16-bit int.
  std::optional<int> number() {
    skip_blanks();
    bool negative = false;
    if (pos_ < text_.size() && (text_[pos_] == '-' || text_[pos_] == '+')) {
      negative = text_[pos_] == '-';
      ++pos_;
    }
    const std::size_t start = pos_;
    long value = 0;
    while (pos_ < text_.size() && text_[pos_] >= '0' && text_[pos_] <= '9') {
      value = std::min(value * 10 + (text_[pos_] - '0'), 100000L);
      ++pos_;
    }
    if (pos_ == start) return std::nullopt;
    value = negative ? -value : value;
    value = std::clamp(value, static_cast<long>(std::numeric_limits<std::int16_t>::min()),
                       static_cast<long>(std::numeric_limits<std::int16_t>::max()));
    return static_cast<int>(value);
  }

 private:
  static bool blank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f'; }
  void skip_blanks() {
    while (pos_ < text_.size() && blank(text_[pos_])) ++pos_;
  }

  std::string_view text_;
  std::size_t pos_ = 0;
};

}  // namespace

void Launcher::WRITE_OUT_DAT(int activity) {
  pc_.delete_file("out.dat");  // a missing file is no error
  std::optional<platform::DosFile> file =
      pc_.open_file("out.dat", platform::FileMode::write, platform::Translation::text);
  if (!file) fatal("Error: Cannot open data file out.dat\n", 0);
  const std::string text = first_name_ + "\n" + last_name_ + "\n" + std::to_string(activity) + "\n";
  // A file that could not be written whole is no better than none.
  const bool written = file->write(text);
  if (!file->close() || !written) fatal("Error: Cannot open data file out.dat\n", 0);
}

std::optional<PlayerData> Launcher::READ_OUT_DAT() {
  const std::optional<ExchangeFile> file = read_exchange_file(pc_, "out.dat");
  if (!file || file->malformed) return std::nullopt;
  Scanner in(file->text);
  PlayerData data;
  const std::optional<std::string> first = in.word(kNameLength);
  const std::optional<std::string> last = in.word(kNameLength);
  const std::optional<int> activity = in.number();
  if (!first || !last || !activity) return std::nullopt;
  data.first_name = *first;
  data.last_name = *last;
  data.activity = *activity;
  return data;
}

Results Launcher::READ_IN_DAT() {
  const std::optional<ExchangeFile> file = read_exchange_file(pc_, "in.dat");
  if (!file) fatal("Error:cannot open input data file in.dat\n", 0);
  // A result that is not a number counts as 0; the second is read only
  // after the first, as scanf stops at the first item it cannot read.
  Results results;
  if (file->malformed) return results;
  Scanner in(file->text);
  const std::optional<int> right = in.number();
  if (right) {
    results.right = *right;
    results.typed = in.number().value_or(0);
  }
  return results;
}

}  // namespace zub::launcher
