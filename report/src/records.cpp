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

#include "zub/platform/utf8.h"

namespace zub::report {

namespace {

constexpr std::array<std::string_view, 6> kFieldNames{"date_time",  "first_name",   "last_name",
                                                      "activity",   "digits_right", "digits_typed"};
// Results above this are no count of digits a child typed.
constexpr long kMostDigits = 1'000'000'000;

void append_utf8(std::string& out, char32_t c) {
  if (c < 0x80) {
    out.push_back(static_cast<char>(c));
  } else if (c < 0x800) {
    out.push_back(static_cast<char>(0xC0 | (c >> 6)));
    out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
  } else if (c < 0x10000) {
    out.push_back(static_cast<char>(0xE0 | (c >> 12)));
    out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
  } else {
    out.push_back(static_cast<char>(0xF0 | (c >> 18)));
    out.push_back(static_cast<char>(0x80 | ((c >> 12) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
  }
}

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
      append_utf8(out, static_cast<unsigned char>(text[i++]));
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

std::string dos_text_to_utf8(std::string_view text) {
  // The upper half of code page 437.
  static constexpr std::array<char16_t, 128> kUpper{
      0x00C7, 0x00FC, 0x00E9, 0x00E2, 0x00E4, 0x00E0, 0x00E5, 0x00E7, 0x00EA, 0x00EB, 0x00E8, 0x00EF, 0x00EE,
      0x00EC, 0x00C4, 0x00C5, 0x00C9, 0x00E6, 0x00C6, 0x00F4, 0x00F6, 0x00F2, 0x00FB, 0x00F9, 0x00FF, 0x00D6,
      0x00DC, 0x00A2, 0x00A3, 0x00A5, 0x20A7, 0x0192, 0x00E1, 0x00ED, 0x00F3, 0x00FA, 0x00F1, 0x00D1, 0x00AA,
      0x00BA, 0x00BF, 0x2310, 0x00AC, 0x00BD, 0x00BC, 0x00A1, 0x00AB, 0x00BB, 0x2591, 0x2592, 0x2593, 0x2502,
      0x2524, 0x2561, 0x2562, 0x2556, 0x2555, 0x2563, 0x2551, 0x2557, 0x255D, 0x255C, 0x255B, 0x2510, 0x2514,
      0x2534, 0x252C, 0x251C, 0x2500, 0x253C, 0x255E, 0x255F, 0x255A, 0x2554, 0x2569, 0x2566, 0x2560, 0x2550,
      0x256C, 0x2567, 0x2568, 0x2564, 0x2565, 0x2559, 0x2558, 0x2552, 0x2553, 0x256B, 0x256A, 0x2518, 0x250C,
      0x2588, 0x2584, 0x258C, 0x2590, 0x2580, 0x03B1, 0x00DF, 0x0393, 0x03C0, 0x03A3, 0x03C3, 0x00B5, 0x03C4,
      0x03A6, 0x0398, 0x03A9, 0x03B4, 0x221E, 0x03C6, 0x03B5, 0x2229, 0x2261, 0x00B1, 0x2265, 0x2264, 0x2320,
      0x2321, 0x00F7, 0x2248, 0x00B0, 0x2219, 0x00B7, 0x221A, 0x207F, 0x00B2, 0x25A0, 0x00A0};
  std::string out;
  for (const char ch : text) {
    const auto c = static_cast<unsigned char>(ch);
    if (c >= 0x80)
      append_utf8(out, kUpper[c - 0x80]);
    else if (c < 0x20 || c == 0x7F)
      out += '?';  // control codes are no part of a name
    else
      out += static_cast<char>(c);
  }
  return out;
}

}  // namespace zub::report
