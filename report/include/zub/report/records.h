// The progress record: records.csv in the game's data folder, one line for
// each activity that returned results, for parents and teachers.
//
//   date_time,first_name,last_name,activity,digits_right,digits_typed,lesson,seconds,finished
//   2026-12-17T15:30:05,Ann,Lee,Gapzo,7,12,"3 digits, borrowing",245,yes
//
// Date and time are local, ISO 8601.  Text is UTF-8; a field with a comma,
// a double quote, a line end or blanks at its ends is quoted, with its
// quotes doubled.  A text field that a spreadsheet would take for a formula
// (it begins with = + - @, a tab or a carriage return) is written quoted
// with an apostrophe in front, which spreadsheets read as "this is text";
// so is a text that itself begins with an apostrophe.  The reader takes the
// first apostrophe of a quoted text field off again, so that every text
// reads back exactly as it was written; an unquoted field is read as it
// stands (files written before the rule never quoted such a name).
//
// Lines of the older form end after digits_typed: their lesson is empty,
// their time unknown and they count as finished.  A file begun with the
// older header keeps it; new lines go after it, and the reader reads both
// forms in one file.
//
// The file is only ever added to, a whole line at a time, under a lock, so
// that a line that a crash left half written is the last one and has no
// line end: the reader leaves it out and says so, as it does for any line
// it cannot read (the file may be edited by hand, in a spreadsheet too).
#pragma once

#include <chrono>
#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace zub::report {

inline constexpr std::string_view kRecordsFileName = "records.csv";
inline constexpr std::string_view kRecordsHeader =
    "date_time,first_name,last_name,activity,digits_right,digits_typed,lesson,seconds,finished";
// The header of files begun before the lesson, time and finished columns.
inline constexpr std::string_view kOldRecordsHeader =
    "date_time,first_name,last_name,activity,digits_right,digits_typed";

// What the reader takes: a line (a record, with the line ends quoted in it)
// longer than this is left out with a warning, and is never held whole;
// the lines after the millionth are not read; past a hundred warnings the
// rest are counted, not listed.
inline constexpr std::size_t kMostLineBytes = 4096;
inline constexpr std::size_t kMostLines = 1'000'000;
inline constexpr std::size_t kMostWarnings = 100;

struct Record {
  std::string date_time;  // "2026-12-17T15:30:05"
  std::string first_name;
  std::string last_name;
  std::string activity;  // the activity's title, "Gapzo"
  long digits_right = 0;
  long digits_typed = 0;
  std::string lesson = {};                  // "3 digits, borrowing"; empty when not known
  std::optional<long> seconds = std::nullopt;  // how long the activity took, when known
  bool finished = true;  // false: the window was closed mid-activity, the answers so far

  std::string child() const { return first_name + " " + last_name; }
  std::string day() const { return date_time.substr(0, 10); }
};

// A moment as local ISO 8601 date and time to the second.
std::string local_date_time(std::chrono::system_clock::time_point when);

// The record as one line of the file, line end included.
std::string csv_line(const Record& record);

// Adds the record to the end of the file with one write, under an
// exclusive lock of the file (flock), so that any number of programs may
// add at once: the header line first when the file is new or empty, a line
// end first when the last line of the file has none (a write cut short),
// so that the new line is always whole.  The file is made readable by its
// owner only (children's names are private); a symbolic link, anything but
// a regular file, and a file of another user are refused.  nullopt on
// success, else a one-line message.
std::optional<std::string> append_record(const std::filesystem::path& file, const Record& record);

struct RecordsRead {
  std::vector<Record> records;        // in the order of the file
  std::vector<std::string> warnings;  // one line each: which line, what is wrong, left out
};

// Reads a records file a piece at a time, holding no more of it than one
// line (up to kMostLineBytes) besides the records read.  The pieces may be
// cut anywhere.
class RecordsReader {
 public:
  // `name` names the file in the warnings; room is made for
  // `expected_records` at once.
  explicit RecordsReader(std::string name, std::size_t expected_records = 0);
  // The next bytes of the file.  False once kMostLines lines have been
  // read and more follow: the rest is not wanted.
  bool feed(std::string_view bytes);
  // The end of the file: what was read.
  RecordsRead finish();

 private:
  void take(char c);
  void take_plain(char c);
  bool count_byte();
  void pass_over(char c);
  void line_end();
  void end_record(bool ended);
  void start_record();
  void warn(std::size_t line, const std::string& what);

  std::string name_;
  RecordsRead out_;
  std::size_t more_warnings_ = 0;
  std::size_t bom_ = 0;        // bytes of a byte order mark seen at the start
  bool bom_done_ = false;
  std::size_t line_ = 1;       // the line of the next byte
  bool full_ = false;          // kMostLines lines read, and more came
  bool first_record_ = true;   // the one that may be the header
  // The record being read.
  std::size_t record_line_ = 1;
  std::size_t record_bytes_ = 0;
  std::vector<std::string> fields_;
  std::vector<bool> quoted_;   // a quoted field keeps its blanks
  bool in_quotes_ = false;
  bool was_quoted_ = false;    // the field being read was quoted
  bool broken_quotes_ = false;
  bool quote_pending_ = false;  // a quote in quotes: the end, or the first of two
  bool cr_pending_ = false;     // a carriage return: a line end when a line feed follows
  bool too_long_ = false;       // past kMostLineBytes: the rest of the line is passed over
};

// Reads the text of a records file; `name` names it in the warnings.
RecordsRead parse_records(std::string_view text, std::string_view name);

struct RecordsFile {
  bool missing = false;              // there is no such file (yet)
  std::optional<std::string> error;  // the file cannot be read: one line
  RecordsRead read;
};
// Reads the file if it is a regular file (through symbolic links), never
// waiting: a folder, a named pipe, a device, a loop of links or a link to
// nothing is an error.
RecordsFile read_records(const std::filesystem::path& file);

// Text in the DOS character set (code page 437), as the programs keep the
// names the child types, in UTF-8 for the record.
std::string dos_text_to_utf8(std::string_view text);

}  // namespace zub::report
