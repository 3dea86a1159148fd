// records.csv: lines written whole, read back, and damaged lines left out
// with a warning that names them.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <map>
#include <regex>
#include <sstream>

#include "zub/report/records.h"
#include "zub/testing/temp_dir.h"

namespace zub::report {
namespace {

using test_support::TempDir;

// Holds the records file to a contract from both sides: csv_line and append_record turn a Record
// into a line, and parse_records, read_records and RecordsReader turn text back into records and
// warnings. Expected lines and warnings are compared word for word, so a changed message or
// quoting rule shows up here. The helper below fills six fields and leaves lesson, seconds and
// finished at their defaults, which come out in a line as ",,,yes". Tests that need files work in
// a TempDir of their own, but signal handling, size limits, the umask and forked writers touch the
// whole process, which makes the order of steps matter there.
Record record(std::string when, std::string first, std::string last, std::string activity, long right, long typed) {
  return Record{std::move(when), std::move(first), std::move(last), std::move(activity), right, typed};
}

// Compares all the fields that a line carries. A field added to the line format must be added here
// too, or the round trip tests would pass while it is lost. The seconds are optional, so nothing
// and 0 count as different.
bool same(const Record& a, const Record& b) {
  return a.date_time == b.date_time && a.first_name == b.first_name && a.last_name == b.last_name &&
         a.activity == b.activity && a.digits_right == b.digits_right && a.digits_typed == b.digits_typed &&
         a.lesson == b.lesson && a.seconds == b.seconds && a.finished == b.finished;
}

// The lines of a text, line ends left off.
std::vector<std::string> lines_of(const std::string& text) {
  // Splits at each line end, also one inside quotes, so it suits only texts whose fields hold
  // none. A last piece without a line end counts as a line as well.
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// A comma, a quote mark, a space in front or a line end makes a field quoted, and a quote mark
// inside is doubled: Jo"e becomes "Jo""e". An apostrophe inside a name and letters beyond ASCII
// leave the field bare.
TEST(Records, LinesAndQuoting) {
  struct Case {
    Record r;
    std::string line;
  };
  const Case cases[] = {
      {record("2026-12-17T15:30:05", "Ann", "Lee", "Gapzo", 7, 12), "2026-12-17T15:30:05,Ann,Lee,Gapzo,7,12,,,yes\n"},
      {record("2026-12-17T15:30:05", "Bo, Jr", "Li", "Gapzo", 0, 0), "2026-12-17T15:30:05,\"Bo, Jr\",Li,Gapzo,0,0,,,yes\n"},
      {record("2026-12-17T15:30:05", "Jo\"e", "O'Neil", "Blokkit", 1, 2),
       "2026-12-17T15:30:05,\"Jo\"\"e\",O'Neil,Blokkit,1,2,,,yes\n"},
      {record("2026-12-17T15:30:05", " Al", "Two\nLines", "Tottle", 3, 3),
       "2026-12-17T15:30:05,\" Al\",\"Two\nLines\",Tottle,3,3,,,yes\n"},
      {record("2026-12-17T15:30:05", "Zoë", "Ångström", "Pairvo", 4, 5), "2026-12-17T15:30:05,Zoë,Ångström,Pairvo,4,5,,,yes\n"},
  };
  // The expected lines are joined into one file under the header, so reading it also proves that
  // the line end inside "Two\nLines" does not cut that record in two.
  std::string file = std::string(kRecordsHeader) + "\n";
  for (const Case& c : cases) {
    EXPECT_EQ(csv_line(c.r), c.line);
    file += c.line;
  }
  // Every line reads back as it was written.
  const RecordsRead read = parse_records(file, "records.csv");
  EXPECT_TRUE(read.warnings.empty());
  ASSERT_EQ(read.records.size(), std::size(cases));
  // The size was asserted just above, because a shorter result would make this loop read past its
  // end.
  for (std::size_t i = 0; i < std::size(cases); ++i) EXPECT_TRUE(same(read.records[i], cases[i].r)) << i;

  // The clock and the time zone differ from run to run, so only the shape is checked. regex_match
  // needs the whole text to fit, so fractions of a second or a zone at the end would fail.
  EXPECT_TRUE(std::regex_match(local_date_time(std::chrono::system_clock::now()),
                               std::regex(R"(\d{4}-\d\d-\d\dT\d\d:\d\d:\d\d)")));
}

TEST(Records, AppendWritesWholeLines) {
  TempDir dir;
  const auto file = dir.path() / "records.csv";
  const Record ann = record("2026-12-17T15:30:05", "Ann", "Lee", "Gapzo", 7, 12);
  const Record bo = record("2026-12-17T16:00:00", "Bo, Jr", "Li", "Gapzo", 9, 10);
  // The first append finds no file and must write the header before the line; the second must add
  // its line only.
  EXPECT_EQ(append_record(file, ann), std::nullopt);
  EXPECT_EQ(append_record(file, bo), std::nullopt);
  EXPECT_EQ(dir.read("records.csv"), std::string(kRecordsHeader) + "\n" + csv_line(ann) + csv_line(bo));

  // A crash left the last line half written: the next line still comes
  // out whole, and the reader leaves the broken one out.
  dir.write("records.csv", std::string(kRecordsHeader) + "\n" + csv_line(ann) + "2026-12-17T15:45:00,Ann,Le");
  // The append has to end the broken piece with a line end before it adds its own line. Without
  // that the two would run together into one line of 11 fields, neither 6 nor 9, and the new
  // record would be lost as well.
  EXPECT_EQ(append_record(file, bo), std::nullopt);
  const RecordsFile read = read_records(file);
  // Two kinds of trouble are kept apart: error means the file could not be read at all, while
  // warnings tell of single lines left out of a file that was read.
  ASSERT_FALSE(read.error.has_value());
  ASSERT_EQ(read.read.records.size(), 2u);
  EXPECT_TRUE(same(read.read.records[0], ann));
  EXPECT_TRUE(same(read.read.records[1], bo));
  EXPECT_EQ(read.read.warnings, std::vector<std::string>{"records.csv line 3: 3 fields, 6 or 9 expected; left out"});

  // An empty file gets the header.
  dir.write("records.csv", "");
  // A file that exists with no bytes in it counts as new; looking only at whether the file exists
  // would leave it without a header.
  EXPECT_EQ(append_record(file, ann), std::nullopt);
  EXPECT_EQ(dir.read("records.csv"), std::string(kRecordsHeader) + "\n" + csv_line(ann));
}

TEST(Records, FailedWritesLoseNothing) {
  TempDir dir;
  const auto file = dir.path() / "records.csv";
  const Record ann = record("2026-12-17T15:30:05", "Ann", "Lee", "Gapzo", 7, 12);

  // The append does not make a missing folder. It hands back the full path and the system's reason
  // as text, where success is nullopt.
  const std::optional<std::string> no_folder = append_record(dir.path() / "gone" / "records.csv", ann);
  ASSERT_TRUE(no_folder.has_value());
  EXPECT_EQ(*no_folder, "cannot add to " + (dir.path() / "gone" / "records.csv").string() + ": No such file or directory");

  // The disk fills up in the middle of the line (the file size limit stands
  // in for it): the lines that were there stay, and the cut line is left out.
  ASSERT_EQ(append_record(file, ann), std::nullopt);
  const std::string before = dir.read("records.csv");
  // Going over the file size limit raises SIGXFSZ, which ends the process by default. With the
  // signal ignored, the write fails with an error that append_record can report.
  signal(SIGXFSZ, SIG_IGN);
  rlimit limit{};
  getrlimit(RLIMIT_FSIZE, &limit);
  // Leaves room for 10 bytes after the present end, enough for "2026-12-17" of the new line and
  // nothing more. Only the soft limit is lowered: a process without privileges could not raise the
  // hard limit again.
  const rlimit small{before.size() + 10, limit.rlim_max};
  setrlimit(RLIMIT_FSIZE, &small);
  const std::optional<std::string> full = append_record(file, ann);
  // The old limit comes back before the next assertion, because a failed ASSERT leaves the test at
  // once and later tests would then run under the small limit.
  setrlimit(RLIMIT_FSIZE, &limit);
  ASSERT_TRUE(full.has_value());
  // Searching backwards from position 0 can match only at the very start, so this checks the
  // beginning of the message and leaves the system's reason open.
  EXPECT_EQ(full->rfind("cannot add to " + file.string() + ": ", 0), 0u) << *full;
  EXPECT_EQ(dir.read("records.csv").substr(0, before.size()), before);
  const RecordsFile read = read_records(file);
  ASSERT_EQ(read.read.records.size(), 1u);
  EXPECT_EQ(read.read.warnings,
            std::vector<std::string>{"records.csv line 3: the last line has no line end (a write cut short?); left out"});
}

TEST(Records, DamagedLinesLeftOutWithAWarning) {
  const std::string good = "2026-12-17T15:30:05,Ann,Lee,Gapzo,7,12\n";
  struct Case {
    std::string text;
    std::size_t records;
    std::vector<std::string> warnings;
  };
  const Case cases[] = {
      {std::string(kRecordsHeader) + "\n" + good + good, 2, {}},
      {good, 1, {}},  // no header
      {"DATE_TIME, First_Name,last_name,ACTIVITY,digits_right,digits_typed\r\n" + good, 1, {}},  // a spreadsheet's
      {"\xEF\xBB\xBF" + std::string(kRecordsHeader) + "\r\n2026-12-17 15:30,Ann,Lee,Gapzo,7,12\r\n\r\n\n", 1, {}},
      {good + "2026-12-17T15:30:05,Ann,Lee,Gapzo,7\n" + good, 2, {"x line 2: 5 fields, 6 or 9 expected; left out"}},
      {good + "yesterday,Ann,Lee,Gapzo,7,12\n", 1,
       {"x line 2: \"yesterday\" is no date and time (such as 2026-12-17T15:30:05); left out"}},
      {"2026-13-01T10:00:00,Ann,Lee,Gapzo,7,12\n", 0,
       {"x line 1: \"2026-13-01T10:00:00\" is no date and time (such as 2026-12-17T15:30:05); left out"}},
      {"2026-12-17T15:30:05,Ann,Lee,Gapzo,-1,12\n", 0,
       {"x line 1: the digits right and typed must be whole numbers from 0, not \"-1\" and \"12\"; left out"}},
      {"2026-12-17T15:30:05,Ann,Lee,Gapzo,7,many\n", 0,
       {"x line 1: the digits right and typed must be whole numbers from 0, not \"7\" and \"many\"; left out"}},
      {"2026-12-17T15:30:05,Ann,Lee,Gapzo,13,12\n", 0, {"x line 1: more digits right (13) than typed (12); left out"}},
      {"2026-12-17T15:30:05,,,Gapzo,1,2\n", 0, {"x line 1: no name; left out"}},
      {"2026-12-17T15:30:05,\"Ann\"x,Lee,Gapzo,1,2\n" + good, 1,
       {"x line 1: text after the closing quote of a field; left out"}},
      // A quoted line end belongs to the name; lines are counted in the file.
      {"2026-12-17T15:30:05,\"An\nn\",Lee,Gapzo,1,2\nbroken\n", 1, {"x line 3: 1 field, 6 or 9 expected; left out"}},
      {good + "2026-12-17T15:30:05,\"Ann,Lee,Gapzo,1,2\n", 1,
       {"x line 2: a quoted field is not closed before the end of the file; left out"}},
      {good + "2026-12-17T15:30:05,Ann,Lee,Gapzo,1,2", 1,
       {"x line 2: the last line has no line end (a write cut short?); left out"}},
      {good + "2026-12-17T15:30:05,Z\xF6" "e,Lee,Gapzo,1,2\n", 2, {"x line 2: not UTF-8; read as Latin-1"}},
      {"", 0, {}},
  };
  for (const Case& c : cases) {
    const RecordsRead read = parse_records(c.text, "x");
    EXPECT_EQ(read.records.size(), c.records) << c.text;
    // The whole list is compared, so an extra warning, a missing one or a changed order fails too.
    EXPECT_EQ(read.warnings, c.warnings) << c.text;
  }
  // What the readable lines say.
  const RecordsRead spaced = parse_records("2026-12-17 15:30,Ann,Lee,Gapzo,7,12\n", "x");
  ASSERT_EQ(spaced.records.size(), 1u);
  EXPECT_EQ(spaced.records[0].date_time, "2026-12-17T15:30:00");
  // The single byte F6 is ö in Latin-1 and has to come out as the two bytes of ö in UTF-8. The
  // line is kept, although it draws a warning.
  const RecordsRead latin1 = parse_records("2026-12-17T15:30:05,Z\xF6" "e,Lee,Gapzo,1,2\n", "x");
  ASSERT_EQ(latin1.records.size(), 1u);
  EXPECT_EQ(latin1.records[0].first_name, "Zöe");
  const RecordsRead quoted = parse_records("2026-12-17T15:30:05,\"An\nn\",Lee,Gapzo,1,2\n", "x");
  ASSERT_EQ(quoted.records.size(), 1u);
  EXPECT_EQ(quoted.records[0].first_name, "An\nn");
}

TEST(Records, MissingFile) {
  TempDir dir;
  // A missing file is an error, not an empty list of records, so a caller can tell "no file" from
  // "nothing recorded yet".
  const RecordsFile read = read_records(dir.path() / "records.csv");
  ASSERT_TRUE(read.error.has_value());
  EXPECT_EQ(*read.error, "cannot read " + (dir.path() / "records.csv").string() + ": No such file or directory");
}

TEST(Records, NamesFromTheDosCharacterSet) {
  // Plain ASCII passes unchanged, bytes from 0x80 up turn into the UTF-8 form of their DOS letter,
  // and the control byte 0x07 becomes a question mark.
  EXPECT_EQ(dos_text_to_utf8("Ann"), "Ann");
  EXPECT_EQ(dos_text_to_utf8("Z\x94" "e"), "Zöe");
  EXPECT_EQ(dos_text_to_utf8("\x81\x8E\xA4\xE1"), "üÄñß");
  EXPECT_EQ(dos_text_to_utf8("a\x07z"), "a?z");
}

// Names are kept as typed; one that a spreadsheet would take for a formula
// goes in as text (quoted, with an apostrophe in front), and every name
// reads back exactly as it was typed.
TEST(Records, NamesRoundTripAndAreNeverFormulas) {
  struct Case {
    std::string name;
    std::string field;  // as it stands in the line
  };
  // Only the first character decides, so Ann-Marie stays bare while -Ann is quoted. The reader
  // takes one apostrophe off the front of a quoted field. That is why 'Ollie is written with two:
  // one comes off and the typed one remains, where a single one would read back as Ollie.
  const Case cases[] = {
      {"=1+2", "\"'=1+2\""},
      {"+44 7700", "\"'+44 7700\""},
      {"-Ann", "\"'-Ann\""},
      {"@SUM(A1)", "\"'@SUM(A1)\""},
      {"\tTab", "\"'\tTab\""},
      {"\rCr", "\"'\rCr\""},
      {"=HYPERLINK(\"http://x\",\"y\")", "\"'=HYPERLINK(\"\"http://x\"\",\"\"y\"\")\""},
      {"'Ollie", "\"''Ollie\""},  // an apostrophe of its own: one more in front
      {"''", "\"'''\""},
      {"'", "\"''\""},
      {"O'Neil", "O'Neil"},
      {"Ann-Marie", "Ann-Marie"},
      {"Zoë", "Zoë"},
      {"Jo \"Jojo\"", "\"Jo \"\"Jojo\"\"\""},
      {"Lee, Jr", "\"Lee, Jr\""},
      {"李", "李"},
  };
  for (const Case& c : cases) {
    // Tries each name once as first and once as last name. The commas around the expected field
    // make sure that the whole field is matched and not just a part of it.
    for (const bool first : {true, false}) {
      Record r = record("2026-12-17T15:30:05", first ? c.name : "Ann", first ? "Lee" : c.name, "Gapzo", 1, 2);
      const std::string line = csv_line(r);
      const std::string expected_field = (first ? "," + c.field + ",Lee," : ",Ann," + c.field + ",");
      EXPECT_NE(line.find(expected_field), std::string::npos) << line;
      const RecordsRead read = parse_records(line, "x");
      ASSERT_EQ(read.records.size(), 1u) << line;
      EXPECT_TRUE(read.warnings.empty()) << line;
      EXPECT_EQ(first ? read.records[0].first_name : read.records[0].last_name, c.name) << line;
    }
  }
  // The activity and the lesson follow the same rule.
  Record r = record("2026-12-17T15:30:05", "Ann", "Lee", "-Gapzo", 1, 2);
  // This lesson needs quoting for two reasons, the equals sign in front and the comma inside, and
  // both have to be undone on reading.
  r.lesson = "=3 digits, borrowing";
  const RecordsRead read = parse_records(csv_line(r), "x");
  ASSERT_EQ(read.records.size(), 1u) << csv_line(r);
  EXPECT_TRUE(same(read.records[0], r)) << csv_line(r);

  // Lines written before the rule never quoted such names: an unquoted
  // field is read as it stands.
  const RecordsRead old = parse_records("2026-12-17T15:30:05,'Ollie,=x,Gapzo,1,2\n", "x");
  ASSERT_EQ(old.records.size(), 1u);
  EXPECT_EQ(old.records[0].first_name, "'Ollie");
  EXPECT_EQ(old.records[0].last_name, "=x");
}

TEST(Records, OldAndNewLineForms) {
  const std::string old_line = "2026-12-01T10:00:00,Bo,Li,Gapzo,1,2\n";
  struct Case {
    std::string line;
    std::string lesson;
    std::optional<long> seconds;
    bool finished;
  };
  // A six-field line gets the defaults: no lesson, no seconds, finished. In the nine-field form,
  // empty seconds mean unknown and 0 means zero, and " No " shows that spaces and capitals do not
  // matter for the last field.
  const Case cases[] = {
      {old_line, "", std::nullopt, true},
      {"2026-12-17T15:30:05,Ann,Lee,Gapzo,7,12,\"3 digits, borrowing\",245,yes\n", "3 digits, borrowing", 245, true},
      {"2026-12-17T15:30:05,Ann,Lee,Blokkit,3,4,Level 6: make 10,,no\n", "Level 6: make 10", std::nullopt, false},
      {"2026-12-17T15:30:05,Ann,Lee,Gapzo,0,0,,0, No \r\n", "", 0, false},
  };
  for (const Case& c : cases) {
    const RecordsRead read = parse_records(c.line, "x");
    ASSERT_EQ(read.records.size(), 1u) << c.line;
    EXPECT_TRUE(read.warnings.empty()) << c.line;
    EXPECT_EQ(read.records[0].lesson, c.lesson) << c.line;
    EXPECT_EQ(read.records[0].seconds, c.seconds) << c.line;
    EXPECT_EQ(read.records[0].finished, c.finished) << c.line;
    // Written again, in the new form, it reads back the same.
    const RecordsRead again = parse_records(csv_line(read.records[0]), "x");
    ASSERT_EQ(again.records.size(), 1u);
    EXPECT_TRUE(same(again.records[0], read.records[0])) << csv_line(read.records[0]);
  }
  Record unfinished = record("2026-12-17T15:30:05", "Ann", "Lee", "Gapzo", 7, 12);
  unfinished.lesson = "3 digits, borrowing";
  unfinished.seconds = 245;
  unfinished.finished = false;
  EXPECT_EQ(csv_line(unfinished), "2026-12-17T15:30:05,Ann,Lee,Gapzo,7,12,\"3 digits, borrowing\",245,no\n");

  // The defaults belong to the six-field form only. A nine-field line has to say yes or no, so an
  // empty last field is refused, while an empty seconds field would be accepted.
  const std::pair<std::string, std::string> bad[] = {
      {"2026-12-17T15:30:05,Ann,Lee,Gapzo,7,12,x,soon,yes\n",
       "x line 1: the seconds must be a whole number from 0, or nothing, not \"soon\"; left out"},
      {"2026-12-17T15:30:05,Ann,Lee,Gapzo,7,12,x,-5,yes\n",
       "x line 1: the seconds must be a whole number from 0, or nothing, not \"-5\"; left out"},
      {"2026-12-17T15:30:05,Ann,Lee,Gapzo,7,12,x,5,maybe\n", "x line 1: finished must be yes or no, not \"maybe\"; left out"},
      {"2026-12-17T15:30:05,Ann,Lee,Gapzo,7,12,x,5,\n", "x line 1: finished must be yes or no, not \"\"; left out"},
      {"2026-12-17T15:30:05,Ann,Lee,Gapzo,7,12,x\n", "x line 1: 7 fields, 6 or 9 expected; left out"},
  };
  for (const auto& [line, warning] : bad)
    EXPECT_EQ(parse_records(line, "x").warnings, std::vector<std::string>{warning}) << line;

  // Either header at the top; lines of both forms under either.
  for (const std::string_view header : {kOldRecordsHeader, kRecordsHeader}) {
    const std::string text = std::string(header) + "\n" + old_line + csv_line(unfinished);
    const RecordsRead read = parse_records(text, "x");
    EXPECT_TRUE(read.warnings.empty()) << text;
    ASSERT_EQ(read.records.size(), 2u) << text;
    EXPECT_TRUE(same(read.records[1], unfinished));
  }

  // A file begun with the old header keeps it: new lines go after it.
  TempDir dir;
  const std::string old_file = std::string(kOldRecordsHeader) + "\n" + old_line;
  dir.write("records.csv", old_file);
  // The result is a nine-field line under the old header, the very mix that was read back just
  // above.
  ASSERT_EQ(append_record(dir.path() / "records.csv", unfinished), std::nullopt);
  EXPECT_EQ(dir.read("records.csv"), old_file + csv_line(unfinished));
}

// Lines too long, too many lines, too many warnings: the reader holds no
// more than a line at a time, and says what it left out.
TEST(Records, ReadingLimits) {
  const std::string good = "2026-12-17T15:30:05,Ann,Lee,Gapzo,7,12\n";
  // The first name is padded with a's to reach the length. The fixed parts take 20 and 15 bytes,
  // so 4096 gives 4061 a's. line_bytes must be at least 35, or the unsigned subtraction wraps
  // round to a huge count.
  const auto with_name_of = [&](std::size_t line_bytes) {
    // A line of exactly line_bytes bytes before its line end.
    const std::string start = "2026-12-17T15:30:05,";
    const std::string end = ",Lee,Gapzo,7,12";
    return start + std::string(line_bytes - start.size() - end.size(), 'a') + end + "\n";
  };
  struct Case {
    std::string what;
    std::string text;
    std::size_t records;
    std::vector<std::string> warnings;
  };
  // The length limit leaves out the line end: 4096 bytes pass and 4097 do not. A line over the
  // limit gives one warning, under the number where it began, and an open quote stops counting
  // there, so the good line after 5000 line ends is still read. Blank lines count towards the most
  // lines: after 999999 of them the good line is the last one allowed, after 1000000 it is left
  // out.
  const Case cases[] = {
      {"a line of the most bytes", with_name_of(kMostLineBytes) + good, 2, {}},
      {"and one more", good + with_name_of(kMostLineBytes + 1) + good, 2,
       {"x line 2: longer than 4096 bytes; left out"}},
      {"a line of a megabyte", good + std::string(1 << 20, 'b') + "\n" + good, 2,
       {"x line 2: longer than 4096 bytes; left out"}},
      {"a quote left open over many lines", "2026-12-17T15:30:05,\"Ann" + std::string(5000, '\n') + good, 1,
       {"x line 1: longer than 4096 bytes; left out"}},
      {"at the end, without a line end", good + std::string(5000, 'c'), 1,
       {"x line 2: longer than 4096 bytes; left out"}},
      {"the most lines", std::string(kMostLines - 1, '\n') + good, 1, {}},
      {"more lines than that", std::string(kMostLines, '\n') + good, 0,
       {"x: more than 1000000 lines; those after line 1000000 are left out"}},
  };
  for (const Case& c : cases) {
    const RecordsRead read = parse_records(c.text, "x");
    EXPECT_EQ(read.records.size(), c.records) << c.what;
    EXPECT_EQ(read.warnings, c.warnings) << c.what;
  }

  std::string bad_lines;
  // Of 150 warnings the first 100 are kept and one closing entry counts the other 50. Reading goes
  // on past that limit, so the good line at the end still gives its record.
  for (int i = 0; i < 150; ++i) bad_lines += "broken\n";
  const RecordsRead many = parse_records(bad_lines + good, "x");
  EXPECT_EQ(many.records.size(), 1u);
  ASSERT_EQ(many.warnings.size(), kMostWarnings + 1);
  EXPECT_EQ(many.warnings[kMostWarnings - 1], "x line 100: 1 field, 6 or 9 expected; left out");
  EXPECT_EQ(many.warnings.back(), "x: 50 more warnings");
}

// The file is read a piece at a time: where the pieces are cut changes
// nothing, also inside a byte order mark, a CR LF or a doubled quote.
TEST(Records, PiecesCutAnywhere) {
  const std::string text = "\xEF\xBB\xBF" + std::string(kRecordsHeader) +
                           "\r\n"
                           "2026-12-17T15:30:05,\"Jo \"\"J\"\"\",\"''Ollie\",Gapzo,7,12,\"a\r\nb\",5,no\r\n"
                           "2026-12-17 15:31,Zo\xF6,Lee,Gapzo,1,2\r\n"
                           "2026-12-17T15:32:00,Ann,Lee,Gapzo,1,2\r";
  const RecordsRead whole = parse_records(text, "x");
  ASSERT_EQ(whole.records.size(), 2u);
  EXPECT_EQ(whole.records[0].first_name, "Jo \"J\"");
  EXPECT_EQ(whole.records[0].last_name, "'Ollie");
  EXPECT_EQ(whole.records[0].lesson, "a\r\nb");
  EXPECT_EQ(whole.warnings, (std::vector<std::string>{"x line 4: not UTF-8; read as Latin-1",
                                                      "x line 5: the last line has no line end (a write cut short?); left out"}));
  for (std::size_t a = 0; a <= text.size(); ++a) {
    // The middle piece holds 0, 1 or 2 bytes. With a = 1 and b = 2 the byte order mark arrives in
    // three pieces, and with a = b an empty piece is fed, which must change nothing.
    for (const std::size_t b : {a, a + 1, a + 2}) {
      if (b > text.size()) continue;
      RecordsReader reader("x");
      reader.feed(std::string_view(text).substr(0, a));
      reader.feed(std::string_view(text).substr(a, b - a));
      reader.feed(std::string_view(text).substr(b));
      // Must come after the last piece: only then is it known that no line end will follow, so the
      // warning about the last line can arise only here.
      const RecordsRead read = reader.finish();
      ASSERT_EQ(read.records.size(), whole.records.size()) << a << " " << b;
      for (std::size_t i = 0; i < read.records.size(); ++i) EXPECT_TRUE(same(read.records[i], whole.records[i])) << a;
      EXPECT_EQ(read.warnings, whole.warnings) << a << " " << b;
    }
  }
  // A file of just the first bytes of a byte order mark is no mark.
  EXPECT_EQ(parse_records("\xEF\xBB", "x").warnings,
            std::vector<std::string>{"x line 1: the last line has no line end (a write cut short?); left out"});
}

// The records file is written as its owner's private file, only into a
// regular file of its own, never through a link, never waiting.
TEST(Records, AppendOnlyToARegularFileOfItsOwn) {
  TempDir dir;
  const Record ann = record("2026-12-17T15:30:05", "Ann", "Lee", "Gapzo", 7, 12);
  const auto file = dir.path() / "records.csv";
  // Under this mask a file created with mode 0666 would come out as 0644, so the 0600 checked
  // below has to come from append_record itself. The mask belongs to the whole process and is
  // therefore put back.
  const mode_t old_mask = ::umask(022);
  ASSERT_EQ(append_record(file, ann), std::nullopt);
  ::umask(old_mask);
  EXPECT_EQ(test_support::mode_of(file), 0600u);

  dir.write("elsewhere.csv", "kept\n");
  // The target is an ordinary file that could be written, so nothing but the link itself can be
  // the reason for refusing.
  std::filesystem::create_symlink(dir.path() / "elsewhere.csv", dir.path() / "link.csv");
  // Nobody reads this pipe yet, and a plain open for writing would wait for a reader; an append
  // that did so would hang the test here.
  ASSERT_EQ(::mkfifo((dir.path() / "fifo.csv").c_str(), 0600), 0);
  std::filesystem::create_directory(dir.path() / "folder.csv");
  const std::pair<std::string, std::string> refused[] = {
      {"link.csv", "it is a symbolic link"},
      {"fifo.csv", "it is a named pipe (FIFO), not a file"},
      {"folder.csv", "Is a directory"},
  };
  for (const auto& [name, why] : refused) {
    const auto path = dir.path() / name;
    const std::optional<std::string> error = append_record(path, ann);
    ASSERT_TRUE(error.has_value()) << name;
    EXPECT_EQ(*error, "cannot add to " + path.string() + ": " + why);
  }
  EXPECT_EQ(dir.read("elsewhere.csv"), "kept\n") << "nothing written through the link";

  // Nor when a program reads the pipe.
  const int reader = ::open((dir.path() / "fifo.csv").c_str(), O_RDONLY | O_NONBLOCK);
  ASSERT_GE(reader, 0);
  EXPECT_EQ(append_record(dir.path() / "fifo.csv", ann),
            "cannot add to " + (dir.path() / "fifo.csv").string() + ": it is a named pipe (FIFO), not a file");
  char byte = 0;
  // A read of 0 means that the pipe is empty and no writer holds it open; a single byte written
  // into it would give 1.
  EXPECT_EQ(::read(reader, &byte, 1), 0) << "nothing written into the pipe";
  ::close(reader);
}

TEST(Records, AppendRefusesAFileOfAnotherUser) {
  if (::geteuid() != 0) GTEST_SKIP() << "only root can give a file to another user";
  TempDir dir;
  const auto file = dir.path() / "records.csv";
  dir.write("records.csv", std::string(kRecordsHeader) + "\n");
  // The test runs as root here, whom file permissions would not stop from writing, so the refusal
  // has to come from comparing the owner.
  ASSERT_EQ(::chown(file.c_str(), 65534, 65534), 0);
  EXPECT_EQ(append_record(file, record("2026-12-17T15:30:05", "Ann", "Lee", "Gapzo", 7, 12)),
            "cannot add to " + file.string() + ": it belongs to another user");
  EXPECT_EQ(dir.read("records.csv"), std::string(kRecordsHeader) + "\n");
}

// Many visits adding at once, each in a process of its own, started
// together on a file that is not there yet: one header, and every line
// once and whole.
TEST(Records, ConcurrentAppendsLoseAndDoubleNothing) {
  constexpr int kWriters = 12;
  constexpr int kLinesEach = 20;
  // Each round has a new folder, so the race to create the file and write its header is run three
  // times.
  for (int round = 0; round < 3; ++round) {
    TempDir dir;
    const auto file = dir.path() / "records.csv";
    // The pipe is the starting gate: a read from it returns 0 only when all copies of its writing
    // end are closed. Each child therefore closes its own copy first; otherwise it would wait for
    // itself for ever.
    int start[2];
    ASSERT_EQ(::pipe(start), 0);
    std::vector<pid_t> writers;
    for (int w = 0; w < kWriters; ++w) {
      const pid_t pid = ::fork();
      ASSERT_GE(pid, 0);
      // A child must not return into the test runner. It leaves by _exit, which runs no
      // destructors and flushes no copied output buffers, and its exit status is how failures
      // reach the parent, as a failed check in the child would not.
      if (pid == 0) {
        ::close(start[1]);
        char go = 0;
        const bool started = ::read(start[0], &go, 1) == 0;  // all start when the pipe closes
        int failures = started ? 0 : 1;
        for (int i = 0; i < kLinesEach; ++i) {
          // The writer and line numbers make each name unique. The digits right run from 0 to 19
          // against 20 typed, so no line is left out for having more right than typed.
          Record r = record("2026-12-17T15:30:05", "Writer " + std::to_string(w), "Line " + std::to_string(i),
                            "Gapzo", i, kLinesEach);
          // The lessons run from 100 to 803 bytes, far below the longest line that the reader
          // accepts.
          r.lesson = std::string(static_cast<std::size_t>(100 + 37 * i), 'x');  // lines of many lengths
          failures += append_record(file, r).has_value() ? 1 : 0;
        }
        ::_exit(failures == 0 ? 0 : 1);
      }
      writers.push_back(pid);
    }
    ::close(start[0]);
    ::close(start[1]);
    // All writers are waited for before the file is read, so the counts below see the finished
    // file and no child is left behind.
    for (const pid_t pid : writers) {
      int status = 0;
      ASSERT_EQ(::waitpid(pid, &status, 0), pid);
      EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "a writer failed";
    }
    const std::vector<std::string> lines = lines_of(dir.read("records.csv"));
    // 12 writers with 20 lines each and one header make 241 lines. A second header, a lost line or
    // two lines run together would change this number.
    ASSERT_EQ(lines.size(), 1u + kWriters * kLinesEach);
    EXPECT_EQ(lines[0], kRecordsHeader);
    std::map<std::string, int> seen;
    for (std::size_t i = 1; i < lines.size(); ++i) {
      // lines_of took the line end off, and without one the parser would leave the line out as cut
      // short.
      const RecordsRead read = parse_records(lines[i] + "\n", "x");
      ASSERT_EQ(read.records.size(), 1u) << "line " << i + 1 << ": " << lines[i];
      ++seen[read.records[0].child()];
    }
    // There are 240 record lines, so 240 different keys leave no room for a doubled one, which the
    // line count alone could hide behind a lost one.
    EXPECT_EQ(seen.size(), static_cast<std::size_t>(kWriters * kLinesEach)) << "each line once";
  }
}

}  // namespace
}  // namespace zub::report
