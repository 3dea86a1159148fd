// The installed game as a person plays it: `cmake --install` into a fresh
// prefix, then the installed zub started from another folder with a fresh
// home plays a visit to the goodbye.  Everything it writes goes into the
// game folder of that home; nothing in the prefix changes.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <chrono>
#include <fstream>
#include <map>
#include <sstream>

#include "zub/testing/process.h"
#include "zub/testing/temp_dir.h"

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using zub::test_support::Process;

using zub::test_support::read_text;

// Every path under `root` with its kind, size, mode and change times.
std::map<std::string, std::string> listing(const fs::path& root) {
  std::map<std::string, std::string> out;
  for (const auto& entry : fs::recursive_directory_iterator(root)) {
    struct stat st {};
    ::lstat(entry.path().c_str(), &st);
    std::ostringstream s;
    s << st.st_mode << " " << st.st_size << " " << st.st_mtim.tv_sec << "." << st.st_mtim.tv_nsec << " "
      << st.st_ctim.tv_sec << "." << st.st_ctim.tv_nsec;
    out[fs::relative(entry.path(), root).string()] = s.str();
  }
  return out;
}

TEST(Install, TheInstalledZubPlaysAVisitInTheHomesGameFolder) {
  zub::test_support::TempDir dir;
  const fs::path prefix = dir.path() / "prefix";
  const fs::path home = dir.path() / "home";
  const fs::path elsewhere = dir.path() / "elsewhere";
  fs::create_directories(home);
  fs::create_directories(elsewhere);

  Process install({ZUB_CMAKE, "--install", ZUB_BUILD_DIR, "--prefix", prefix.string()}, {{"DESTDIR", ""}},
                  dir.path(), dir.path() / "install.txt");
  ASSERT_EQ(install.wait(120s), 0) << read_text(dir.path() / "install.txt");
  ASSERT_TRUE(fs::exists(prefix / "bin" / "zub"));
  const auto before = listing(prefix);

  // Names, the house, Gapzo with two answers, the certificate printed, and
  // Quit from the menu.
  std::ofstream(elsewhere / "keys.txt")
      << "ann<Space>lee<Enter> x <wait 200> <Down><Enter> 2n 11 <Esc> x y x x <Up><Enter>";
  zub::test_support::Environment env{{"HOME", home.string()}, {"XDG_DATA_HOME", ""}, {"XDG_CONFIG_HOME", ""},
                                     {"DISPLAY", ""},          {"WAYLAND_DISPLAY", ""}};
  for (const char* name : {"ZUB_VIDEO", "ZUB_CLOCK", "ZUB_TIME", "ZUB_KEYS", "ZUB_CAPTURE",
                           "ZUB_AUDIO_OUT", "ZUB_PRINTER", "ZUB_PAPER", "ZUB_SHARE_DIR", "ZUB_FULLSCREEN",
                           "ZUB_WINDOW_SIZE", "ZUB_MUTE", "ZUB_VOLUME"})
    env[name] = "";
  Process zub({(prefix / "bin" / "zub").string(), "--headless", "--keys", "keys.txt"}, env, elsewhere,
              dir.path() / "visit.txt");
  ASSERT_EQ(zub.wait(60s), 0) << read_text(dir.path() / "visit.txt");

  const fs::path game = home / ".local" / "share" / "zub";
  EXPECT_TRUE(read_text(game / "out.dat").ends_with("\r\n4\r\n")) << "Quit was chosen last";
  const std::string records = read_text(game / "records.csv");
  EXPECT_TRUE(records.starts_with("date_time,first_name,last_name,activity,digits_right,digits_typed,lesson,seconds,finished\n")) << records;
  EXPECT_NE(records.find(",Ann,Lee,Gapzo,"), std::string::npos) << records;
  std::vector<fs::path> certificates;
  // Where the family looks for them: "Zub certificates" in the documents
  // folder.
  EXPECT_FALSE(fs::exists(game / "certificates"));
  for (const auto& entry : fs::directory_iterator(home / "Documents" / "Zub certificates"))
    certificates.push_back(entry.path());
  ASSERT_EQ(certificates.size(), 1u);
  EXPECT_TRUE(certificates[0].filename().string().ends_with("-Ann-Lee.pdf")) << certificates[0];
  EXPECT_TRUE(read_text(certificates[0]).starts_with("%PDF-"));
  // The pictures were read where they are installed, not copied.
  for (const auto& entry : fs::directory_iterator(game)) EXPECT_NE(entry.path().extension(), ".cpr") << entry.path();

  EXPECT_EQ(listing(prefix), before) << "the visit changed the install prefix";
  EXPECT_EQ(listing(elsewhere).size(), 1u) << "the visit wrote into the folder it was started from";
}

}  // namespace
