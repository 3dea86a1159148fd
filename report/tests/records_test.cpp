// records.csv: lines written whole, read back, and damaged lines left out
// with a warning that names them.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>

#include <regex>

#include "zub/report/records.h"
#include "zub/testing/temp_dir.h"

namespace zub::report {
namespace {

using test_support::TempDir;

Record record(std::string when, std::string first, std::string last, std::string activity, long right, long typed) {
  return Record{std::move(when), std::move(first), std::move(last), std::move(activity), right, typed};
}

bool same(const Record& a, const Record& b) {
  return a.date_time == b.date_time && a.first_name == b.first_name && a.last_name == b.last_name &&
         a.activity == b.activity && a.digits_right == b.digits_right && a.digits_typed == b.digits_typed;
}

TEST(Records, LinesAndQuoting) {
  struct Case {
    Record r;
    std::string line;
  };
  const Case cases[] = {
      {record("2026-12-17T15:30:05", "Ann", "Lee", "Gapzo", 7, 12), "2026-12-17T15:30:05,Ann,Lee,Gapzo,7,12\n"},
      {record("2026-12-17T15:30:05", "Bo, Jr", "Li", "Gapzo", 0, 0), "2026-12-17T15:30:05,\"Bo, Jr\",Li,Gapzo,0,0\n"},
      {record("2026-12-17T15:30:05", "Jo\"e", "O'Neil", "Blokkit", 1, 2),
       "2026-12-17T15:30:05,\"Jo\"\"e\",O'Neil,Blokkit,1,2\n"},
      {record("2026-12-17T15:30:05", " Al", "Two\nLines", "Tottle", 3, 3),
       "2026-12-17T15:30:05,\" Al\",\"Two\nLines\",Tottle,3,3\n"},
      {record("2026-12-17T15:30:05", "Zoë", "Ångström", "Pairvo", 4, 5), "2026-12-17T15:30:05,Zoë,Ångström,Pairvo,4,5\n"},
  };
  std::string file = std::string(kRecordsHeader) + "\n";
  for (const Case& c : cases) {
    EXPECT_EQ(csv_line(c.r), c.line);
    file += c.line;
  }
  // Every line reads back as it was written.
  const RecordsRead read = parse_records(file, "records.csv");
  EXPECT_TRUE(read.warnings.empty());
  ASSERT_EQ(read.records.size(), std::size(cases));
  for (std::size_t i = 0; i < std::size(cases); ++i) EXPECT_TRUE(same(read.records[i], cases[i].r)) << i;

  EXPECT_TRUE(std::regex_match(local_date_time(std::chrono::system_clock::now()),
                               std::regex(R"(\d{4}-\d\d-\d\dT\d\d:\d\d:\d\d)")));
}

TEST(Records, AppendWritesWholeLines) {
  TempDir dir;
  const auto file = dir.path() / "records.csv";
  const Record ann = record("2026-12-17T15:30:05", "Ann", "Lee", "Gapzo", 7, 12);
  const Record bo = record("2026-12-17T16:00:00", "Bo, Jr", "Li", "Gapzo", 9, 10);
  EXPECT_EQ(append_record(file, ann), std::nullopt);
  EXPECT_EQ(append_record(file, bo), std::nullopt);
  EXPECT_EQ(dir.read("records.csv"), std::string(kRecordsHeader) + "\n" + csv_line(ann) + csv_line(bo));

  // A crash left the last line half written: the next line still comes
  // out whole, and the reader leaves the broken one out.
  dir.write("records.csv", std::string(kRecordsHeader) + "\n" + csv_line(ann) + "2026-12-17T15:45:00,Ann,Le");
  EXPECT_EQ(append_record(file, bo), std::nullopt);
  const RecordsFile read = read_records(file);
  ASSERT_FALSE(read.error.has_value());
  ASSERT_EQ(read.read.records.size(), 2u);
  EXPECT_TRUE(same(read.read.records[0], ann));
  EXPECT_TRUE(same(read.read.records[1], bo));
  EXPECT_EQ(read.read.warnings, std::vector<std::string>{"records.csv line 3: 3 fields, 6 expected; left out"});

  // An empty file gets the header.
  dir.write("records.csv", "");
  EXPECT_EQ(append_record(file, ann), std::nullopt);
  EXPECT_EQ(dir.read("records.csv"), std::string(kRecordsHeader) + "\n" + csv_line(ann));
}

TEST(Records, FailedWritesLoseNothing) {
  TempDir dir;
  const auto file = dir.path() / "records.csv";
  const Record ann = record("2026-12-17T15:30:05", "Ann", "Lee", "Gapzo", 7, 12);

  const std::optional<std::string> no_folder = append_record(dir.path() / "gone" / "records.csv", ann);
  ASSERT_TRUE(no_folder.has_value());
  EXPECT_EQ(*no_folder, "cannot add to " + (dir.path() / "gone" / "records.csv").string() + ": No such file or directory");

  // The disk fills up in the middle of the line (the file size limit stands
  // in for it): the lines that were there stay, and the cut line is left out.
  ASSERT_EQ(append_record(file, ann), std::nullopt);
  const std::string before = dir.read("records.csv");
  signal(SIGXFSZ, SIG_IGN);
  rlimit limit{};
  getrlimit(RLIMIT_FSIZE, &limit);
  const rlimit small{before.size() + 10, limit.rlim_max};
  setrlimit(RLIMIT_FSIZE, &small);
  const std::optional<std::string> full = append_record(file, ann);
  setrlimit(RLIMIT_FSIZE, &limit);
  ASSERT_TRUE(full.has_value());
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
      {good + "2026-12-17T15:30:05,Ann,Lee,Gapzo,7\n" + good, 2, {"x line 2: 5 fields, 6 expected; left out"}},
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
      {"2026-12-17T15:30:05,\"An\nn\",Lee,Gapzo,1,2\nbroken\n", 1, {"x line 3: 1 field, 6 expected; left out"}},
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
    EXPECT_EQ(read.warnings, c.warnings) << c.text;
  }
  // What the readable lines say.
  const RecordsRead spaced = parse_records("2026-12-17 15:30,Ann,Lee,Gapzo,7,12\n", "x");
  ASSERT_EQ(spaced.records.size(), 1u);
  EXPECT_EQ(spaced.records[0].date_time, "2026-12-17T15:30:00");
  const RecordsRead latin1 = parse_records("2026-12-17T15:30:05,Z\xF6" "e,Lee,Gapzo,1,2\n", "x");
  ASSERT_EQ(latin1.records.size(), 1u);
  EXPECT_EQ(latin1.records[0].first_name, "Zöe");
  const RecordsRead quoted = parse_records("2026-12-17T15:30:05,\"An\nn\",Lee,Gapzo,1,2\n", "x");
  ASSERT_EQ(quoted.records.size(), 1u);
  EXPECT_EQ(quoted.records[0].first_name, "An\nn");
}

TEST(Records, MissingFile) {
  TempDir dir;
  const RecordsFile read = read_records(dir.path() / "records.csv");
  ASSERT_TRUE(read.error.has_value());
  EXPECT_EQ(*read.error, "cannot read " + (dir.path() / "records.csv").string() + ": No such file or directory");
}

TEST(Records, NamesFromTheDosCharacterSet) {
  EXPECT_EQ(dos_text_to_utf8("Ann"), "Ann");
  EXPECT_EQ(dos_text_to_utf8("Z\x94" "e"), "Zöe");
  EXPECT_EQ(dos_text_to_utf8("\x81\x8E\xA4\xE1"), "üÄñß");
  EXPECT_EQ(dos_text_to_utf8("a\x07z"), "a?z");
}

}  // namespace
}  // namespace zub::report
