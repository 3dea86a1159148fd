// zub-report from the command line: what it writes, what it says, and its
// exit statuses.
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>

#include <cstdlib>
#include <fstream>
#include <functional>
#include <string>

#include "zub/printer/testing/golden_page.h"
#include "zub/report/records.h"
#include "zub/testing/process.h"
#include "zub/testing/temp_dir.h"

namespace {

using zub::test_support::TempDir;
using Outcome = zub::test_support::CommandOutcome;

// The folder of the game folders in a test: zub's would be <it>/zub.
std::filesystem::path game_home(const TempDir& dir) { return dir.path() / "data-home"; }
// The folder of zub's settings file in a test: <it>/zub/zub.conf.
std::filesystem::path config_home(const TempDir& dir) { return dir.path() / "config-home"; }

// Runs the program through a shell with both XDG variables pointing inside the temporary folder,
// so the records and settings of whoever runs the tests play no part. The arguments are pasted in
// as they stand, so each test does its own shell quoting, as in --child 'ann lee'.
Outcome zub_report(const TempDir& dir, const std::string& arguments) {
  return zub::test_support::run_shell(dir.path(), "XDG_DATA_HOME='" + game_home(dir).string() + "' XDG_CONFIG_HOME='" +
                                                      config_home(dir).string() + "' '" + ZUB_REPORT + "' " +
                                                      arguments);
}

const std::string kRecords = std::string(zub::report::kRecordsHeader) +
                             "\n"
                             "2026-12-15T15:00:00,Ann,Lee,Gapzo,5,10\n"
                             "2026-12-16T15:00:00,Ann,Lee,Gapzo,7,10\n"
                             "2026-12-17T15:00:00,Ann,Lee,Blokkit,9,10\n"
                             "2026-12-17T16:00:00,Zoë,Ångström,Gapzo,3,4\n";

TEST(ZubReport, BadCommandLines) {
  TempDir dir;
  dir.write("records.csv", kRecords);
  struct Case {
    std::string arguments;
    std::string message;
  };
  // All but the last case fail while the arguments are parsed. The clash of names is found only
  // after the records have been read and a child chosen, so that case needs --data-dir . and a
  // records.csv with sessions; without them the run would end earlier with status 1.
  const Case cases[] = {
      {"--colour", "zub-report: unknown option --colour"},
      {"Ann", "zub-report: unexpected argument \"Ann\""},
      {"--child", "zub-report: --child wants a value"},
      {"--child ' '", "zub-report: --child wants a name"},
      {"--paper b5", "zub-report: --paper is a4 or letter, not \"b5\""},
      {"--dpi 5000", "zub-report: --dpi wants a whole number from 30 to 600, not \"5000\""},
      {"--data-dir . --out r.pdf --png r.pdf", "zub-report: the PDF document and the picture need different names"},
  };
  for (const Case& c : cases) {
    const Outcome run = zub_report(dir, c.arguments);
    EXPECT_EQ(run.status, 2) << c.arguments;
    // Only the first line is compared word for word, because the whole usage text follows it; that
    // the usage is there is checked on its own.
    EXPECT_EQ(run.err.substr(0, run.err.find('\n')), c.message) << c.arguments;
    EXPECT_NE(run.err.find("usage: zub-report"), std::string::npos) << c.arguments;
  }
}

TEST(ZubReport, ReportsForOneChildAndForAll) {
  TempDir dir;
  dir.write("records.csv", kRecords);
  // The name is asked for in lower case, yet the file names and the message carry the spelling of
  // the records.
  Outcome run = zub_report(dir, "--data-dir . --child 'ann lee' --paper letter --dpi 50");
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.out, "zub-report: wrote zub-report-Ann-Lee.pdf and zub-report-Ann-Lee.png: 3 sessions of Ann Lee\n");
  EXPECT_EQ(run.err, "");
  EXPECT_EQ(dir.read("zub-report-Ann-Lee.pdf").substr(0, 5), "%PDF-");
  const auto picture = zub::printer::testing::read_png(dir.path() / "zub-report-Ann-Lee.png");
  ASSERT_TRUE(picture.has_value());
  // Letter paper is 8.5 by 11 inches, so 50 dots per inch give 425 by 550 pixels.
  EXPECT_EQ(picture->width, 425);
  EXPECT_EQ(picture->height, 550);

