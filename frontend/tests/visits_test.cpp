// Visits of several children in one game folder: started at once (a child
// who double-clicks the menu entry twice, or a class at one computer), only
// one plays and the others are told why; one after another, each plays with
// its own name.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <fstream>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "zub/testing/process.h"
#include "zub/testing/temp_dir.h"

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using zub::test_support::Process;
using zub::test_support::read_text;

const std::vector<std::string> kChildren{"Ann", "Bob", "Cid", "Dot", "Eve", "Fay", "Gus", "Hal"};

class Visits : public ::testing::Test {
 protected:
  Visits() { fs::create_directories(home()); }

  fs::path root() const { return dir_.path(); }
  fs::path home() const { return dir_.path() / "home"; }
  fs::path game() const { return home() / ".local" / "share" / "zub"; }
  fs::path output(const std::string& child) const { return dir_.path() / (child + ".txt"); }

  // The visit of `child`: names, the house, Gapzo with two answers, the
  // certificate printed where `printer` says, and Quit from the menu.
  std::unique_ptr<Process> start(const std::string& child, const std::string& printer) {
    const fs::path keys = dir_.path() / (child + "-keys.txt");
    std::ofstream(keys) << child << "<Space>lee<Enter> x <wait 200> <Down><Enter> 2n 11 <Esc> x yy x x <Up><Enter>";
    zub::test_support::Environment env{{"HOME", home().string()}, {"XDG_DATA_HOME", ""}, {"XDG_CONFIG_HOME", ""},
                                       {"DISPLAY", ""},           {"WAYLAND_DISPLAY", ""}};
    for (const char* name : {"ZUB_VIDEO", "ZUB_CLOCK", "ZUB_TIME", "ZUB_KEYS", "ZUB_CAPTURE",
                             "ZUB_AUDIO_OUT", "ZUB_PRINTER", "ZUB_PAPER", "ZUB_SHARE_DIR"})
      env[name] = "";
    return std::make_unique<Process>(
        std::vector<std::string>{(fs::path(ZUB_GAME_DIR_FOR_TESTS) / "zub").string(), "--headless", "--keys",
                                 keys.string(), "--printer", printer},
        env, dir_.path(), output(child));
  }

 private:
  zub::test_support::TempDir dir_;
};

TEST_F(Visits, StartedAtOnceOnlyOnePlays) {
  // The printer is a port that the test reads only once the others have
  // ended, so that the visit that plays is still on when every other
  // starts, however fast or slow they start.
  const fs::path port = root() / "port";
  ASSERT_EQ(::mkfifo(port.c_str(), 0600), 0);
  const int reader = ::open(port.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  ASSERT_GE(reader, 0);
  ASSERT_GT(::fcntl(reader, F_SETPIPE_SZ, 4096), 0);

  std::vector<std::unique_ptr<Process>> visits;
  for (const std::string& child : kChildren) visits.push_back(start(child, "raw:" + port.string()));
  // All but one end at once; the one left waits for the port.
  const std::string refused = "zub: Zub is already open for this game folder (" + game().string() + ")\n";
  std::vector<std::optional<int>> statuses(visits.size());
  std::size_t ended = 0;
  for (int i = 0; i < 3000 && ended < visits.size() - 1; ++i) {
    std::this_thread::sleep_for(20ms);
    for (std::size_t v = 0; v < visits.size(); ++v) {
      if (statuses[v]) continue;
      statuses[v] = visits[v]->wait(0ms);
      if (statuses[v]) ++ended;
    }
  }
  std::vector<std::size_t> playing;
  for (std::size_t v = 0; v < visits.size(); ++v) {
    const std::string& child = kChildren[v];
    if (!statuses[v]) {
      playing.push_back(v);
      continue;
    }
    EXPECT_EQ(*statuses[v], 2) << child << ": " << read_text(output(child));
    EXPECT_EQ(read_text(output(child)), refused) << child;
  }
  ASSERT_EQ(playing.size(), 1u) << "exactly one visit plays";
  const std::string& child = kChildren[playing[0]];
  Process& winner = *visits[playing[0]];

  // The one that plays prints, and ends.
  std::string printed;
  bool printout_ended = false;  // the visit closed the port after its printout
  for (int i = 0; i < 3000 && !printout_ended; ++i) {
    pollfd readable{reader, POLLIN, 0};
    ::poll(&readable, 1, 20);
    char bytes[4096];
    ssize_t n = 0;
    while ((n = ::read(reader, bytes, sizeof bytes)) > 0) printed.append(bytes, static_cast<std::size_t>(n));
    printout_ended = n == 0 && !printed.empty();  // before it opens the port, it reads as closed too
  }
  ::close(reader);
  EXPECT_EQ(winner.wait(60s), 0) << read_text(output(child));
  EXPECT_GT(printed.size(), 10000u) << "the certificate went to the port";
  EXPECT_TRUE(read_text(game() / "out.dat").starts_with(child + "\r\nLee\r\n")) << read_text(game() / "out.dat");
}

TEST_F(Visits, OneAfterAnotherEachPlaysWithItsOwnName) {
  const std::vector<std::string> children(kChildren.begin(), kChildren.begin() + 3);
  for (const std::string& child : children) {
    const auto visit = start(child, "pdf");
    EXPECT_EQ(visit->wait(60s), 0) << child << ": " << read_text(output(child));
    EXPECT_TRUE(read_text(game() / "out.dat").starts_with(child + "\r\nLee\r\n")) << child;
  }
  // A certificate, and a line in the record, for each child.
  std::vector<std::string> certificates;
  // The certificates where the family looks for them: "Zub certificates"
  // in the documents folder, made at the first printout.
  for (const auto& entry : fs::directory_iterator(home() / "Documents" / "Zub certificates"))
    certificates.push_back(entry.path().filename().string());
  ASSERT_EQ(certificates.size(), children.size());
  const std::string records = read_text(game() / "records.csv");
  for (const std::string& child : children) {
    EXPECT_EQ(std::count_if(certificates.begin(), certificates.end(),
                            [&](const std::string& name) { return name.ends_with("-" + child + "-Lee.pdf"); }),
              1)
        << child;
    EXPECT_NE(records.find("," + child + ",Lee,"), std::string::npos) << records;
  }
  // The names in the folder are the user's alone.
  EXPECT_EQ(zub::test_support::mode_of(game()), 0700u);
  for (const char* file : {"out.dat", "in.dat"}) EXPECT_EQ(zub::test_support::mode_of(game() / file), 0600u) << file;
}

}  // namespace
