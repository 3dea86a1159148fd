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
  std::string text;   // CR LF read as "\n"
  std::string fault;  // why it is not read, when it is not an exchange file
};

// The exchange file `name`; nullopt when it cannot be opened.
std::optional<ExchangeFile> read_exchange_file(platform::Pc& pc, std::string_view name) {
  std::optional<platform::DosFile> file = pc.open_file(name, platform::FileMode::read, platform::Translation::text);
  if (!file) return std::nullopt;
  ExchangeFile f;
  std::size_t line = 0;
  for (int c = file->get(); c >= 0; c = file->get()) {
    line = c == '\n' ? 0 : line + 1;
    if (line > kMaxLineLength) {
      f.fault = std::string(name) + " is not an exchange file (a line is longer than " +
                std::to_string(kMaxLineLength) + " characters)";
      break;
    }
    if (f.text.size() == kMaxFileLength) {
      f.fault = std::string(name) + " is not an exchange file (it is longer than " + std::to_string(kMaxFileLength) +
                " bytes)";
      break;
    }
    f.text += static_cast<char>(c);
  }
  file->close();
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

  // A text in double quotes, as WRITE # writes it; nullopt (and nothing
  // taken) when no quote comes next or none closes it on its line.
  std::optional<std::string> quoted() {
    skip_blanks();
    if (pos_ >= text_.size() || text_[pos_] != '"') return std::nullopt;
    const std::size_t close = text_.find('"', pos_ + 1);
    if (close == std::string_view::npos || text_.substr(pos_, close - pos_).find('\n') != std::string_view::npos)
      return std::nullopt;
    std::string item(text_.substr(pos_ + 1, close - pos_ - 1));
    pos_ = close + 1;
    return item;
  }

  // A comma between items (blanks around it allowed); false when none.
  bool comma() {
    skip_blanks();
    if (pos_ >= text_.size() || text_[pos_] != ',') return false;
    ++pos_;
    return true;
  }

  // A whole number in decimal with an optional sign; saturated at
  // plus or minus kSaturated, beyond any number the programs write.
  std::optional<long> number() {
    skip_blanks();
    bool negative = false;
    if (pos_ < text_.size() && (text_[pos_] == '-' || text_[pos_] == '+')) {
      negative = text_[pos_] == '-';
      ++pos_;
    }
    const std::size_t start = pos_;
    long value = 0;
    while (pos_ < text_.size() && text_[pos_] >= '0' && text_[pos_] <= '9') {
      value = std::min(value * 10 + (text_[pos_] - '0'), kSaturated);
      ++pos_;
    }
    if (pos_ == start) return std::nullopt;
    return negative ? -value : value;
  }

  static constexpr long kSaturated = 100'000'000;

 private:
  static bool blank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f'; }
  void skip_blanks() {
    while (pos_ < text_.size() && blank(text_[pos_])) ++pos_;
  }

  std::string_view text_;
  std::size_t pos_ = 0;
};

}  // namespace

bool Launcher::WRITE_OUT_DAT(int activity) {
  pc_.delete_file("out.dat");  // a missing file is no error
  std::optional<platform::DosFile> file =
      pc_.open_file("out.dat", platform::FileMode::write, platform::Translation::text);
  if (!file) return false;
  const std::string text = first_name_ + "\n" + last_name_ + "\n" + std::to_string(activity) + "\n";
  // A file that could not be written whole is no better than none.
  const bool written = file->write(text);
  return file->close() && written;
}

std::optional<PlayerData> Launcher::READ_OUT_DAT() {
  const std::optional<ExchangeFile> file = read_exchange_file(pc_, "out.dat");
  if (!file) return std::nullopt;
  if (!file->fault.empty()) {
    pc_.report(file->fault + "; it is not read");
    return std::nullopt;
  }
  Scanner in(file->text);
  PlayerData data;
  const std::optional<std::string> first = in.word(kNameLength);
  const std::optional<std::string> last = in.word(kNameLength);
  const std::optional<long> activity = in.number();
  if (!first || !last || !activity) return std::nullopt;
  data.first_name = *first;
  data.last_name = *last;
  // Any number but 0 to 3 shows no title.
  data.activity = static_cast<int>(std::clamp(*activity, -1L, static_cast<long>(kActivityTitles.size())));
  return data;
}

std::optional<std::string> Launcher::REMOVE_IN_DAT() {
  std::error_code stayed;
  pc_.delete_file("in.dat", stayed);
  if (!stayed) return std::nullopt;  // none is left
  return stayed.message();
}

std::optional<Results> Launcher::READ_IN_DAT() {
  in_dat_fault_.clear();
  const std::optional<ExchangeFile> file = read_exchange_file(pc_, "in.dat");
  if (!file) return std::nullopt;  // the activity wrote none
  // Two whole numbers, read as "%i %i" reads them (what follows them is
  // not looked at), that can be this child's results.
  std::string fault = file->fault;
  std::optional<long> right;
  std::optional<long> typed;
  if (fault.empty()) {
    Scanner in(file->text);
    right = in.number();
    if (right) typed = in.number();
    if (!right || !typed) {
      fault = "in.dat does not hold two results";
    } else if (*right < 0 || *typed < 0) {
      fault = "in.dat holds a result below 0";
    } else if (*right > kLargestResult || *typed > kLargestResult) {
      fault = "in.dat holds a result above " + std::to_string(kLargestResult);
    } else if (*right > *typed) {
      fault = "in.dat holds more digits right (" + std::to_string(*right) + ") than typed (" +
              std::to_string(*typed) + ")";
    }
  }
  if (!fault.empty()) {
    in_dat_fault_ = fault;
    pc_.report(fault + "; it holds no results");
    return std::nullopt;
  }
  Results results{static_cast<int>(*right), static_cast<int>(*typed)};
  READ_LESSON_LINE(file->text, results);
  return results;
}

// The third line of in.dat, "3 digits, borrowing",245,"finished", after the
// two numbers that "%i %i" reads (and that read never looks past).  A line
// that does not read so says nothing: the results stand alone.
void Launcher::READ_LESSON_LINE(std::string_view text, Results& results) {
  Scanner in(text);
  if (!in.number() || !in.number()) return;
  const std::optional<std::string> lesson = in.quoted();
  if (!lesson || !in.comma()) return;
  const std::optional<long> seconds = in.number();
  if (!seconds || *seconds < 0 || !in.comma()) return;
  const std::optional<std::string> finished = in.quoted();
  if (finished != "finished" && finished != "unfinished") return;
  results.lesson = *lesson;
  results.seconds = *seconds;
  results.finished = *finished == "finished";
}

}  // namespace zub::launcher
