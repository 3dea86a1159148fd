#include "zub/report/records.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <cerrno>
#include <charconv>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <thread>

#include "zub/platform/code_page.h"
#include "zub/platform/utf8.h"

namespace zub::report {

namespace {

// The columns in their order: the older lines end after digits_typed.
constexpr std::array<std::string_view, 9> kFieldNames{"date_time",    "first_name",   "last_name",
                                                      "activity",     "digits_right", "digits_typed",
                                                      "lesson",       "seconds",      "finished"};
constexpr std::size_t kOldFields = 6;
// The text fields, which a spreadsheet could take for formulas.
constexpr std::array<std::size_t, 4> kTextFields{1, 2, 3, 6};
// First characters that make a spreadsheet read a field as a formula.
constexpr std::string_view kFormulaStarts = "=+-@\t\r";
constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";
// Results above this are no count of digits a child typed.
constexpr long kMostDigits = 1'000'000'000;

// The length of the well-formed UTF-8 sequence at s[i], 0 when there is none.
std::size_t utf8_length(std::string_view s, std::size_t i) {
  const std::optional<platform::CodePoint> decoded = platform::decode_utf8(s, i);
  return decoded ? decoded->length : 0;
}

// The text as UTF-8; bytes that are not UTF-8 are taken as Latin-1, which
// is what an old editor most likely saved.  True when that was needed.
bool make_utf8(std::string& text) {
  std::size_t i = 0;
  while (i < text.size() && utf8_length(text, i) > 0) i += utf8_length(text, i);
  if (i == text.size()) return false;
  std::string out(text, 0, i);
  while (i < text.size()) {
    const std::size_t n = utf8_length(text, i);
    if (n > 0) {
      out.append(text, i, n);
      i += n;
    } else {
      platform::append_utf8(out, static_cast<unsigned char>(text[i++]));
    }
  }
  text = std::move(out);
  return true;
}

bool needs_quotes(std::string_view field) {
  return field.empty() || field.find_first_of(",\"\r\n") != std::string_view::npos || field.front() == ' ' ||
         field.back() == ' ';
}

// The field in quotes, its quotes doubled; with an apostrophe in front when
// asked, which tells a spreadsheet that the field is text.
void append_quoted(std::string& line, std::string_view field, bool apostrophe) {
  line += apostrophe ? "\"'" : "\"";
  for (const char c : field) {
    if (c == '"') line += '"';
    line += c;
  }
  line += '"';
}

void append_field(std::string& line, std::string_view field) {
  if (needs_quotes(field))
    append_quoted(line, field, false);
  else
    line += field;
}

// A text field: one that a spreadsheet would take for a formula, or that
// itself begins with an apostrophe, goes in with an apostrophe in front.
void append_text_field(std::string& line, std::string_view field) {
  const bool apostrophe =
      !field.empty() && (kFormulaStarts.find(field.front()) != std::string_view::npos || field.front() == '\'');
  if (apostrophe)
    append_quoted(line, field, true);
  else
    append_field(line, field);
}

bool two_digits(std::string_view s, std::size_t at, int lowest, int highest, int& value) {
  if (at + 2 > s.size() || !std::isdigit(static_cast<unsigned char>(s[at])) ||
      !std::isdigit(static_cast<unsigned char>(s[at + 1])))
    return false;
  value = (s[at] - '0') * 10 + (s[at + 1] - '0');
  return value >= lowest && value <= highest;
}

// "YYYY-MM-DDTHH:MM[:SS]" (a blank for the T, as a spreadsheet may save
// it; a fraction of a second and a zone are read past) as
// "YYYY-MM-DDTHH:MM:SS"; nullopt when it is no date and time.
std::optional<std::string> normal_date_time(std::string_view s) {
  int month, day, hour, minute, second = 0;
  if (s.size() < 16 || !std::all_of(s.begin(), s.begin() + 4, [](char c) { return std::isdigit(static_cast<unsigned char>(c)); }) ||
      s[4] != '-' || !two_digits(s, 5, 1, 12, month) || s[7] != '-' || !two_digits(s, 8, 1, 31, day) ||
      (s[10] != 'T' && s[10] != ' ') || !two_digits(s, 11, 0, 23, hour) || s[13] != ':' ||
      !two_digits(s, 14, 0, 59, minute))
    return std::nullopt;
  std::size_t at = 16;
  if (at < s.size() && s[at] == ':') {
    if (!two_digits(s, at + 1, 0, 60, second)) return std::nullopt;
    at += 3;
    if (at < s.size() && s[at] == '.') {
      ++at;
      while (at < s.size() && std::isdigit(static_cast<unsigned char>(s[at]))) ++at;
    }
  }
  const std::string_view zone = s.substr(at);
  const bool zone_ok = zone.empty() || zone == "Z" ||
                       (zone.size() == 6 && (zone[0] == '+' || zone[0] == '-') && zone[3] == ':');
  if (!zone_ok) return std::nullopt;
  char text[24];
  std::snprintf(text, sizeof text, "%.4s-%02d-%02dT%02d:%02d:%02d", s.data(), month, day, hour, minute, second);
  return std::string(text);
}

// A whole number from 0 to kMostDigits.
std::optional<long> count(std::string_view s) {
  long value = 0;
  const auto [end, error] = std::from_chars(s.data(), s.data() + s.size(), value);
  if (error != std::errc() || end != s.data() + s.size() || value < 0 || value > kMostDigits) return std::nullopt;
  return value;
}

std::string lower_case(std::string s) {
  std::transform(s.begin(), s.end(), s.begin(), [](unsigned char ch) { return static_cast<char>(std::tolower(ch)); });
  return s;
}

std::string trimmed(std::string_view s) {
  const auto first = s.find_first_not_of(' ');
  if (first == std::string_view::npos) return {};
  return std::string(s.substr(first, s.find_last_not_of(' ') - first + 1));
}

struct Descriptor {
  int fd = -1;
  explicit Descriptor(int open_fd) : fd(open_fd) {}
  Descriptor(const Descriptor&) = delete;
  Descriptor& operator=(const Descriptor&) = delete;
  ~Descriptor() {
    if (fd >= 0) ::close(fd);
  }
  // Closes it, saying whether the last writes reached the file.
  bool close() {
    const int open_fd = fd;
    fd = -1;
    return ::close(open_fd) == 0;
  }
};

// What a file that is not a regular file is, in words.
std::string kind_of(mode_t mode) {
  if (S_ISDIR(mode)) return "a folder";
  if (S_ISFIFO(mode)) return "a named pipe (FIFO)";
  if (S_ISSOCK(mode)) return "a socket";
  if (S_ISCHR(mode) || S_ISBLK(mode)) return "a device";
  if (S_ISLNK(mode)) return "a symbolic link";
  return "no regular file";
}

// Why the file at `path` could not be opened (`error`), in words; what it
// is when it is no regular file.
std::string why_not_opened(const std::filesystem::path& path, int error) {
  struct stat st {};
  const bool link = ::lstat(path.c_str(), &st) == 0 && S_ISLNK(st.st_mode);
  if (error == ELOOP && link)
    return ::stat(path.c_str(), &st) != 0 && errno == ELOOP ? "it is a loop of symbolic links"
                                                            : "it is a symbolic link";
  if (error == ENOENT && link) return "it is a symbolic link to a file that is not there";
  if (error == ENXIO && ::stat(path.c_str(), &st) == 0) return "it is " + kind_of(st.st_mode) + ", not a file";
  return std::strerror(error);
}

}  // namespace

std::string local_date_time(std::chrono::system_clock::time_point when) {
  const std::time_t t = std::chrono::system_clock::to_time_t(when);
  std::tm local{};
  localtime_r(&t, &local);
  char text[32];
  std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%S", &local);
  return text;
}

std::string csv_line(const Record& r) {
  std::string line;
  append_field(line, r.date_time);
  line += ',';
  append_text_field(line, r.first_name);
  line += ',';
  append_text_field(line, r.last_name);
  line += ',';
  append_text_field(line, r.activity);
  line += ',' + std::to_string(r.digits_right) + ',' + std::to_string(r.digits_typed) + ',';
  if (!r.lesson.empty()) append_text_field(line, r.lesson);  // nothing for a lesson not known
  line += ',';
  if (r.seconds) line += std::to_string(*r.seconds);
  line += r.finished ? ",yes\n" : ",no\n";
  return line;
}

std::optional<std::string> append_record(const std::filesystem::path& file, const Record& record) {
  const auto failure = [&](const std::string& why) { return "cannot add to " + file.string() + ": " + why; };
  // Never through a link (the record would land in a file elsewhere), never
  // waiting on a named pipe or a device; made for the owner's eyes only.
  Descriptor d(::open(file.c_str(), O_RDWR | O_APPEND | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0600));
  if (d.fd < 0) return failure(why_not_opened(file, errno));
  struct stat st {};
  if (::fstat(d.fd, &st) != 0) return failure(std::strerror(errno));
  if (!S_ISREG(st.st_mode)) return failure("it is " + kind_of(st.st_mode) + ", not a file");
  if (st.st_uid != ::geteuid()) return failure("it belongs to another user");

  // Programs that add at the same time take turns: the header goes in once,
  // and each line whole.  A lock is held for a moment only; one that stays
  // taken for long is held by a program that hangs, and is not waited for.
  constexpr auto kLockWait = std::chrono::seconds(10);
  const auto give_up = std::chrono::steady_clock::now() + kLockWait;
  while (::flock(d.fd, LOCK_EX | LOCK_NB) != 0) {
    if (errno != EWOULDBLOCK && errno != EINTR) return failure(std::strerror(errno));
    if (std::chrono::steady_clock::now() > give_up) return failure("another program keeps it locked");
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  if (::fstat(d.fd, &st) != 0) return failure(std::strerror(errno));

  std::string text;
  if (st.st_size == 0) {
    text = std::string(kRecordsHeader) + "\n";
  } else {
    // The last line must have its line end before a new line follows.
    char last = '\n';
    const ssize_t got = ::pread(d.fd, &last, 1, st.st_size - 1);
    if (got < 0) return failure(std::strerror(errno));
    if (got == 1 && last != '\n') text = "\n";
  }
  text += csv_line(record);
  // One write: a crash leaves either the whole line or a line without its
  // line end, which readers leave out.
  const ssize_t written = ::write(d.fd, text.data(), text.size());
  if (written < 0) return failure(std::strerror(errno));
  if (static_cast<std::size_t>(written) != text.size()) return failure(std::strerror(ENOSPC));
  // The line is in the file for every reader and writer now; the next may
  // go on while this one waits for the disk.
  ::flock(d.fd, LOCK_UN);
  if (::fsync(d.fd) != 0) return failure(std::strerror(errno));
  if (!d.close()) return failure(std::strerror(errno));
  return std::nullopt;
}

// ---- Reading ---------------------------------------------------------------------

RecordsReader::RecordsReader(std::string name, std::size_t expected_records) : name_(std::move(name)) {
  out_.records.reserve(std::min(expected_records, kMostLines));
  start_record();
}

bool RecordsReader::feed(std::string_view bytes) {
  std::size_t at = 0;
  // A spreadsheet's byte order mark at the start is no part of the text.
  for (; !bom_done_ && at < bytes.size(); ++at) {
    if (bytes[at] != kByteOrderMark[bom_]) {
      bom_done_ = true;
      for (std::size_t k = 0; k < bom_; ++k) take(kByteOrderMark[k]);
      break;
    }
    if (++bom_ == kByteOrderMark.size()) bom_done_ = true;
  }
  while (at < bytes.size() && !full_) {
    if (too_long_) {
      // The rest of a line that is too long is passed over whole.
      const std::size_t end = bytes.find('\n', at);
      if (end == std::string_view::npos) return true;
      at = end;
    }
    take(bytes[at++]);
  }
  return !full_;
}

void RecordsReader::start_record() {
  record_line_ = line_;
  record_bytes_ = 0;
  fields_.assign(1, std::string());
  quoted_.assign(1, false);
  in_quotes_ = false;
  was_quoted_ = false;
  broken_quotes_ = false;
  quote_pending_ = false;
  cr_pending_ = false;
  too_long_ = false;
}

void RecordsReader::warn(std::size_t line, const std::string& what) {
  if (out_.warnings.size() < kMostWarnings)
    out_.warnings.push_back(name_ + " line " + std::to_string(line) + ": " + what);
  else
    ++more_warnings_;
}

// Counts a byte of the record, which may be too long now: then what was
// read of it goes, and the rest of its line is passed over.
bool RecordsReader::count_byte() {
  if (++record_bytes_ <= kMostLineBytes) return true;
  too_long_ = true;
  fields_.assign(1, std::string());
  fields_.front().shrink_to_fit();
  quoted_.assign(1, false);
  return false;
}

void RecordsReader::pass_over(char c) {
  if (c != '\n') return;
  ++line_;
  warn(record_line_, "longer than " + std::to_string(kMostLineBytes) + " bytes; left out");
  start_record();
}

void RecordsReader::take(char c) {
  if (line_ > kMostLines) {
    full_ = true;
    return;
  }
  if (too_long_) {
    pass_over(c);
    return;
  }
  if (in_quotes_) {
    if (quote_pending_) {
      quote_pending_ = false;
      if (c == '"') {  // two quotes: one quote in the text
        if (count_byte()) fields_.back() += '"';
        return;
      }
      in_quotes_ = false;  // the quote closed the field
    } else if (c == '"') {
      quote_pending_ = count_byte();
      return;
    } else {
      if (!count_byte()) {
        pass_over(c);
        return;
      }
      if (c == '\n') ++line_;
      fields_.back() += c;
      return;
    }
  }
  if (cr_pending_) {
    cr_pending_ = false;
    if (c == '\n') {  // CR LF: the line end of a file saved on DOS or Windows
      line_end();
      return;
    }
    if (!count_byte()) return;
    take_plain('\r');
  }
  if (c == '\n') {
    line_end();
  } else if (c == '\r') {
    cr_pending_ = true;
  } else if (count_byte()) {
    take_plain(c);
  }
}

// A byte outside quotes that is no line end.
void RecordsReader::take_plain(char c) {
  if (c == ',') {
    fields_.emplace_back();
    quoted_.push_back(false);
    was_quoted_ = false;
  } else if (c == '"' && !was_quoted_ && trimmed(fields_.back()).empty()) {
    fields_.back().clear();
    in_quotes_ = true;
    was_quoted_ = true;
    quoted_.back() = true;
  } else if (was_quoted_ && c != ' ') {
    broken_quotes_ = true;  // text after a closing quote
  } else {
    fields_.back() += c;
  }
}

void RecordsReader::line_end() {
  ++line_;
  end_record(true);
  start_record();
}

void RecordsReader::end_record(bool ended) {
  const bool empty_line = fields_.size() == 1 && trimmed(fields_[0]).empty() && !was_quoted_;
  if (empty_line) return;
  if (!ended) {
    warn(record_line_, in_quotes_ ? "a quoted field is not closed before the end of the file; left out"
                                  : "the last line has no line end (a write cut short?); left out");
    return;
  }
  const auto leave_out = [&](const std::string& what) { warn(record_line_, what + "; left out"); };
  const bool is_first = first_record_;
  first_record_ = false;
  if (broken_quotes_) return leave_out("text after the closing quote of a field");
  std::vector<std::string>& fields = fields_;
  if (is_first && (fields.size() == kOldFields || fields.size() == kFieldNames.size())) {
    bool header = true;
    for (std::size_t i = 0; i < fields.size(); ++i) header = header && lower_case(trimmed(fields[i])) == kFieldNames[i];
    if (header) return;
  }
  if (fields.size() != kOldFields && fields.size() != kFieldNames.size())
    return leave_out(std::to_string(fields.size()) + (fields.size() == 1 ? " field, " : " fields, ") +
                     std::to_string(kOldFields) + " or " + std::to_string(kFieldNames.size()) + " expected");
  bool latin1 = false;
  for (std::size_t i = 0; i < fields.size(); ++i) {
    latin1 = make_utf8(fields[i]) || latin1;
    if (!quoted_[i]) fields[i] = trimmed(fields[i]);
  }
  // The apostrophe that keeps a spreadsheet from reading a text as a formula.
  for (const std::size_t i : kTextFields)
    if (i < fields.size() && quoted_[i] && fields[i].starts_with('\'')) fields[i].erase(0, 1);

  const std::optional<std::string> when = normal_date_time(fields[0]);
  if (!when) return leave_out("\"" + fields[0] + "\" is no date and time (such as 2026-12-17T15:30:05)");
  Record r{*when, fields[1], fields[2], fields[3]};
  if (trimmed(r.first_name).empty() && trimmed(r.last_name).empty()) return leave_out("no name");
  const std::optional<long> right = count(trimmed(fields[4]));
  const std::optional<long> typed = count(trimmed(fields[5]));
  if (!right || !typed)
    return leave_out("the digits right and typed must be whole numbers from 0, not \"" + fields[4] + "\" and \"" +
                     fields[5] + "\"");
  if (*right > *typed)
    return leave_out("more digits right (" + std::to_string(*right) + ") than typed (" + std::to_string(*typed) +
                     ")");
  r.digits_right = *right;
  r.digits_typed = *typed;
  if (fields.size() == kFieldNames.size()) {
    r.lesson = fields[6];
    const std::string seconds = trimmed(fields[7]);
    if (!seconds.empty()) {
      r.seconds = count(seconds);
      if (!r.seconds)
        return leave_out("the seconds must be a whole number from 0, or nothing, not \"" + fields[7] + "\"");
    }
    const std::string finished = lower_case(trimmed(fields[8]));
    if (finished != "yes" && finished != "no")
      return leave_out("finished must be yes or no, not \"" + fields[8] + "\"");
    r.finished = finished == "yes";
  }
  if (latin1) warn(record_line_, "not UTF-8; read as Latin-1");
  out_.records.push_back(std::move(r));
}

RecordsRead RecordsReader::finish() {
  if (!bom_done_) {
    // The file is shorter than a byte order mark, and begins like one.
    bom_done_ = true;
    for (std::size_t k = 0; k < bom_; ++k) take(kByteOrderMark[k]);
  }
  if (too_long_) {
    warn(record_line_, "longer than " + std::to_string(kMostLineBytes) + " bytes; left out");
  } else if (!full_) {
    if (quote_pending_) in_quotes_ = false;
    quote_pending_ = false;
    if (cr_pending_ && count_byte()) take_plain('\r');
    cr_pending_ = false;
    if (too_long_)
      warn(record_line_, "longer than " + std::to_string(kMostLineBytes) + " bytes; left out");
    else
      end_record(false);
  }
  if (more_warnings_ > 0) out_.warnings.push_back(name_ + ": " + std::to_string(more_warnings_) + " more warnings");
  if (full_)
    out_.warnings.push_back(name_ + ": more than " + std::to_string(kMostLines) + " lines; those after line " +
                            std::to_string(kMostLines) + " are left out");
  return std::move(out_);
}

RecordsRead parse_records(std::string_view text, std::string_view name) {
  RecordsReader reader{std::string(name)};
  reader.feed(text);
  return reader.finish();
}

RecordsFile read_records(const std::filesystem::path& file) {
  RecordsFile result;
  const auto failure = [&](const std::string& why) {
    result.error = "cannot read " + file.string() + ": " + why;
    return result;
  };
  // Not waiting on a named pipe or a device; only a regular file is read.
  Descriptor d(::open(file.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC));
  if (d.fd < 0) {
    const int error = errno;
    struct stat st {};
    result.missing = error == ENOENT && ::lstat(file.c_str(), &st) != 0;  // not even a link there
    return failure(why_not_opened(file, error));
  }
  struct stat st {};
  if (::fstat(d.fd, &st) != 0) return failure(std::strerror(errno));
  if (!S_ISREG(st.st_mode)) return failure("it is " + kind_of(st.st_mode) + ", not a file");

  // Lines are rarely shorter than this: room for the records at once
  // spares copying them as they come (for a few years of a class at most,
  // whatever a file's size claims).
  constexpr std::uintmax_t kShortestLine = 40;
  constexpr std::uintmax_t kMostRoomMade = 250'000;
  RecordsReader reader(file.filename().string(),
                       static_cast<std::size_t>(std::min(static_cast<std::uintmax_t>(st.st_size) / kShortestLine,
                                                         kMostRoomMade)));
  std::vector<char> buffer(64 * 1024);
  for (;;) {
    const ssize_t got = ::read(d.fd, buffer.data(), buffer.size());
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) return failure(std::strerror(errno));
    if (got == 0 || !reader.feed(std::string_view(buffer.data(), static_cast<std::size_t>(got)))) break;
  }
  result.read = reader.finish();
  return result;
}

std::string dos_text_to_utf8(std::string_view text) { return platform::cp437_to_utf8(text); }

}  // namespace zub::report
