// The certificate, the questions around the printout, and the printer bytes.
#include <stdlib.h>

#include <algorithm>
#include <filesystem>

#include "harness.h"

namespace zub::launcher::testing {
namespace {

// The two results as numbers (a Results in a static table of strings makes
// GCC 12's Release build warn of its lesson as uninitialised).
struct LayoutCase {
  std::string out_dat;
  int right;
  int typed;
  std::vector<Text> texts;
};

const LayoutCase kLayouts[] = {
    // "Ann Lee" is 7 characters: 160 - 3 * 8; "Gapzo" at 160 - 5 * 4.
    {"Ann\r\nLee\r\n1\r\n", 7, 12, {{"Ann Lee", 136, 101}, {"Gapzo", 140, 126}, {" 7", 136, 137}, {"12", 122, 147}}},
    {"Abcdefghij\r\nKlmnopqrst\r\n0\r\n", 0, 0,
     {{"Abcdefghij Klmnopqrst", 80, 101}, {"Blokkit", 132, 126}, {" 0", 136, 137}, {" 0", 122, 147}}},
    {"Bo\r\nLi\r\n3\r\n", 99, 99, {{"Bo Li", 144, 101}, {"Pairvo", 136, 126}, {"99", 136, 137}, {"99", 122, 147}}},
    // No title for an activity number outside 0-3.
    {"Bo\r\nLi\r\n4\r\n", 5, 30, {{"Bo Li", 144, 101}, {" 5", 136, 137}, {"30", 122, 147}}},
    // out.dat spoilt: the names of the visit and the activity chosen (0).
    {"Zed\r\n", 1, 2, {{"Ann Lee", 136, 101}, {"Blokkit", 132, 126}, {" 1", 136, 137}, {" 2", 122, 147}}},
};

TEST(Certificate, NameTitleAndResultsAtTheirPlaces) {
  for (const LayoutCase& c : kLayouts) {
    LauncherRun run("xN");
    run.prepare_scenes();
    run.launcher->set_names("Ann", "Lee");
    run.dir.write("out.dat", c.out_dat);
    run.host->record_screens = true;
    run.launcher->CERTIFICATE(Results{c.right, c.typed});
    EXPECT_TRUE(run.last_graphics_shot() == expected_screen(run.dir.path(), "zub_cert.cpr", c.texts, true))
        << c.out_dat << " / " << c.right << " " << c.typed;
    EXPECT_EQ(run.pc->video_mode(), 4) << "back to the menu in graphics";
    EXPECT_EQ(run.launcher->library().shape_count(), 3) << "all ten shapes given back";
  }
}

// The screen the printer bytes describe: undoes the quarter turn.  Screen
// bytes 1Ah come back as 0Ah, as they were sent.
Bytes screen_from_printout(const std::string& out, const picture::RowOffsetTable& rows) {
  Bytes screen(platform::kDisplayBytes, 0);
  std::size_t i = 3;  // after ESC "3" 24
  for (int c = 0; c < 80; ++c) {
    if (static_cast<std::uint8_t>(out.at(i)) == 0x1B) {
      const int n = static_cast<std::uint8_t>(out.at(i + 2)) + 256 * static_cast<std::uint8_t>(out.at(i + 3));
      i += 4;
      for (int k = 0; k < n / 2; ++k, i += 2) {
        EXPECT_EQ(out.at(i), out.at(i + 1)) << "each row twice";
        screen[rows[static_cast<std::size_t>(199 - k)] + static_cast<std::size_t>(c)] =
            static_cast<std::uint8_t>(out.at(i));
      }
    }
    EXPECT_EQ(out.substr(i, 2), "\r\n");
    i += 2;
  }
  EXPECT_EQ(i, out.size());
  return screen;
}

// A result of more than two characters: the words after it on its line
// move right, a cell for each character beyond two, keeping every pixel and
// the blank gap of the two-digit layout, and stay on the paper; the same on
// the screen and on the printout.  For every width a result can have; the
// words are found in the pictures, not taken from the launcher.
TEST(Certificate, LongResultsNeverRunIntoTheWordsAfterThem) {
  struct Line {
    int number_x, y;
  };
  const Line lines[] = {{136, 137}, {122, 147}};
  const int values[] = {7, 42, 110, 1234, 65535, 999999};  // 1 to 6 characters
  constexpr int kPaperRight = 300;  // well inside the frame

  struct Sheet {
    std::string picture;
    Bytes original;                                // the picture alone
    std::vector<std::pair<int, int>> words;        // per line: first and last column of the words
  };
  GameDir dir;
  std::vector<Sheet> sheets;
  for (const std::string picture : {"zub_cert.cpr", "zub_cpt.cpr"}) {
    Sheet sheet{picture, expected_screen(dir.path(), picture, {}, true), {}};
    // Screen bytes 1Ah come back from the printer as 0Ah.
    if (picture == "zub_cpt.cpr")
      for (std::uint8_t& b : sheet.original) b = b == 0x1A ? 0x0A : b;
    for (const Line& line : lines) {
      // The words: from the first column with ink after the two-digit
      // slot to the last one before a wide blank (the frame lies beyond).
      int first = -1;
      int last = -1;
      for (int x = line.number_x + 16; x < 320 && (last < 0 || x - last < 16); ++x)
        for (int y = line.y; y < line.y + 9; ++y)
          if (platform::cga_pixel(sheet.original, x, y) != 0) {
            if (first < 0) first = x;
            last = x;
          }
      ASSERT_GT(first, 0) << picture << ": the words after the number at row " << line.y;
      sheet.words.emplace_back(first, last);
    }
    sheets.push_back(sheet);
  }

  for (std::size_t w = 1; w <= std::size(values); ++w) {
    const int value = values[w - 1];
    LauncherRun run("x y Y x x", true);
    run.prepare_scenes();
    run.dir.write("out.dat", "Ann\r\nLee\r\n1\r\n");
    run.dir.write("in.dat", " " + std::to_string(value) + " \r\n " + std::to_string(value) + " \r\n");
    run.launcher->CERTIFICATE(Results{value, value});
    const Shot* shown = nullptr;
    for (const Shot* shot : shots_of(run, "CERTIFICATE"))
      if (shot->mode == 4) shown = shot;
    ASSERT_NE(shown, nullptr);
    const Bytes drawn[] = {shown->memory, screen_from_printout(run.printer_bytes(), run.launcher->library().row_offsets())};

    const int cells = static_cast<int>(std::max<std::size_t>(w, 2));
    const int shift = 8 * (cells - 2);
    for (std::size_t k = 0; k < sheets.size(); ++k) {
      const Sheet& sheet = sheets[k];
      for (std::size_t l = 0; l < std::size(lines); ++l) {
        const auto [first, last] = sheet.words[l];
        int moved_wrong = 0;
        int gap_not_blank = 0;
        for (int y = lines[l].y; y < lines[l].y + 9; ++y) {
          for (int x = first; x <= last; ++x)
            moved_wrong += platform::cga_pixel(drawn[k], x + shift, y) != platform::cga_pixel(sheet.original, x, y);
          for (int x = lines[l].number_x + 8 * cells; x < first + shift; ++x)
            gap_not_blank += platform::cga_pixel(drawn[k], x, y) != 0;
        }
        EXPECT_EQ(moved_wrong, 0) << sheet.picture << ", " << value << ", row " << lines[l].y;
        EXPECT_EQ(gap_not_blank, 0) << sheet.picture << ", " << value << ", row " << lines[l].y;
        EXPECT_LT(last + shift, kPaperRight) << sheet.picture << ", " << value;
      }
    }
    if (value == 65535) {
      EXPECT_TRUE(matches_golden(shown->memory, "certificate_65535"));
    }
    EXPECT_EQ(run.launcher->library().shape_count(), 3) << "the shape that moved the words is given back";
  }
}

TEST(Certificate, AnswersYesYesPrintTheCertificateForPrinting) {
  LauncherRun run("x y Y x x", true);
  run.prepare_scenes();
  run.dir.write("out.dat", "Ann\r\nLee\r\n1\r\n");
  run.dir.write("in.dat", " 7 \r\n 12 \r\n");
  run.launcher->CERTIFICATE(Results{7, 12});
  const std::string text = run.text_seen();
  EXPECT_NE(text.find("Would You Like A Printout of Your Certificate (Y/N)?\nDo you have an Epson Printer (Y/N)?"),
            std::string::npos)
      << text;
  EXPECT_NE(text.find("When Printer is Ready <type a key>."), std::string::npos) << text;
  EXPECT_EQ(text.find("Sorry"), std::string::npos);
  // Where the printout went, on a screen of its own, until a key.
  const std::string said = "Printed to the file " + (run.dir.path() / "zub-printer.prn").string();
  ASSERT_NE(text.find(said), std::string::npos) << text;
  const auto message = std::find_if(run.host->shots.begin(), run.host->shots.end(), [&](const Shot& shot) {
    return shot.mode == 3 && text_screen(shot.memory).find(said) != std::string::npos;
  });
  ASSERT_NE(message, run.host->shots.end());
  EXPECT_EQ(text_screen(message->memory).rfind(said, 0), 0u) << "the line starts the screen";

  Bytes expected = expected_screen(run.dir.path(), "zub_cpt.cpr",
                                   {{"Ann Lee", 136, 101}, {"Gapzo", 140, 126}, {" 7", 136, 137}, {"12", 122, 147}},
                                   false);
  for (std::uint8_t& b : expected)
    if (b == 0x1A) b = 0x0A;
  const std::string printed = run.printer_bytes();
  ASSERT_GT(printed.size(), 3u);
  EXPECT_EQ(printed.substr(0, 3), "\x1b" "3" "\x18");
  EXPECT_TRUE(screen_from_printout(printed, run.launcher->library().row_offsets()) == expected);
  EXPECT_EQ(run.pc->video_mode(), 4);
}

TEST(Certificate, OtherAnswers) {
  struct Case {
    std::string keys;
    bool epson_question, sorry;
  };
  const Case cases[] = {
      {"xN", false, false},
      {"x<Enter>", false, false},
      {"x<Up>", false, false},  // an extended key is one answer, no
      {"xYNq", true, true},     // the Epson message waits for a key
      {"xyn<F1>", true, true},
  };
  for (const Case& c : cases) {
    LauncherRun run(c.keys, true);
    run.prepare_scenes();
    run.dir.write("out.dat", "Ann\r\nLee\r\n1\r\n");
    run.dir.write("in.dat", " 7 \r\n 12 \r\n");
    run.launcher->CERTIFICATE(Results{7, 12});
    const std::string text = run.text_seen();
    EXPECT_NE(text.find("Would You Like A Printout of Your Certificate (Y/N)?"), std::string::npos) << c.keys;
    EXPECT_EQ(text.find("Do you have an Epson Printer (Y/N)?") != std::string::npos, c.epson_question) << c.keys;
    EXPECT_EQ(text.find("Sorry, Printout must be to an Epson.") != std::string::npos, c.sorry) << c.keys;
    EXPECT_FALSE(run.dir.exists("zub-printer.prn")) << c.keys;
  }
}

// Only the printer bytes themselves need an Epson-compatible printer: for a
// PDF and for the print service, Y to the printout prints at once.
TEST(Certificate, OnlyThePrinterBytesAskForAnEpson) {
  using platform::PrinterDestination;
  const std::string no_server = (std::filesystem::temp_directory_path() / "zub-no-cupsd.sock").string();
  ::setenv("CUPS_SERVER", no_server.c_str(), 1);
  struct Case {
    PrinterDestination printer;
    std::string keys;
    bool epson_question, printed;
  };
  const Case cases[] = {
      {PrinterDestination::pdf(), "xYxx", false, true},
      {PrinterDestination::cups("Office"), "xyxx", false, true},  // not taken: kept as a PDF
      {PrinterDestination::pdf(), "xN", false, false},
      {PrinterDestination::raw("zub-printer.prn"), "xYNq", true, false},
      {PrinterDestination::raw("zub-printer.prn"), "xYYxx", true, true},
  };
  for (const Case& c : cases) {
    LauncherRun run(c.keys, true, false, c.printer);
    run.prepare_scenes();
    run.dir.write("out.dat", "Ann\r\nLee\r\n1\r\n");
    run.dir.write("in.dat", " 7 \r\n 12 \r\n");
    run.launcher->CERTIFICATE(Results{7, 12});
    const std::string text = run.text_seen();
    EXPECT_EQ(text.find("Do you have an Epson Printer (Y/N)?") != std::string::npos, c.epson_question)
        << c.printer.text() << "\n" << text;
    EXPECT_EQ(text.find("When Printer is Ready <type a key>.") != std::string::npos, c.printed) << c.printer.text();
    const bool made = run.dir.exists("zub-printer.prn") || run.dir.exists("certificates");
    EXPECT_EQ(made, c.printed) << c.printer.text();
    EXPECT_EQ(run.pc->video_mode(), 4) << c.printer.text();
  }
  ::unsetenv("CUPS_SERVER");
}

TEST(PrintScreen, BytesOfEachColumn) {
  LauncherRun run;
  run.launcher->library().INIT_ROW_TABLES();
  Bytes source(picture::kPictureBufferBytes, 0);
  const auto& rows = run.launcher->library().row_offsets();
  const auto put = [&](int row, int column, std::uint8_t b) { source[rows[static_cast<std::size_t>(row)] + static_cast<std::size_t>(column)] = b; };
  // Column 0: all 0.  Column 1: row 0 set.  Column 2: rows 150 (1Ah) and
  // 199.  Column 3: only row 199.
  put(0, 1, 0xC0);
  put(150, 2, 0x1A);
  put(199, 2, 0x03);
  put(199, 3, 0xFF);
  // Bytes outside the pixel rows are never read.
  source[8000] = 0x55;
  source[16383] = 0x55;
  run.launcher->PRINT_SCREEN(source, 0, 3);
  run.pc->printer_end_job({});

  Bytes expected{0x1B, 0x33, 0x18};
  expected.insert(expected.end(), {0x0D, 0x0A});  // column 0
  expected.insert(expected.end(), {0x1B, 0x4B, 144, 1});  // column 1: n = 400
  for (int k = 199; k >= 1; --k) expected.insert(expected.end(), {0, 0});
  expected.insert(expected.end(), {0xC0, 0xC0, 0x0D, 0x0A});
  expected.insert(expected.end(), {0x1B, 0x4B, 100, 0});  // column 2: n = (200 - 150) * 2
  expected.insert(expected.end(), {0x03, 0x03});
  for (int k = 198; k >= 151; --k) expected.insert(expected.end(), {0, 0});
  expected.insert(expected.end(), {0x0A, 0x0A, 0x0D, 0x0A});
  expected.insert(expected.end(), {0x1B, 0x4B, 2, 0, 0xFF, 0xFF, 0x0D, 0x0A});  // column 3
  const std::string printed = run.printer_bytes();
  EXPECT_TRUE(Bytes(printed.begin(), printed.end()) == expected);
}

}  // namespace
}  // namespace zub::launcher::testing
