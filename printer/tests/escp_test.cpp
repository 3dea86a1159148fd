// The printer's interpretation of hand-made byte streams: where the dots
// and characters land on the sheet.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "zub/printer/escp.h"

namespace zub::printer {
namespace {

using Bytes = std::vector<std::uint8_t>;

Bytes bytes(std::string_view s) { return Bytes(s.begin(), s.end()); }

// ESC K with its data, made at its whole size at once (appending to the
// four bytes of the command made GCC 12 see a copy past their end).
Bytes esc_k(const Bytes& columns) {
  Bytes b(4 + columns.size());
  b[0] = 0x1B;
  b[1] = 'K';
  b[2] = static_cast<std::uint8_t>(columns.size() % 256);
  b[3] = static_cast<std::uint8_t>(columns.size() / 256);
  std::copy(columns.begin(), columns.end(), b.begin() + 4);
  return b;
}

Bytes join(std::initializer_list<Bytes> parts) {
  Bytes all;
  for (const Bytes& p : parts) all.insert(all.end(), p.begin(), p.end());
  return all;
}

struct Printed {
  std::vector<Page> pages;
  JobReport report;
};

Printed print(const Bytes& job, Paper paper = Paper::a4, int max_pages = 100) {
  Printed out;
  EscpInterpreter printer(paper, [&](Page&& p) { out.pages.push_back(std::move(p)); }, max_pages);
  printer.feed(job);
  out.report = printer.end_job();
  return out;
}

std::vector<std::pair<int, int>> dots(const Page& page) {
  std::vector<std::pair<int, int>> all;
  page.for_each_dot([&](int x, int y) { all.emplace_back(x, y); });
  return all;
}

// The first column of the head and the first line on a sheet.
constexpr int kX0 = 180;  // 1/4 inch in 1/720 inch
constexpr int kY0 = 54;   // 1/4 inch in 1/216 inch

TEST(Escp, OneBandOfSingleDensity) {
  // Column 0: top pin; column 1: bottom pin; column 2: all eight.
  const Printed p = print(esc_k({0x80, 0x01, 0xFF}));
  ASSERT_EQ(p.pages.size(), 1u);
  std::vector<std::pair<int, int>> expected{{kX0, kY0}};
  for (int pin = 0; pin < 8; ++pin) expected.emplace_back(kX0 + 2 * 12, kY0 + pin * 3);
  expected.emplace_back(kX0 + 12, kY0 + 7 * 3);
  std::sort(expected.begin(), expected.end(), [](auto a, auto b) { return std::pair(a.second, a.first) < std::pair(b.second, b.first); });
  EXPECT_EQ(dots(p.pages[0]), expected);
  EXPECT_TRUE(p.pages[0].text().empty());
  EXPECT_TRUE(p.report.warnings().empty());
}

TEST(Escp, LineSpacing) {
  struct Case {
    Bytes setting;
    int spacing;  // 1/216 inch
  };
  const Case cases[] = {
      {{}, 36},                      // power-on: 1/6 inch
      {{0x1B, '3', 24}, 24},         // n/216: one band of 8 pins
      {{0x1B, '3', 0}, 0},
      {{0x1B, 'A', 12}, 36},         // n/72
      {{0x1B, '0'}, 27},             // 1/8
      {{0x1B, '1'}, 21},             // 7/72
      {{0x1B, '3', 10, 0x1B, '2'}, 36},
      {{0x1B, '+', 60}, 36},         // n/360
      {{0x1B, '3', 200, 0x1B, '@'}, 36},  // ESC @: power-on spacing again
  };
  for (const Case& c : cases) {
    // A dot, CR LF, a dot, LF, a dot.
    const Bytes job = join({c.setting, esc_k({0x80}), bytes("\r\n"), esc_k({0x80}), bytes("\n"), esc_k({0x80})});
    const Printed p = print(job);
    ASSERT_EQ(p.pages.size(), 1u);
    std::vector<std::pair<int, int>> expected{{kX0, kY0}, {kX0, kY0 + c.spacing}, {kX0, kY0 + 2 * c.spacing}};
    expected.erase(std::unique(expected.begin(), expected.end()), expected.end());
    EXPECT_EQ(dots(p.pages[0]), expected) << "spacing " << c.spacing;
  }
}

TEST(Escp, ImmediateFeedsKeepTheColumn) {
  // ESC J feeds n/216 without a carriage return; ESC j feeds back.
  const Printed p = print(join({esc_k({0x80}), {0x1B, 'J', 5}, esc_k({0x80}), {0x1B, 'j', 2}, esc_k({0x80})}));
  ASSERT_EQ(p.pages.size(), 1u);
  EXPECT_EQ(dots(p.pages[0]), (std::vector<std::pair<int, int>>{{kX0, kY0}, {kX0 + 24, kY0 + 3}, {kX0 + 12, kY0 + 5}}));
}

TEST(Escp, TextLine) {
  const Printed p = print(bytes("Hello, Zub\r\n  two\ntext"));
  ASSERT_EQ(p.pages.size(), 1u);
  const std::vector<TextRun>& runs = p.pages[0].text();
  ASSERT_EQ(runs.size(), 4u);
  // Runs break at blanks; cells of 1/10 inch; LF also returns the carriage.
  EXPECT_EQ(runs[0].text, "Hello,");
  EXPECT_EQ(runs[0].x, kX0);
  EXPECT_EQ(runs[0].y, kY0);
  EXPECT_EQ(runs[0].pitch, 72);
  EXPECT_EQ(runs[1].text, "Zub");
  EXPECT_EQ(runs[1].x, kX0 + 7 * 72);
  EXPECT_EQ(runs[2].text, "two");
  EXPECT_EQ(runs[2].x, kX0 + 2 * 72);
  EXPECT_EQ(runs[2].y, kY0 + 36);
  EXPECT_EQ(runs[3].text, "text");
  EXPECT_EQ(runs[3].x, kX0);
  EXPECT_EQ(runs[3].y, kY0 + 72);
  EXPECT_EQ(p.pages[0].dot_count(), 0u);
}

TEST(Escp, TextPitchesTabsAndWrapping) {
  struct Case {
    Bytes job;
    std::vector<std::pair<std::string, std::pair<int, int>>> runs;  // text, (x, y)
    int width;
  };
  const Case cases[] = {
      {join({{0x1B, 'M'}, bytes("ab")}), {{"ab", {kX0, kY0}}}, 60},                       // elite: 12 an inch
      {join({{0x0F}, bytes("ab")}), {{"ab", {kX0, kY0}}}, 42},                            // condensed
      {join({{0x1B, 'W', 1}, bytes("ab")}), {{"ab", {kX0, kY0}}}, 144},                   // double width
      {join({{0x0E}, bytes("a\r\nb")}), {{"a", {kX0, kY0}}}, 144},                        // SO lasts one line
      {bytes("a\tb"), {{"a", {kX0, kY0}}, {"b", {kX0 + 8 * 72, kY0}}}, 72},              // tabs every 8 columns
      {bytes("ab\bc"), {{"ab", {kX0, kY0}}, {"c", {kX0 + 72, kY0}}}, 72},                // backspace
      {join({{0x1B, 'D', 3, 0}, bytes("\ta")}), {{"a", {kX0 + 3 * 72, kY0}}}, 72},        // set tabs
      {join({{0x1B, 'l', 5}, bytes("a\r\nb")}), {{"a", {kX0 + 5 * 72, kY0}}, {"b", {kX0 + 5 * 72, kY0 + 36}}}, 72},
      {join({{0x1B, '$', 30, 0}, bytes("a")}), {{"a", {kX0 + 30 * 12, kY0}}}, 72},         // n/60 inch
  };
  for (const Case& c : cases) {
    const Printed p = print(c.job);
    ASSERT_EQ(p.pages.size(), 1u);
    const auto& runs = p.pages[0].text();
    ASSERT_GE(runs.size(), 1u);
    EXPECT_EQ(runs[0].width, c.width);
    for (std::size_t i = 0; i < c.runs.size() && i < runs.size(); ++i) {
      EXPECT_EQ(runs[i].text, c.runs[i].first);
      EXPECT_EQ(std::pair(runs[i].x, runs[i].y), c.runs[i].second) << runs[i].text;
    }
  }

  // An 81st character goes to the next line.
  const Printed wrapped = print(Bytes(81, 'x'));
  ASSERT_EQ(wrapped.pages.size(), 1u);
  const auto& runs = wrapped.pages[0].text();
  ASSERT_EQ(runs.size(), 2u);
  EXPECT_EQ(runs[0].text.size(), 80u);
  EXPECT_EQ(std::pair(runs[1].x, runs[1].y), std::pair(kX0, kY0 + 36));
  // The upper half of the codes prints italics.
  const Printed italic = print(Bytes{'a', 0xE1});
  ASSERT_EQ(italic.pages[0].text().size(), 2u);
  EXPECT_FALSE(italic.pages[0].text()[0].italic);
  EXPECT_TRUE(italic.pages[0].text()[1].italic);
  EXPECT_EQ(italic.pages[0].text()[1].text, "a");
}

TEST(Escp, EscapeSequencesSkippedWhole) {
  // Each stream prints exactly "AB" at the start of the first line: the
  // commands between are skipped with all their parameters and data.
  struct Case {
    const char* what;
    Bytes middle;
    std::uint64_t unknown;
  };
  const Case cases[] = {
      {"unknown code", {0x1B, 'z'}, 1},
      {"ESC DEL", {0x1B, 0x7F}, 1},
      {"international set", {0x1B, 'R', 'B'}, 0},
      {"emphasised on/off", {0x1B, 'E', 0x1B, 'F'}, 0},
      {"master select", {0x1B, '!', 0}, 0},
      {"underline", {0x1B, '-', '1', 0x1B, '-', '0'}, 0},
      {"page length in inches", {0x1B, 'C', 0, 'Z'}, 0},
      {"page length in lines", {0x1B, 'C', 'Z'}, 0},
      {"vertical tabs", {0x1B, 'B', 'A', 'B', 0}, 0},
      {"user characters", join({{0x1B, '&', 0, 'A', 'B'}, Bytes(24, 'Q')}), 0},
      {"extended command", {0x1B, '(', 'U', 3, 0, 'x', 'y', 'z'}, 0},
      {"24-pin image", join({{0x1B, '*', 32, 2, 0}, Bytes(6, 0xFF)}), 0},
      {"image of no columns", {0x1B, 'K', 0, 0}, 0},
      {"vertical tabs in a channel", {0x1B, 'b', 1, 'A', 0}, 0},
      {"cut sheet feeder", {0x1B, 0x19, 'R'}, 0},
      {"upper control codes", {0x80, 0x9B, 'E'}, 0},
  };
  for (const Case& c : cases) {
    const Printed p = print(join({bytes("A"), c.middle, bytes("B")}));
    ASSERT_EQ(p.pages.size(), 1u) << c.what;
    const auto& runs = p.pages[0].text();
    ASSERT_EQ(runs.size(), 1u) << c.what;
    EXPECT_EQ(runs[0].text, "AB") << c.what;
    EXPECT_EQ(std::pair(runs[0].x, runs[0].y), std::pair(kX0, kY0)) << c.what;
    EXPECT_EQ(p.pages[0].dot_count(), 0u) << c.what;
    EXPECT_EQ(p.report.unknown_escapes, c.unknown) << c.what;
    EXPECT_TRUE(p.report.cut_short.empty()) << c.what;
  }
}

TEST(Escp, OtherDensities) {
  struct Case {
    Bytes job;
    int step;  // 1/720 inch between columns
    int pins;  // dots in each column
  };
  const Case cases[] = {
      {{0x1B, 'L', 2, 0, 0xC0, 0xC0}, 6, 2},
      {{0x1B, 'Y', 2, 0, 0xC0, 0xC0}, 6, 2},
      {{0x1B, 'Z', 2, 0, 0xC0, 0xC0}, 3, 2},
      {{0x1B, '*', 5, 2, 0, 0xC0, 0xC0}, 10, 2},
      {{0x1B, '*', 4, 2, 0, 0xC0, 0xC0}, 9, 2},
      {{0x1B, '?', 'K', 3, 0x1B, 'K', 2, 0, 0xC0, 0xC0}, 3, 2},  // ESC K reassigned to 240
      {{0x1B, '^', 0, 2, 0, 0xFF, 0x80, 0xFF, 0x80}, 12, 9},     // the ninth pin
  };
  for (const Case& c : cases) {
    const Printed p = print(c.job);
    ASSERT_EQ(p.pages.size(), 1u);
    const auto all = dots(p.pages[0]);
    ASSERT_EQ(all.size(), static_cast<std::size_t>(2 * c.pins));
    EXPECT_EQ(all[0], std::pair(kX0, kY0));
    EXPECT_EQ(all[1], std::pair(kX0 + c.step, kY0));
    EXPECT_EQ(all.back(), std::pair(kX0 + c.step, kY0 + (c.pins - 1) * 3));
  }
}

TEST(Escp, ImageBeyondTheRightMarginIsDropped) {
  // 8 inches at 60 dots an inch are 480 columns; the rest is not printed,
  // and what follows the data is text again.
  const Printed p = print(join({esc_k(Bytes(500, 0x80)), bytes("\r\nA")}));
  ASSERT_EQ(p.pages.size(), 1u);
  EXPECT_EQ(p.pages[0].dot_count(), 480u);
  EXPECT_TRUE(p.pages[0].has_dot(kX0 + 479 * 12, kY0));
  ASSERT_EQ(p.pages[0].text().size(), 1u);
  EXPECT_EQ(p.pages[0].text()[0].text, "A");
}

TEST(Escp, TruncatedBitImage) {
  // ESC K announces 10 columns; 3 come.
  std::vector<Page> pages;
  EscpInterpreter collecting(Paper::a4, [&](Page&& p) { pages.push_back(std::move(p)); });
  collecting.feed(Bytes{0x1B, 'K', 10, 0, 0x80, 0x80, 0x80});
  const JobReport report = collecting.end_job();
  ASSERT_EQ(pages.size(), 1u);
  EXPECT_EQ(pages[0].dot_count(), 3u);
  ASSERT_EQ(report.warnings().size(), 1u);
  EXPECT_EQ(report.warnings()[0], "the job ended in the middle of a bit image: 7 bytes never came");
  // The next job starts afresh: its bytes are text, not the missing data.
  collecting.feed(bytes("AB"));
  collecting.end_job();
  ASSERT_EQ(pages.size(), 2u);
  EXPECT_EQ(pages[1].dot_count(), 0u);
  ASSERT_EQ(pages[1].text().size(), 1u);
  EXPECT_EQ(pages[1].text()[0].text, "AB");

  // Cut inside the parameters.
  const Printed header = print(Bytes{'A', 0x1B, 'K', 10});
  ASSERT_EQ(header.report.warnings().size(), 1u);
  EXPECT_EQ(header.report.warnings()[0], "the job ended in the middle of ESC K: 1 byte never came");
}

TEST(Escp, FormFeedAndPageOverflow) {
  // FF ejects the sheet: the next text is at the top of form of a new one.
  const Printed ff = print(bytes("one\fTwo"));
  ASSERT_EQ(ff.pages.size(), 2u);
  EXPECT_EQ(std::pair(ff.pages[1].text()[0].x, ff.pages[1].text()[0].y), std::pair(kX0, kY0));
  EXPECT_EQ(ff.pages[1].text()[0].text, "Two");

  // Blank sheets are not handed out: a leading FF, two FFs in a row.
  EXPECT_EQ(print(bytes("\f\fA\f\f\fB\f")).pages.size(), 2u);

  // Lines go on over the perforation: A4 is 2526/216 inch long here; line
  // 70 at 1/6 inch is at 54 + 69 * 36 = 2538, 12 past the top of sheet 2.
  std::string lines;
  for (int i = 0; i < 70; ++i) lines += "x\r\n";
  lines.back() = ' ';  // no feed after the last line
  const Printed overflow = print(bytes(lines));
  ASSERT_EQ(overflow.pages.size(), 2u);
  EXPECT_EQ(overflow.pages[0].character_count(), 69u);
  ASSERT_EQ(overflow.pages[1].text().size(), 1u);
  EXPECT_EQ(overflow.pages[1].text()[0].y, 54 + 69 * 36 - overflow.pages[0].height());

  // A band across the perforation leaves its upper pins on one sheet and its
  // lower pins on the next.
  const Bytes to_bottom{0x1B, 'J', 255, 0x1B, 'J', 255, 0x1B, 'J', 255, 0x1B, 'J', 255, 0x1B, 'J', 255,
                        0x1B, 'J', 255, 0x1B, 'J', 255, 0x1B, 'J', 255, 0x1B, 'J', 255, 0x1B, 'J', 17};
  // 9 * 255 + 17 = 2312 feeds the head to 2366; the pins reach 2366 + 21.
  const Printed straddle = print(join({to_bottom, {0x1B, 'J', 155}, esc_k({0xFF})}));
  ASSERT_EQ(straddle.pages.size(), 2u);
  const int head = 54 + 2312 + 155;  // 2521 on sheet 1 of 2526
  EXPECT_EQ(dots(straddle.pages[0]), (std::vector<std::pair<int, int>>{{kX0, head}, {kX0, head + 3}}));
  EXPECT_EQ(straddle.pages[1].dot_count(), 6u);
  EXPECT_TRUE(straddle.pages[1].has_dot(kX0, head + 6 - straddle.pages[0].height()));

  // Letter sheets are 11 inches.
  std::string letter_lines;
  for (int i = 0; i < 66; ++i) letter_lines += "x\n";
  EXPECT_EQ(print(bytes(letter_lines), Paper::letter).pages.size(), 2u);
  EXPECT_EQ(print(bytes(letter_lines), Paper::a4).pages.size(), 1u);
}

TEST(Escp, PageLimit) {
  std::string job;
  for (int i = 0; i < 5; ++i) job += "page\f";
  const Printed p = print(bytes(job), Paper::a4, 2);
  EXPECT_EQ(p.pages.size(), 2u);
  EXPECT_EQ(p.report.pages, 2);
  EXPECT_EQ(p.report.pages_left_out, 3);
  ASSERT_EQ(p.report.warnings().size(), 1u);
  EXPECT_EQ(p.report.warnings()[0], "the job has 5 pages; only the first 2 were rendered");
}

TEST(Escp, TextOnAPageIsBounded) {
  // Overprinting one line for ever: the page keeps its limit of characters.
  Bytes job{0x1B, '3', 0};
  for (int i = 0; i < 1000; ++i) {
    job.insert(job.end(), 80, 'x');
    job.push_back('\n');
  }
  const Printed p = print(job);
  ASSERT_EQ(p.pages.size(), 1u);
  EXPECT_EQ(p.pages[0].character_count(), Page::kMaxCharacters);
  EXPECT_EQ(p.report.characters_left_out, 80000 - Page::kMaxCharacters);
}

TEST(Escp, RandomAndTruncatedStreams) {
  // Whatever comes, every byte is taken, the job ends, and no mark lies
  // off the sheet.
  std::mt19937 random(11);
  for (int round = 0; round < 20; ++round) {
    Bytes job(200000);
    for (auto& b : job) b = static_cast<std::uint8_t>(random());
    // Escapes and bit images more often than chance gives them.
    for (std::size_t i = 0; i + 4 < job.size(); i += 97) job[i] = 0x1B;
    std::size_t marks = 0;
    EscpInterpreter printer(round % 2 ? Paper::letter : Paper::a4, [&](Page&& p) {
      EXPECT_FALSE(p.blank());
      p.for_each_dot([&](int x, int y) {
        EXPECT_TRUE(x >= 0 && x < p.width() && y >= 0 && y < p.height());
        ++marks;
      });
      for (const TextRun& r : p.text())
        for (char c : r.text) EXPECT_TRUE(c > 0x20 && c < 0x7F);
    });
    const std::size_t cut = random() % job.size();
    printer.feed(std::span(job).first(cut));
    const JobReport report = printer.end_job();
    EXPECT_EQ(report.bytes, cut);
  }

  // A short job cut after every one of its bytes.
  const Bytes job = join({{0x1B, '3', 24}, esc_k({1, 2, 3}), bytes("\r\nAb"), {0x1B, '(', 'x', 2, 0, 9, 9}, bytes("c")});
  for (std::size_t cut = 0; cut <= job.size(); ++cut) {
    const Printed p = print(Bytes(job.begin(), job.begin() + static_cast<std::ptrdiff_t>(cut)));
    EXPECT_LE(p.pages.size(), 1u);
    EXPECT_EQ(p.report.bytes, cut);
  }
}

}  // namespace
}  // namespace zub::printer