  // Without --png the picture takes the PDF's name with the other ending. A single session also
  // checks the singular "1 session of".
  run = zub_report(dir, "--data-dir . --child 'Zoë Ångström' --out zoe.pdf");
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.out, "zub-report: wrote zoe.pdf and zoe.png: 1 session of Zoë Ångström\n");

  // The records are moved, not copied, so the next run can find them only in the new place. With
  // --png alone the PDF keeps its default name, which ends in "all" because no child is asked for
  // and the file holds two.
  std::filesystem::create_directory(dir.path() / "data");
  std::filesystem::rename(dir.path() / "records.csv", dir.path() / "data" / "records.csv");
  run = zub_report(dir, "--data-dir data --png all.png");
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.out, "zub-report: wrote zub-report-all.pdf and all.png: 4 sessions of All children (2)\n");
  EXPECT_TRUE(dir.exists("all.png"));

  // Without --data-dir: the records of the game folder zub plays in.
  std::filesystem::create_directories(game_home(dir) / "zub");
  // Moved again, so that a run without --data-dir passes only if it looks in the game folder under
  // XDG_DATA_HOME.
  std::filesystem::rename(dir.path() / "data" / "records.csv", game_home(dir) / "zub" / "records.csv");
  run = zub_report(dir, "--child 'Ann Lee' --out ann.pdf");
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.out, "zub-report: wrote ann.pdf and ann.png: 3 sessions of Ann Lee\n");

  // ... which the settings file may name (relative to the file's folder).
  std::filesystem::create_directories(config_home(dir) / "zub" / "family");
  std::filesystem::rename(game_home(dir) / "zub" / "records.csv", config_home(dir) / "zub" / "family" / "records.csv");
  // "family" has to be taken from config-home/zub, where zub.conf lies; the program's current
  // folder holds no folder of that name.
  dir.write("config-home/zub/zub.conf", "data-dir = family\n");
  run = zub_report(dir, "--child 'Ann Lee' --out family.pdf");
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.out, "zub-report: wrote family.pdf and family.png: 3 sessions of Ann Lee\n");
  // An empty data-dir is an error in the settings, which ends with status 2 like a bad command
  // line. Only the start of the message is compared, so its wording may change.
  dir.write("config-home/zub/zub.conf", "data-dir =\n");
  run = zub_report(dir, "--child 'Ann Lee'");
  EXPECT_EQ(run.status, 2);
  EXPECT_EQ(run.err.substr(0, run.err.find(':')), "zub-report") << run.err;
}

TEST(ZubReport, NothingToReport) {
  TempDir dir;
  dir.write("records.csv", kRecords);  // not looked for in the current folder
  Outcome run = zub_report(dir, "");
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.err, "zub-report: there is no " + (game_home(dir) / "zub" / "records.csv").string() +
                         " yet: a line is added to it after each activity that gives results"
                         " (use --data-dir for the records of another game folder)\n");

  // A header alone gives no warnings, hence "no sessions yet". In the run after it both lines are
  // dropped with a warning, and the closing message becomes "no session that can be read".
  dir.write("records.csv", std::string(zub::report::kRecordsHeader) + "\n");
  run = zub_report(dir, "--data-dir .");
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.err, "zub-report: ./records.csv holds no sessions yet\n");

  // The second line has its six fields but no line end, so its last number may be cut short: 1
  // could be the start of 10. It is left out rather than counted wrongly.
  dir.write("records.csv", "garbage\n2026-12-17T15:00:00,Ann,Lee,Gapzo,5,1");
  run = zub_report(dir, "--data-dir .");
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.err,
            "zub-report: warning: records.csv line 1: 1 field, 6 or 9 expected; left out\n"
            "zub-report: warning: records.csv line 2: the last line has no line end (a write cut short?); left out\n"
            "zub-report: ./records.csv holds no session that can be read\n");

  // One bad line does not stop the run: it is warned about, and the four good sessions still
  // supply the list of children in the final message.
  dir.write("records.csv", kRecords + "2026-12-18T15:00:00,Ann,Lee,Gapzo,11,10\n");
  run = zub_report(dir, "--data-dir . --child 'Bo Li'");
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.err,
            "zub-report: warning: records.csv line 6: more digits right (11) than typed (10); left out\n"
            "zub-report: no sessions of \"Bo Li\" in ./records.csv; the children there: Ann Lee, Zoë Ångström\n");
  // An unknown child ends the run before anything is written.
  EXPECT_FALSE(dir.exists("zub-report-Bo-Li.pdf"));
}

TEST(ZubReport, OutputThatCannotBeWritten) {
  TempDir dir;
  dir.write("records.csv", kRecords);
  dir.write("old.pdf", "kept");
  // old.pdf is a plain file used here as a folder, so the write fails whatever rights the user
  // has, which a write-protected folder would not ensure for root. The PDF is written first, so
  // its error is the only one reported.
  const Outcome run = zub_report(dir, "--data-dir . --out old.pdf/report.pdf");
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.err, "zub-report: cannot write old.pdf/report.pdf: Not a directory\n");
  EXPECT_EQ(dir.read("old.pdf"), "kept");
  EXPECT_EQ(dir.read("records.csv"), kRecords);
}

