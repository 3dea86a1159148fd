// Sequential files: OPEN, INPUT #, PRINT #, EOF, CLOSE.
#include <string>

#include "number_format.h"
#include "zub/runtime/services.h"

namespace zub::runtime {

namespace {

constexpr int kMaxFiles = 15;
constexpr int kEndOfFileMark = 0x1A;  // Ctrl-Z ends a DOS text file
constexpr std::size_t kMaxItemLength = 255;

std::string in_quotes(std::string_view name) { return "\"" + std::string(name) + "\""; }

bool plain_dos_name(std::string_view name) {
  return !name.empty() && name.find_first_of("/\\:") == std::string_view::npos;
}

}  // namespace

Services::OpenFile& Services::file_for(int number, std::string_view operation) {
  const auto it = files_.find(number);
  if (it == files_.end()) fail(RunError::bad_file_number, operation, "#" + std::to_string(number) + " is not open");
  return it->second;
}

void Services::open_input(int number, std::string_view dos_name) {
  const std::string detail = in_quotes(dos_name) + " for input as #" + std::to_string(number);
  if (number < 1 || number > kMaxFiles) fail(RunError::bad_file_number, "OPEN", detail);
  if (files_.contains(number)) fail(RunError::file_already_open, "OPEN", detail);
  if (!plain_dos_name(dos_name)) fail(RunError::bad_file_name, "OPEN", detail);
  auto file = pc_.open_file(dos_name, platform::FileMode::read, platform::Translation::text);
  if (!file) fail(RunError::file_not_found, "OPEN", detail);
  files_.emplace(number, OpenFile{std::move(*file), platform::FileMode::read, std::string(dos_name)});
}

void Services::open_output(int number, std::string_view dos_name) {
  const std::string detail = in_quotes(dos_name) + " for output as #" + std::to_string(number);
  if (number < 1 || number > kMaxFiles) fail(RunError::bad_file_number, "OPEN", detail);
  if (files_.contains(number)) fail(RunError::file_already_open, "OPEN", detail);
  if (!plain_dos_name(dos_name)) fail(RunError::bad_file_name, "OPEN", detail);
  auto file = pc_.open_file(dos_name, platform::FileMode::write, platform::Translation::text);
  if (!file) fail(RunError::path_file_access_error, "OPEN", detail);
  files_.emplace(number, OpenFile{std::move(*file), platform::FileMode::write, std::string(dos_name)});
}

// The next byte of an input file, -1 at its end (also at a Ctrl-Z).
int Services::file_get(OpenFile& f) {
  int c = f.pushed_back;
  if (c >= 0) {
    f.pushed_back = -1;
  } else {
    c = f.file.get();
  }
  if (c == kEndOfFileMark) {
    f.pushed_back = c;  // stays at the end
    return -1;
  }
  return c;
}

bool Services::eof(int number) {
  OpenFile& f = file_for(number, "EOF");
  if (f.mode != platform::FileMode::read) return false;
  const int c = file_get(f);
  if (c < 0) return true;
  f.pushed_back = c;
  return false;
}

std::string Services::input_string(int number) {
  OpenFile& f = file_for(number, "INPUT #");
  const std::string detail = "#" + std::to_string(number) + ", " + in_quotes(f.name);
  if (f.mode != platform::FileMode::read) fail(RunError::bad_file_mode, "INPUT #", detail + " is open for output");
  // Leading blanks are skipped; an empty line gives an empty item.
  int c = file_get(f);
  while (c == ' ') c = file_get(f);
  if (c < 0) fail(RunError::input_past_end, "INPUT #", detail);
  std::string item;
  if (c == '"') {
    // A quoted item runs to the closing quote, commas and line ends
    // included (a line end inside it reads as CR).  A comma or line end
    // right after the quote (blanks between allowed) belongs to it.
    c = file_get(f);
    while (c >= 0 && c != '"' && item.size() < kMaxItemLength) {
      item += c == '\n' ? '\r' : static_cast<char>(c);
      c = file_get(f);
    }
    c = file_get(f);
    while (c == ' ') c = file_get(f);
    if (c >= 0 && c != ',' && c != '\n') f.pushed_back = c;
    return item;
  }
  while (c >= 0 && c != ',' && c != '\n' && item.size() < kMaxItemLength) {
    item += static_cast<char>(c);
    c = file_get(f);
  }
  const std::size_t last = item.find_last_not_of(' ');
  item.erase(last == std::string::npos ? 0 : last + 1);
  return item;
}

void Services::print_number_line(int number, double value) {
  OpenFile& f = file_for(number, "PRINT #");
  const std::string detail = "#" + std::to_string(number) + ", " + in_quotes(f.name);
  if (f.mode != platform::FileMode::write) fail(RunError::bad_file_mode, "PRINT #", detail + " is open for input");
  // Text mode turns the line end into CR LF.
  if (!f.file.write(detail::number_text(value) + "\n")) fail(RunError::disk_full, "PRINT #", detail);
}

void Services::write_items(int number, std::span<const DataItem> items) {
  OpenFile& f = file_for(number, "WRITE #");
  const std::string detail = "#" + std::to_string(number) + ", " + in_quotes(f.name);
  if (f.mode != platform::FileMode::write) fail(RunError::bad_file_mode, "WRITE #", detail + " is open for input");
  std::string line;
  for (const DataItem& item : items) {
    if (!line.empty()) line += ',';
    if (const auto* text = std::get_if<std::string_view>(&item)) {
      // A text goes in quotes, which it cannot hold itself.
      line += '"';
      for (const char c : *text)
        if (c != '"') line += c;
      line += '"';
    } else {
      line += std::to_string(std::get<std::int32_t>(item));
    }
  }
  // Text mode turns the line end into CR LF.
  if (!f.file.write(line + "\n")) fail(RunError::disk_full, "WRITE #", detail);
}

void Services::close(int number) {
  const auto it = files_.find(number);
  if (it == files_.end()) return;
  OpenFile f = std::move(it->second);
  files_.erase(it);
  // For a file written, closing is when it takes the place of the old one.
  if (!f.file.close()) {
    fail(RunError::path_file_access_error, "CLOSE", "#" + std::to_string(number) + ", " + in_quotes(f.name));
  }
}

void Services::close_all() {
  while (!files_.empty()) close(files_.begin()->first);
}

}  // namespace zub::runtime
