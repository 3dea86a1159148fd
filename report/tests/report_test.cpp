// Choosing a child's sessions, the chart's points, the table's rows, and
// the report as a page.
#include <gtest/gtest.h>

#include <cstdio>

#include "zub/printer/testing/golden_page.h"
#include "zub/report/names.h"
#include "zub/report/report_model.h"
#include "zub/report/report_page.h"

namespace zub::report {
namespace {

// Session i: on day 1 + i / per_day of a long month-less calendar, one
// activity after the other.
std::vector<Record> sessions(int count, int per_day, const std::vector<std::string>& activities = {"Gapzo"}) {
  std::vector<Record> out;
  for (int i = 0; i < count; ++i) {
    const int day = i / per_day;  // days since 2026-01-01
    char when[64];
    // Days run on through the months of a 30-day calendar: enough for the
    // groupings, which only compare texts of real dates made here.
    const int month = 1 + day / 28;
    const int year = 2026 + (month - 1) / 12;
    std::snprintf(when, sizeof when, "%04d-%02d-%02dT%02d:00:00", year, 1 + (month - 1) % 12, 1 + day % 28,
                  8 + i % per_day);
    out.push_back(Record{when, "Ann", "Lee", activities[static_cast<std::size_t>(i) % activities.size()], i % 7,
                         10});
  }
  return out;
}

TEST(Report, ChildrenAndTheirSessions) {
  std::vector<Record> records{
      {"2026-12-17T15:00:00", "Ann", "Lee", "Gapzo", 1, 2},
      {"2026-12-16T15:00:00", "Zoë", "Ångström", "Gapzo", 3, 4},
      {"2026-12-15T15:00:00", "Ann", "Lee", "Blokkit", 5, 6},
      {"2026-12-18T15:00:00", "ANN", "LEE", "Gapzo", 7, 8},
  };
  EXPECT_EQ(children(records), (std::vector<std::string>{"Ann Lee", "Zoë Ångström"}));
  EXPECT_TRUE(same_child("  ann   lee ", records[0]));
  EXPECT_TRUE(same_child("Zoë Ångström", records[1]));
  EXPECT_FALSE(same_child("Ann", records[0]));
  const std::vector<Record> ann = sessions_of(records, "Ann Lee");
  ASSERT_EQ(ann.size(), 3u);
  EXPECT_EQ(ann[0].digits_right, 5) << "oldest first";
  EXPECT_EQ(ann[2].digits_right, 7);
  EXPECT_EQ(sessions_of(records, std::nullopt).size(), 4u);

  // Whose report: its name, its sessions and whether it goes by child.
  struct Case {
    std::vector<Record> records;
    std::optional<std::string_view> child;
    std::string who;
    std::size_t sessions;
    bool by_child;
  };
  const std::vector<Record> ann_only{records[0], records[2]};
  const Case cases[] = {
      {records, "ann  LEE", "Ann Lee", 3, false},
      {records, "Zoe Angstrom", "Zoë Ångström", 1, false},
      {records, "Bo", "Bo", 0, false},
      {records, std::nullopt, "All children (2)", 4, true},
      {ann_only, std::nullopt, "Ann Lee", 2, false},
  };
  for (const Case& c : cases) {
    const Selection s = select_sessions(c.records, c.child);
    EXPECT_EQ(s.who, c.who) << c.who;
    EXPECT_EQ(s.sessions.size(), c.sessions) << c.who;
    EXPECT_EQ(s.by_child, c.by_child) << c.who;
  }
}

TEST(Report, ChartGroupsPastAScreenful) {
  struct Case {
    int count, per_day;
    Grouping grouping;
    std::size_t slots;
  };
  const Case cases[] = {
      {3, 3, Grouping::session, 3},
      {40, 2, Grouping::session, 40},
      {41, 2, Grouping::day, 21},     // 41 sessions on 21 days
      {300, 3, Grouping::week, 16},   // 100 days of 28-day months, Monday to Sunday
      {2000, 2, Grouping::month, 36}, // 1000 days
      {5000, 1, Grouping::year, 15},  // 5000 days of 336-day years
      {15000, 1, Grouping::year, 45}, // more years than points: a point a year all the same
  };
  for (const Case& c : cases) {
    const Chart chart = make_chart(sessions(c.count, c.per_day, {"Gapzo", "Tottle"}));
    EXPECT_EQ(chart.grouping, c.grouping) << c.count;
    EXPECT_EQ(chart.slots.size(), c.slots) << c.count;
    ASSERT_EQ(chart.series.size(), 2u);
    EXPECT_EQ(chart.series[0].label, "Gapzo");
    EXPECT_EQ(chart.series[1].label, "Tottle");
    // Every session is in one point.
    long typed = 0;
    for (const ChartSeries& s : chart.series)
      for (const ChartPoint& p : s.points) {
        EXPECT_LT(p.slot, chart.slots.size());
        typed += p.typed;
      }
    EXPECT_EQ(typed, 10L * c.count);
  }
  // A day's sessions of one activity add up; sessions without typed digits
  // make no point.
  const std::vector<Record> day{
      {"2026-12-17T09:00:00", "Ann", "Lee", "Gapzo", 3, 4},
      {"2026-12-17T10:00:00", "Ann", "Lee", "Gapzo", 5, 6},
      {"2026-12-18T10:00:00", "Ann", "Lee", "Gapzo", 0, 0},
  };
  const Chart by_day = make_chart(day, 2);
  EXPECT_EQ(by_day.grouping, Grouping::day);
  EXPECT_EQ(by_day.slots, (std::vector<std::string>{"2026-12-17", "2026-12-18"}));
  ASSERT_EQ(by_day.series.size(), 1u);
  ASSERT_EQ(by_day.series[0].points.size(), 1u);
  EXPECT_EQ(by_day.series[0].points[0].right, 8);
  EXPECT_EQ(by_day.series[0].points[0].typed, 10);
}

TEST(Report, TableRowsThatFit) {
  const std::vector<Record> few = sessions(5, 2);
  const Table listed = make_table(few, 5);
  EXPECT_FALSE(listed.by_day);
  ASSERT_EQ(listed.rows.size(), 5u);
  EXPECT_EQ(listed.rows[0].when, "2026-01-01 08:00");
  EXPECT_EQ(listed.earlier_rows_left_out, 0u);

  // Six sessions on three days, two activities: a row a day and activity.
  const Table daily = make_table(sessions(6, 2, {"Gapzo", "Tottle"}), 5);
  EXPECT_TRUE(daily.by_day);
  EXPECT_EQ(daily.rows.size(), 5u);
  EXPECT_EQ(daily.earlier_rows_left_out, 1u) << "the oldest row goes";
  EXPECT_EQ(daily.rows[0].when, "2026-01-01");
  EXPECT_EQ(daily.rows[0].activity, "Tottle");
  EXPECT_EQ(daily.rows.back().when, "2026-01-03");

  const Table summed = make_table(sessions(6, 3), 5);
  ASSERT_EQ(summed.rows.size(), 2u);
  EXPECT_EQ(summed.rows[0].sessions, 3);
  EXPECT_EQ(summed.rows[0].typed, 30);
  EXPECT_EQ(summed.rows[0].right, 0 + 1 + 2);
}

TEST(Report, OnePageOnTheChosenPaper) {
  Report report;
  report.who = "Zoë Ångström";
  report.sessions = sessions(300, 3, {"Gapzo", "Blokkit"});
  report.made_on = "2026-12-18";
  report.source = "records.csv";
  for (const printer::Paper paper : {printer::Paper::a4, printer::Paper::letter}) {
    report.paper = paper;
    const std::vector<std::uint8_t> pdf = report_pdf(report);
    const std::string text(pdf.begin(), pdf.end());
    EXPECT_EQ(text.substr(0, 5), "%PDF-");
    std::size_t pages = 0;
    for (std::size_t at = text.find("/Type /Page"); at != std::string::npos; at = text.find("/Type /Page", at + 1))
      pages += text.compare(at, 12, "/Type /Pages") != 0;
    EXPECT_EQ(pages, 1u);
    const auto picture = printer::testing::decode_png(report_png(report, 72));
    ASSERT_TRUE(picture.has_value());
    EXPECT_EQ(picture->width, paper == printer::Paper::a4 ? 595 : 612);
    EXPECT_EQ(picture->height, paper == printer::Paper::a4 ? 842 : 792);
  }
}

TEST(Report, NamesFoldedForMatching) {
  const std::pair<std::string, std::string> cases[] = {
      {"Zoë Müller", "zoe muller"},
      {"  ANN\tLEE  ", "ann lee"},
      {"Ann\u00A0 Lee", "ann lee"},  // a no-break space is a blank too
      {"ÀÁÂÃÄÅ àáâãäå", "aaaaaa aaaaaa"},
      {"Çelik Ñúñez", "celik nunez"},
      {"Łukasz Żółć", "lukasz zolc"},
      {"Dvořák Šťastný", "dvorak stastny"},
      {"Straße", "strasse"},
      {"Æsa Œuvre", "aesa oeuvre"},
      {"Đorđe Þór Ðan", "dorde thor dan"},
      {"Ĳssel Ħal", "ijssel hal"},
      {"Ÿves ÿ", "yves y"},
      {"2×3÷4", "2×3÷4"},  // signs, no letters: kept
      {"李 Σοφία", "李 Σοφία"},  // beyond Latin: kept as typed
      {"Zo\xFF" "e", "zo\xFF" "e"},  // not UTF-8: the byte kept
  };
  for (const auto& [name, folded] : cases) EXPECT_EQ(folded_name(name), folded) << name;
}

TEST(Report, ChartHasALineForEachChildOfAll) {
  const std::vector<Record> records{
      {"2026-12-15T15:00:00", "Ann", "Lee", "Gapzo", 1, 2},
      {"2026-12-15T16:00:00", "Zoë", "Ångström", "Gapzo", 3, 4},
      {"2026-12-16T15:00:00", "ann", "lee", "Blokkit", 5, 6},
      {"2026-12-16T16:00:00", "ZOE", "ANGSTROM", "Blokkit", 7, 8},
      {"2026-12-17T15:00:00", "Bo", "Li", "Gapzo", 0, 0},  // no digits typed: no point
  };
  const Chart by_child = make_chart(records, kChartPoints, SeriesBy::child);
  ASSERT_EQ(by_child.series.size(), 3u);
  EXPECT_EQ(by_child.series[0].label, "Ann Lee") << "the name as first written";
  EXPECT_EQ(by_child.series[1].label, "Zoë Ångström");
  EXPECT_EQ(by_child.series[2].label, "Bo Li");
  ASSERT_EQ(by_child.series[0].points.size(), 2u) << "both activities of the child";
  EXPECT_EQ(by_child.series[0].points[1].right, 5);
  EXPECT_EQ(by_child.series[1].points[1].typed, 8);
  EXPECT_TRUE(by_child.series[2].points.empty());

  const Chart by_activity = make_chart(records);
  ASSERT_EQ(by_activity.series.size(), 2u);
  EXPECT_EQ(by_activity.series[0].label, "Gapzo");
  EXPECT_EQ(by_activity.series[1].label, "Blokkit");
}

TEST(Report, TableSaysLessonTimeAndUnfinished) {
  std::vector<Record> records{
      {"2026-12-15T15:00:00", "Ann", "Lee", "Gapzo", 1, 2, "3 digits, borrowing", 245, true},
      {"2026-12-15T15:10:00", "ANN", "LÉE", "Gapzo", 3, 4, "3 digits, borrowing", 45, false},
      {"2026-12-15T16:00:00", "Bo", "Li", "Blokkit", 5, 6},  // an old line: no lesson, no time
      {"2026-12-16T09:00:00", "Bo", "Li", "Blokkit", 5, 6, "Level 6: make 10", 30, false},
  };
  const Table sessions = make_table(records, 4);
  ASSERT_FALSE(sessions.by_day);
  ASSERT_EQ(sessions.rows.size(), 4u);
  EXPECT_EQ(sessions.rows[0].lesson, "3 digits, borrowing");
  EXPECT_EQ(sessions.rows[0].seconds, 245);
  EXPECT_EQ(sessions.rows[0].unfinished, 0);
  EXPECT_EQ(sessions.rows[1].unfinished, 1);
  EXPECT_EQ(sessions.rows[2].lesson, "");
  EXPECT_EQ(sessions.rows[2].seconds, std::nullopt);

  // A row a day, child (whatever the case and accents) and activity: the
  // time added up when each session's is known, the unfinished counted.
  const Table days = make_table(records, 3);
  ASSERT_TRUE(days.by_day);
  ASSERT_EQ(days.rows.size(), 3u);
  EXPECT_EQ(days.rows[0].when, "2026-12-15");
  EXPECT_EQ(days.rows[0].child, "Ann Lee");
  EXPECT_EQ(days.rows[0].sessions, 2);
  EXPECT_EQ(days.rows[0].seconds, 290);
  EXPECT_EQ(days.rows[0].unfinished, 1);
  EXPECT_EQ(days.rows[1].seconds, std::nullopt);
  EXPECT_EQ(days.rows[2].seconds, 30);
  EXPECT_EQ(days.rows[2].unfinished, 1);

  const std::pair<long, std::string> times[] = {
      {0, "0 s"},        {45, "45 s"},         {59, "59 s"},   {60, "1 min"},  {89, "1 min"},
      {90, "2 min"},     {245, "4 min"},       {3569, "59 min"}, {3570, "1 h"}, {3900, "1 h 5 min"},
      {7200, "2 h"},
  };
  for (const auto& [seconds, words] : times) EXPECT_EQ(duration_words(seconds), words) << seconds;
}

}  // namespace
}  // namespace zub::report