// records.csv that is no file to read, or one far too big: one line and
// status 1, no waiting, and no more memory than a line's worth.
TEST(ZubReport, RecordsThatCannotBeRead) {
  namespace fs = std::filesystem;
  // make is given the path of records.csv in an empty folder and puts there whatever the case is
  // about; status and err are what the run must then give.
  struct Case {
    std::string what;
    std::function<void(const fs::path& file)> make;
    int status;
    std::string err;
  };
  const std::string no_session = "zub-report: ./records.csv holds no session that can be read\n";
  const Case cases[] = {
      {"a folder", [](const fs::path& f) { fs::create_directory(f); }, 1,
       "zub-report: cannot read ./records.csv: it is a folder, not a file\n"},
      {"a named pipe", [](const fs::path& f) { ASSERT_EQ(::mkfifo(f.c_str(), 0600), 0); }, 1,
       "zub-report: cannot read ./records.csv: it is a named pipe (FIFO), not a file\n"},
      {"a loop of links",
       [](const fs::path& f) {
         // records.csv points to other.csv and that points back. Both targets are relative, so
         // they are looked up in the folder the links lie in.
         fs::create_symlink("other.csv", f);
         fs::create_symlink("records.csv", f.parent_path() / "other.csv");
       },
       1, "zub-report: cannot read ./records.csv: it is a loop of symbolic links\n"},
      {"a link to nothing", [](const fs::path& f) { fs::create_symlink("gone.csv", f); }, 1,
       "zub-report: cannot read ./records.csv: it is a symbolic link to a file that is not there\n"},
      {"a link to an endless device", [](const fs::path& f) { fs::create_symlink("/dev/zero", f); }, 1,
       "zub-report: cannot read ./records.csv: it is a device, not a file\n"},
      {"200 MB without a line end",
       [](const fs::path& f) {
         std::ofstream(f) << "";
         fs::resize_file(f, 200u << 20);  // sparse: no disk taken
       },
       1, "zub-report: warning: records.csv line 1: longer than 4096 bytes; left out\n" + no_session},
      {"a line of a megabyte",
       [](const fs::path& f) {
         std::ofstream(f) << kRecords << std::string(1 << 20, 'a') << "\n2026-12-18T15:00:00,Ann,Lee,Gapzo,1,2\n";
       },
       0, "zub-report: warning: records.csv line 6: longer than 4096 bytes; left out\n"},
  };
  for (const Case& c : cases) {
    // A fresh folder for each case, since the links and the pipe could not be made where a
    // records.csv already exists.
    TempDir dir;
    // An ASSERT inside make leaves only the lambda, so the program is still run after such a
    // failure.
    c.make(dir.path() / "records.csv");
    // A report that hangs is killed, and fails the test.
    const Outcome run = zub::test_support::run_shell(
        dir.path(), std::string("timeout -s KILL 60 '") + ZUB_REPORT + "' --data-dir . --child 'Ann Lee'");
    // A run killed by timeout does not end with 0 or 1, so a hang shows up here.
    EXPECT_EQ(run.status, c.status) << c.what;
    EXPECT_EQ(run.err, c.err) << c.what;
  }
  // The largest of the programs run: a line's worth and the report, never
  // the file (nor a line) held whole.
  rusage usage{};
  // For children, ru_maxrss is the peak of the largest one waited for, not a sum, and it includes
  // those run by earlier tests in the same process. The limit of 100 MB is half the size of the
  // big file above, so reading that file whole would pass it.
  ASSERT_EQ(::getrusage(RUSAGE_CHILDREN, &usage), 0);
  EXPECT_LT(usage.ru_maxrss, 100 * 1024) << "kilobytes at most";
}

// --child finds the child whatever the case, the accents and the blanks.
TEST(ZubReport, ChildFoundWithoutCaseOrAccents) {
  TempDir dir;
  // The added line spells Zoë's name without accents and in another case, so two sessions must be
  // found. The message keeps the spelling that comes first in the file, however the name was asked
  // for.
  dir.write("records.csv", kRecords + "2026-12-18T15:00:00,ZOE,angstrom,Blokkit,1,2\n");
  for (const std::string asked : {"zoe angstrom", "  ZOË   ÅNGSTRÖM ", "Zoe Ångstrom"}) {
    const Outcome run = zub_report(dir, "--data-dir . --out zoe.pdf --child '" + asked + "'");
    EXPECT_EQ(run.status, 0) << asked << ": " << run.err;
    EXPECT_EQ(run.out, "zub-report: wrote zoe.pdf and zoe.png: 2 sessions of Zoë Ångström\n") << asked;
  }
  // One different letter is no match: folding evens out case, accents and blanks but does not
  // guess. The list names Zoë once, though the file spells her in two ways.
  const Outcome none = zub_report(dir, "--data-dir . --child 'Zoe Angstrem'");
  EXPECT_EQ(none.status, 1);
  EXPECT_EQ(none.err, "zub-report: no sessions of \"Zoe Angstrem\" in ./records.csv; the children there: Ann Lee, "
                      "Zoë Ångström\n");
}

}  // namespace
