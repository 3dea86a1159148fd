#include "zub/report/records.h"

#include <fcntl.h>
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
#include <fstream>
#include <iterator>

#include "zub/platform/code_page.h"
#include "zub/platform/utf8.h"

namespace zub::report {

namespace {

constexpr std::array<std::string_view, 6> kFieldNames{"date_time",  "first_name",   "last_name",
                                                      "activity",   "digits_right", "digits_typed"};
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

void append_field(std::string& line, std::string_view field) {
  if (!needs_quotes(field)) {
    line += field;
    return;
  }
  line += '"';
  for (const char c : field) {
    if (c == '"') line += '"';
    line += c;
  }
  line += '"';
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

std::optional<long> count(std::string_view s) {
  long value = 0;
  const auto [end, error] = std::from_chars(s.data(), s.data() + s.size(), value);
  if (error != std::errc() || end != s.data() + s.size() || value < 0 || value > kMostDigits) return std::nullopt;
  return value;
}

std::string trimmed(std::string_view s) {
  const auto first = s.find_first_not_of(' ');
  if (first == std::string_view::npos) return {};
  return std::string(s.substr(first, s.find_last_not_of(' ') - first + 1));
}

struct Descriptor {
  int fd = -1;
  ~Descriptor() {
    if (fd >= 0) ::close(fd);
  }
};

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
  append_field(line, r.first_name);
  line += ',';
  append_field(line, r.last_name);
  line += ',';
  append_field(line, r.activity);
  line += ',' + std::to_string(r.digits_right) + ',' + std::to_string(r.digits_typed) + '\n';
  return line;
}

std::optional<std::string> append_record(const std::filesystem::path& file, const Record& record) {
  const auto failure = [&](int error) {
    return "cannot add to " + file.string() + ": " + std::strerror(error);
  };
  Descriptor d;
  d.fd = ::open(file.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0666);
  if (d.fd < 0) return failure(errno);
  struct stat st {};
  if (::fstat(d.fd, &st) != 0) return failure(errno);

  std::string text;
  if (st.st_size == 0) {
    text = std::string(kRecordsHeader) + "\n";
  } else {
    // The last line must have its line end before a new line follows.
    const Descriptor reader{::open(file.c_str(), O_RDONLY | O_CLOEXEC)};
    char last = '\n';
    if (reader.fd < 0 || ::pread(reader.fd, &last, 1, st.st_size - 1) != 1) return failure(errno);
    if (last != '\n') text = "\n";
  }
  text += csv_line(record);
  // One write: a crash leaves either the whole line or a line without its
  // line end, which readers leave out.
  const ssize_t written = ::write(d.fd, text.data(), text.size());
  if (written < 0) return failure(errno);
  if (static_cast<std::size_t>(written) != text.size()) return failure(ENOSPC);
  if (::fsync(d.fd) != 0) return failure(errno);
  const int fd = d.fd;
  d.fd = -1;
  if (::close(fd) != 0) return failure(errno);
  return std::nullopt;
}

RecordsRead parse_records(std::string_view text, std::string_view name) {
  RecordsRead out;
  const auto warn = [&](std::size_t line, const std::string& what) {
    out.warnings.push_back(std::string(name) + " line " + std::to_string(line) + ": " + what + "; left out");
  };
  if (text.substr(0, 3) == "\xEF\xBB\xBF") text.remove_prefix(3);  // a spreadsheet's byte order mark

  std::size_t at = 0;
  std::size_t line = 1;
  bool first = true;
  while (at < text.size()) {
    // One record: fields up to a line end outside quotes.
    const std::size_t start_line = line;
    std::vector<std::string> fields(1);
    std::vector<bool> quoted(1, false);  // a quoted field keeps its blanks
    bool ended = false;
    bool broken_quotes = false;
    bool in_quotes = false;
    bool was_quoted = false;
    while (at < text.size()) {
      const char c = text[at++];
      if (in_quotes) {
        if (c == '"') {
          if (at < text.size() && text[at] == '"') {
            fields.back() += '"';
            ++at;
          } else {
            in_quotes = false;
          }
        } else {
          if (c == '\n') ++line;
          fields.back() += c;
        }
      } else if (c == '\n') {
        ++line;
        ended = true;
        break;
      } else if (c == '\r' && at < text.size() && text[at] == '\n') {
        // CR LF: the line end of a file saved on DOS or Windows.
      } else if (c == ',') {
        fields.emplace_back();
        quoted.push_back(false);
        was_quoted = false;
      } else if (c == '"' && trimmed(fields.back()).empty() && !was_quoted) {
        fields.back().clear();
        in_quotes = true;
        was_quoted = true;
        quoted.back() = true;
      } else if (was_quoted && c != ' ') {
        broken_quotes = true;  // text after a closing quote
      } else {
        fields.back() += c;
      }
    }
    const bool empty_line = fields.size() == 1 && trimmed(fields[0]).empty() && !was_quoted;
    if (!ended) {
      if (!empty_line)
        warn(start_line, in_quotes ? "a quoted field is not closed before the end of the file"
                                   : "the last line has no line end (a write cut short?)");
      break;
    }
    if (empty_line) continue;
    const bool is_first = first;
    first = false;
    if (broken_quotes) {
      warn(start_line, "text after the closing quote of a field");
      continue;
    }
    if (is_first && fields.size() == kFieldNames.size()) {
      bool header = true;
      for (std::size_t i = 0; i < fields.size(); ++i) {
        std::string f = trimmed(fields[i]);
        std::transform(f.begin(), f.end(), f.begin(), [](unsigned char ch) { return static_cast<char>(std::tolower(ch)); });
        header = header && f == kFieldNames[i];
      }
      if (header) continue;
    }
    if (fields.size() != kFieldNames.size()) {
      warn(start_line, std::to_string(fields.size()) + (fields.size() == 1 ? " field, " : " fields, ") +
                           std::to_string(kFieldNames.size()) + " expected");
      continue;
    }
    bool latin1 = false;
    for (std::size_t i = 0; i < fields.size(); ++i) {
      latin1 = make_utf8(fields[i]) || latin1;
      if (!quoted[i]) fields[i] = trimmed(fields[i]);
    }
    const std::optional<std::string> when = normal_date_time(fields[0]);
    if (!when) {
      warn(start_line, "\"" + fields[0] + "\" is no date and time (such as 2026-12-17T15:30:05)");
      continue;
    }
    Record r{*when, fields[1], fields[2], fields[3], 0, 0};
    if (trimmed(r.first_name).empty() && trimmed(r.last_name).empty()) {
      warn(start_line, "no name");
      continue;
    }
    const std::optional<long> right = count(trimmed(fields[4]));
    const std::optional<long> typed = count(trimmed(fields[5]));
    if (!right || !typed) {
      warn(start_line, "the digits right and typed must be whole numbers from 0, not \"" + fields[4] + "\" and \"" +
                           fields[5] + "\"");
      continue;
    }
    if (*right > *typed) {
      warn(start_line, "more digits right (" + std::to_string(*right) + ") than typed (" + std::to_string(*typed) + ")");
      continue;
    }
    r.digits_right = *right;
    r.digits_typed = *typed;
    if (latin1)
      out.warnings.push_back(std::string(name) + " line " + std::to_string(start_line) +
                             ": not UTF-8; read as Latin-1");
    out.records.push_back(std::move(r));
  }
  return out;
}

RecordsFile read_records(const std::filesystem::path& file) {
  RecordsFile result;
  std::ifstream in(file, std::ios::binary);
  if (!in) {
    result.error = "cannot read " + file.string() + ": " + std::strerror(errno);
    return result;
  }
  const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (in.bad()) {
    result.error = "cannot read " + file.string() + ": " + std::strerror(errno);
    return result;
  }
  result.read = parse_records(text, file.filename().string());
  return result;
}

std::string dos_text_to_utf8(std::string_view text) { return platform::cp437_to_utf8(text); }

}  // namespace zub::report
