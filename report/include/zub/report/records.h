// The progress record: records.csv in the game's data folder, one line for
// each activity that returned results, for parents and teachers.
//
//   date_time,first_name,last_name,activity,digits_right,digits_typed
//   2026-12-17T15:30:05,Ann,Lee,Gapzo,7,12
//
// Date and time are local, ISO 8601.  Text is UTF-8; a field with a comma,
// a double quote, a line end or blanks at its ends is quoted, with its
// quotes doubled.  The file is only ever added to, a whole line at a time,
// so a line that a crash left half written is the last one and has no line
// end: the reader leaves it out and says so, as it does for any line it
// cannot read (the file may be edited by hand, in a spreadsheet too).
#pragma once

#include <chrono>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace zub::report {

inline constexpr std::string_view kRecordsFileName = "records.csv";
inline constexpr std::string_view kRecordsHeader =
    "date_time,first_name,last_name,activity,digits_right,digits_typed";

struct Record {
  std::string date_time;  // "2026-12-17T15:30:05"
  std::string first_name;
  std::string last_name;
  std::string activity;  // the activity's title, "Gapzo"
  long digits_right = 0;
  long digits_typed = 0;

  std::string child() const { return first_name + " " + last_name; }
  std::string day() const { return date_time.substr(0, 10); }
};

// A moment as local ISO 8601 date and time to the second.
std::string local_date_time(std::chrono::system_clock::time_point when);

// The record as one line of the file, line end included.
std::string csv_line(const Record& record);

// Adds the record to the end of the file with one write: the header line
// first when the file is new or empty, a line end first when the last line
// of the file has none (a write cut short), so that the new line is always
// whole.  nullopt on success, else a one-line message.
std::optional<std::string> append_record(const std::filesystem::path& file, const Record& record);

struct RecordsRead {
  std::vector<Record> records;   // in the order of the file
  std::vector<std::string> warnings;  // one line each: which line, what is wrong, left out
};

// Reads the text of a records file; `name` names it in the warnings.
RecordsRead parse_records(std::string_view text, std::string_view name);

struct RecordsFile {
  std::optional<std::string> error;  // the file cannot be read
  RecordsRead read;
};
RecordsFile read_records(const std::filesystem::path& file);

// Text in the DOS character set (code page 437), as the programs keep the
// names the child types, in UTF-8 for the record.
std::string dos_text_to_utf8(std::string_view text);

}  // namespace zub::report
