// out.dat and in.dat as the launcher writes and reads them.
#include <cctype>

#include "harness.h"

namespace zub::launcher::testing {
namespace {

TEST(OutDat, ThreeLinesWithCrLfReplacingAnOlderFile) {
  LauncherRun run;
  run.dir.write("OUT.DAT", "Bartholomew\r\nVanderbilt\r\n3\r\nmore old bytes\r\n");
  run.launcher->set_names("Ann", "Lee");
  EXPECT_TRUE(run.launcher->WRITE_OUT_DAT(1));
  EXPECT_EQ(run.dir.read("out.dat"), "Ann\r\nLee\r\n1\r\n");
  int files = 0;
  for (const auto& entry : std::filesystem::directory_iterator(run.dir.path())) {
    std::string name = entry.path().filename().string();
    for (char& c : name) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    files += name == "out.dat" ? 1 : 0;
  }
  EXPECT_EQ(files, 1) << "the old file, named in another case, is gone";
  EXPECT_TRUE(run.launcher->WRITE_OUT_DAT(4));
  EXPECT_EQ(run.dir.read("out.dat"), "Ann\r\nLee\r\n4\r\n");
}

TEST(OutDat, ReadBackSplitsAtBlanksAndKeepsTenCharacters) {
  struct Case {
    std::string file;
    std::optional<PlayerData> expected;
  };
  const Case cases[] = {
      {"Ann\r\nLee\r\n1\r\n", PlayerData{"Ann", "Lee", 1}},
      {"Al,ice\r\nO'brien\r\n3\r\n", PlayerData{"Al,ice", "O'brien", 3}},
      {"  Ann   Lee  \r\n\r\n  2", PlayerData{"Ann", "Lee", 2}},
      {"Abcdefghijklmn\r\nLee\r\n0\r\n", PlayerData{"Abcdefghij", "Lee", 0}},
      {"Ann\r\nLee\r\n", std::nullopt},
      {"Ann\r\n", std::nullopt},
      {"Ann\r\nLee\r\nx\r\n", std::nullopt},
      {"", std::nullopt},
  };
  for (const Case& c : cases) {
    LauncherRun run;
    run.dir.write("out.dat", c.file);
    const std::optional<PlayerData> got = run.launcher->READ_OUT_DAT();
    ASSERT_EQ(got.has_value(), c.expected.has_value()) << c.file;
    if (!got) continue;
    EXPECT_EQ(got->first_name, c.expected->first_name) << c.file;
    EXPECT_EQ(got->last_name, c.expected->last_name) << c.file;
    EXPECT_EQ(got->activity, c.expected->activity) << c.file;
  }
  LauncherRun run;
  EXPECT_FALSE(run.launcher->READ_OUT_DAT().has_value()) << "no file";
}

TEST(InDat, TwoResultsOrNone) {
  // The fault said on standard error (and kept for the screen) when a file
  // is there but holds no results; none when there are results or no file.
  struct Case {
    std::optional<std::string> file;
    std::optional<Results> expected;
    std::string fault;
  };
  const std::string long_line(2'000'000, '1');
  const Case cases[] = {
      {" 7 \r\n 12 \r\n", Results{7, 12}, ""},
      {" 0 \r\n 0 \r\n", Results{0, 0}, ""},
      {"09 \r\n 010 \r\n", Results{9, 10}, ""},  // decimal, never octal
      {" 110 \r\n 110 \r\n", Results{110, 110}, ""},
      {" 40000 \r\n 80002 \r\n", Results{40000, 80002}, ""},
      {" 999999 \r\n 999999 \r\n", Results{999999, 999999}, ""},
      {" 7 \r\n 12 \r\nmore", Results{7, 12}, ""},  // what follows two numbers is not read
      {std::nullopt, std::nullopt, ""},              // the activity wrote none
      {"", std::nullopt, "in.dat does not hold two results"},
      {"garbage\r\n", std::nullopt, "in.dat does not hold two results"},
      {" 7 \r\n", std::nullopt, "in.dat does not hold two results"},
      {"7abc 12", std::nullopt, "in.dat does not hold two results"},
      {"-3 \r\n 250 \r\n", std::nullopt, "in.dat holds a result below 0"},
      {" 3 \r\n-250 \r\n", std::nullopt, "in.dat holds a result below 0"},
      {" 5 \r\n 1000000 \r\n", std::nullopt, "in.dat holds a result above 999999"},
      {" 99 \r\n 88 \r\n", std::nullopt, "in.dat holds more digits right (99) than typed (88)"},
      {" 7 \r\n" + long_line + "\r\n", std::nullopt,
       "in.dat is not an exchange file (a line is longer than 255 characters)"},
      {" 7 \r\n 12 \r\n" + std::string(5000, '\n'), std::nullopt,
       "in.dat is not an exchange file (it is longer than 4096 bytes)"},
  };
  for (const Case& c : cases) {
    LauncherRun run;
    if (c.file) run.dir.write("IN.DAT", *c.file);
    const std::string shown = c.file ? c.file->substr(0, 40) : "(no file)";
    const std::optional<Results> got = run.launcher->READ_IN_DAT();
    const std::string said = run.messages.str();
    ASSERT_EQ(got.has_value(), c.expected.has_value()) << shown;
    if (got) {
      EXPECT_EQ(got->right, c.expected->right) << shown;
      EXPECT_EQ(got->typed, c.expected->typed) << shown;
    }
    EXPECT_EQ(run.launcher->in_dat_fault(), c.fault) << shown;
    EXPECT_EQ(said, c.fault.empty() ? "" : "launcher: " + c.fault + "; it holds no results\n") << shown;
  }
}

// The third line an activity writes after its two results: the lesson, the
// seconds it took and whether it was finished.  The two results read as
// before whatever it holds; a line that does not read so says nothing.
TEST(InDat, TheLessonLineAfterTheResults) {
  struct Case {
    std::string file;
    std::string lesson;
    std::optional<long> seconds;
    bool finished;
  };
  const Case cases[] = {
      {" 7 \r\n 12 \r\n\"3 digits, borrowing\",245,\"finished\"\r\n", "3 digits, borrowing", 245, true},
      {" 7 \r\n 12 \r\n\"2 digits, no carrying\" , 0 , \"unfinished\"\r\n", "2 digits, no carrying", 0, false},
      {" 7 \r\n 12 \r\n", "", std::nullopt, true},                               // as the old programs write it
      {" 7 \r\n 12 \r\n\"3 digits\",245\r\n", "", std::nullopt, true},            // no third item
      {" 7 \r\n 12 \r\n\"3 digits\",-5,\"finished\"\r\n", "", std::nullopt, true},  // no time
      {" 7 \r\n 12 \r\n\"3 digits\",5,\"done\"\r\n", "", std::nullopt, true},     // neither word
      {" 7 \r\n 12 \r\n\"3 digits\r\n\",5,\"finished\"\r\n", "", std::nullopt, true},  // a quote left open on its line
      {" 7 \r\n 12 \r\ngarbage\r\n", "", std::nullopt, true},
  };
  for (const Case& c : cases) {
    LauncherRun run;
    run.dir.write("in.dat", c.file);
    const std::optional<Results> got = run.launcher->READ_IN_DAT();
    ASSERT_TRUE(got.has_value()) << c.file;
    EXPECT_EQ(got->right, 7) << c.file;
    EXPECT_EQ(got->typed, 12) << c.file;
    EXPECT_EQ(got->lesson, c.lesson) << c.file;
    EXPECT_EQ(got->seconds, c.seconds) << c.file;
    EXPECT_EQ(got->finished, c.finished) << c.file;
    EXPECT_EQ(run.messages.str(), "") << c.file;
  }
}

TEST(OutDat, LongerThanTheProgramsWriteIsNotReadAndSaid) {
  LauncherRun run;
  run.dir.write("out.dat", std::string(256, 'A') + "\r\nLee\r\n1\r\n");
  EXPECT_FALSE(run.launcher->READ_OUT_DAT().has_value());
  EXPECT_EQ(run.messages.str(),
            "launcher: out.dat is not an exchange file (a line is longer than 255 characters); it is not read\n");
}

}  // namespace
}  // namespace zub::launcher::testing
