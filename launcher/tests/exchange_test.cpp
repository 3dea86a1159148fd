// out.dat and in.dat as the launcher writes and reads them.
#include <cctype>

#include "harness.h"

namespace zub::launcher::testing {
namespace {

TEST(OutDat, ThreeLinesWithCrLfReplacingAnOlderFile) {
  LauncherRun run;
  run.dir.write("OUT.DAT", "Bartholomew\r\nVanderbilt\r\n3\r\nmore old bytes\r\n");
  run.launcher->set_names("Ann", "Lee");
  run.launcher->WRITE_OUT_DAT(1);
  EXPECT_EQ(run.dir.read("out.dat"), "Ann\r\nLee\r\n1\r\n");
  int files = 0;
  for (const auto& entry : std::filesystem::directory_iterator(run.dir.path())) {
    std::string name = entry.path().filename().string();
    for (char& c : name) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    files += name == "out.dat" ? 1 : 0;
  }
  EXPECT_EQ(files, 1) << "the old file, named in another case, is gone";
  run.launcher->WRITE_OUT_DAT(4);
  EXPECT_EQ(run.dir.read("out.dat"), "Ann\r\nLee\r\n4\r\n");
}

TEST(OutDat, ThatCannotBeWrittenEndsTheProgramWithStatus0AndNoHook) {
  LauncherRun run;
  std::filesystem::create_directory(run.dir.path() / "out.dat");  // in the way of the file
  std::filesystem::create_directory(run.dir.path() / "out.dat" / "keep");
  run.launcher->set_names("Ann", "Lee");
  run.launcher->TIMER_ON();
  int status = -1;
  try {
    run.launcher->WRITE_OUT_DAT(1);
  } catch (const platform::ProgramExit& e) {
    status = e.status;
  }
  EXPECT_EQ(status, 0);
  EXPECT_FALSE(run.launcher->hook_installed());
  EXPECT_EQ(text_lines(run.pc->display())[0], "Error: Cannot open data file out.dat");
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

TEST(InDat, TwoNumbersAsTheActivityWritesThem) {
  struct Case {
    std::string file;
    int right, typed;
  };
  const Case cases[] = {
      {" 7 \r\n 12 \r\n", 7, 12},
      {" 0 \r\n 0 \r\n", 0, 0},
      {"-3 \r\n 250 \r\n", -3, 250},
      {"010 \r\n 09 \r\n", 10, 9},        // decimal, never octal
      {" 7 \r\n", 7, 0},                  // second number missing
      {"garbage\r\n", 0, 0},              // nothing readable
      {"", 0, 0},
      {" 99999999 \r\n 5", 32767, 5},     // beyond a 16-bit int: saturated
  };
  for (const Case& c : cases) {
    LauncherRun run;
    run.dir.write("IN.DAT", c.file);
    const Results r = run.launcher->READ_IN_DAT();
    EXPECT_EQ(r.right, c.right) << c.file;
    EXPECT_EQ(r.typed, c.typed) << c.file;
  }
}

TEST(ExchangeFiles, OnesLongerThanTheProgramsWriteAreNotReadAndSaid) {
  const std::string long_line(256, '7');
  {
    LauncherRun run;
    run.dir.write("out.dat", std::string(256, 'A') + "\r\nLee\r\n1\r\n");
    ::testing::internal::CaptureStderr();
    EXPECT_FALSE(run.launcher->READ_OUT_DAT().has_value());
    EXPECT_EQ(::testing::internal::GetCapturedStderr(),
              "launcher: out.dat is not an exchange file (a line is longer than 255 characters); it is not read\n");
  }
  struct Case {
    std::string file;
    std::string fault;
  };
  const Case cases[] = {
      {" 7 \r\n" + std::string(2'000'000, '1') + "\r\n", "a line is longer than 255 characters"},
      {" 7 \r\n 12 \r\n" + std::string(5000, ' ') + "\r\n", "a line is longer than 255 characters"},
      {" 7 \r\n 12 \r\n" + std::string(5000, '\n'), "it is longer than 4096 bytes"},
  };
  for (const Case& c : cases) {
    LauncherRun run;
    run.dir.write("in.dat", c.file);
    ::testing::internal::CaptureStderr();
    const Results r = run.launcher->READ_IN_DAT();
    EXPECT_EQ(::testing::internal::GetCapturedStderr(),
              "launcher: in.dat is not an exchange file (" + c.fault + "); it is not read\n");
    EXPECT_EQ(r.right, 0) << "as for an in.dat that holds no numbers";
    EXPECT_EQ(r.typed, 0);
  }
}

TEST(InDat, MissingEndsTheProgramWithTheMessageAndStatus0) {
  LauncherRun run;
  run.launcher->TIMER_ON();
  int status = -1;
  try {
    run.launcher->READ_IN_DAT();
  } catch (const platform::ProgramExit& e) {
    status = e.status;
  }
  EXPECT_EQ(status, 0);
  EXPECT_FALSE(run.launcher->hook_installed());
  EXPECT_EQ(text_lines(run.pc->display())[0], "Error:cannot open input data file in.dat");
}

}  // namespace
}  // namespace zub::launcher::testing
