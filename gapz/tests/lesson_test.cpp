// Whole runs of the program, as a child plays them: start, title screen and
// questions, problem cycles of each lesson kind, the banner, and the results
// in in.dat.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <optional>
#include <vector>

#include "harness.h"

namespace zub::gapz {
namespace {

using testing::plan;
using testing::LessonRun;

struct Lesson {
  const char* name;
  const char* keys;
  const char* in_dat;
  const char* first_message;
  const char* lesson;
};

void PrintTo(const Lesson& l, std::ostream* os) { *os << l.name; }

class Kinds : public ::testing::TestWithParam<Lesson> {};

TEST_P(Kinds, PlayedToTheEndWritesTheResults) {
  const Lesson& l = GetParam();
  LessonRun run(plan(l.keys), std::string(activity::testing::kAnnLee), 9 * 3600, true);
  EXPECT_EQ(run.run_program(), 0) << run.errors.str();
  EXPECT_EQ(run.child->steps_left(), 0u);
  // The two results, and the third line the launcher records: the lesson,
  // the seconds it took on the virtual clock, finished.
  const activity::testing::InDat in = activity::testing::read_in_dat(run.dir.read("in.dat"));
  EXPECT_EQ(in.results, l.in_dat);
  EXPECT_EQ(in.lesson, l.lesson);
  EXPECT_TRUE(activity::testing::played_to_the_end(in));
  ASSERT_FALSE(run.child->messages.empty());
  std::string first;
  for (const auto& m : run.child->messages) {
    if (!m.text.empty()) {
      first = m.text;
      break;
    }
  }
  EXPECT_EQ(first, l.first_message);
  // Every Space and Esc was typed at the banner.
  for (std::size_t i = 0; i < run.child->typed.size(); ++i) {
    const std::string& k = run.child->typed[i];
    if (k == " " || k == "\x1b") {
      EXPECT_TRUE(testing::banner_shown(run.child->key_screens[i])) << i;
    }
  }
  // The program cleared the screen before it ended: the picture taken at its
  // exit, before the machine goes back to text mode, is all black.
  const std::vector<std::uint8_t> last = run.exit_picture();
  ASSERT_FALSE(last.empty());
  EXPECT_TRUE(std::all_of(last.begin(), last.end(), [](auto b) { return b == 0; }));
}

const Lesson kLessons[] = {
    // score = right answers; second result = columns answered.
    {"TwoDigitsPlain", "2n" "RW " "WR " "RR\x1b", " 4 \r\n 6 \r\n", "Subtract the 1's.", "2 digits, no borrowing"},
    {"ThreeDigitsPlain", "3N" "RWR " "WWW\x1b", " 2 \r\n 6 \r\n", "Subtract the 1's.", "3 digits, no borrowing"},
    {"TwoDigitsBorrowing", "2y" "RR " "WW " "WR\x1b", " 3 \r\n 6 \r\n", "Borrow 10.", "2 digits, borrowing"},
    {"ThreeDigitsBorrowing", "3Y" "RRR " "WRW\x1b", " 4 \r\n 6 \r\n", "Borrow 10.", "3 digits, borrowing"},
    {"QuitAtTheFirstBannerWithoutARightAnswer", "2n" "WW\x1b", " 0 \r\n 2 \r\n", "Subtract the 1's.",
     "2 digits, no borrowing"},
};

INSTANTIATE_TEST_SUITE_P(AllKinds, Kinds, ::testing::ValuesIn(kLessons),
                         [](const ::testing::TestParamInfo<Lesson>& p) {
                           return std::string(p.param.name);
                         });

TEST(Lesson, TitleScreenAndQuestions) {
  LessonRun run(plan("2n" "RR\x1b"));
  ASSERT_EQ(run.run_program(), 0);
  const auto& at_digits = run.child->key_screens.at(0);
  EXPECT_EQ(testing::read_text_row(at_digits, 3).substr(4, 5), "Gapzo");
  EXPECT_EQ(testing::read_text_row(at_digits, 8), " OK, Ann, let's get started!");
  EXPECT_EQ(testing::read_text_row(at_digits, 15), " Shall I give you 2 or 3 digit");
  EXPECT_EQ(testing::read_text_row(at_digits, 16), " numbers?");
  EXPECT_TRUE(testing::matches_golden(at_digits, "title"));
  const auto& at_borrowing = run.child->key_screens.at(1);
  EXPECT_EQ(testing::read_text_row(at_borrowing, 16), " numbers?");  // no echo
  EXPECT_EQ(testing::read_text_row(at_borrowing, 18), " Do you want problems with");
  EXPECT_EQ(testing::read_text_row(at_borrowing, 19), " carrying? (Y/N)");
  // The lesson screen at the first answer: title, score box, the problem.
  const auto& first_answer = run.child->key_screens.at(2);
  EXPECT_EQ(testing::read_text_row(first_answer, 8).find("OK"), std::string::npos);
  EXPECT_TRUE(testing::matches_golden(first_answer, "lesson_first_answer"));
  EXPECT_TRUE(testing::matches_golden(run.child->key_screens.at(4), "lesson_banner"));
}

TEST(Lesson, KeysThatAQuestionDoesNotTakeAreIgnored) {
  LessonRun run(plan("1a\x1b" "2" "x\x1b" "5" "n" "a \x1b" "R" "R" "a5\r" " " "RR\x1b"));
  EXPECT_EQ(run.run_program(), 0);
  EXPECT_EQ(run.child->steps_left(), 0u);
  EXPECT_EQ(activity::testing::read_in_dat(run.dir.read("in.dat")).results, " 4 \r\n 4 \r\n");
}

TEST(Lesson, KeysTypedBeforeTheBannerDoNotChoose) {
  // An Esc typed a third of a second after the last answer, while its
  // praise stands, does not end the lesson, and a Space does not go on:
  // only the key pressed at the banner chooses.
  LessonRun quit(plan("2n" "RR" ">\x1b" " " "RR" "> " "\x1b"));
  EXPECT_EQ(quit.run_program(), 0) << quit.errors.str();
  EXPECT_EQ(quit.child->steps_left(), 0u);
  EXPECT_EQ(activity::testing::read_in_dat(quit.dir.read("in.dat")).results, " 4 \r\n 4 \r\n");
  const auto& typed = quit.child->typed;
  ASSERT_EQ(typed.size(), 10u);
  for (std::size_t i : {4u, 8u}) {
    EXPECT_FALSE(testing::banner_shown(quit.child->key_screens[i])) << "typed ahead: " << i;
  }
  for (std::size_t i : {5u, 9u}) {
    EXPECT_TRUE(testing::banner_shown(quit.child->key_screens[i])) << "typed at the banner: " << i;
  }
}

TEST(Lesson, NextProblemIsDrawnBeforeThePrompt) {
  LessonRun run(plan("2n" "RR " "RR " "RR\x1b"));
  ASSERT_EQ(run.run_program(), 0);
  const auto& numbers = run.child->key_numbers;
  ASSERT_EQ(numbers.size(), 11u);
  // Keys: 2 n | R R Space | R R Space | R R Esc.
  EXPECT_EQ(numbers[2], numbers[3]);
  EXPECT_NE(numbers[4], numbers[3]);  // at the banner the next one is in place
  EXPECT_EQ(numbers[5], numbers[4]);  // and it is the one worked next
  EXPECT_NE(numbers[7], numbers[6]);
  EXPECT_EQ(numbers[8], numbers[7]);
  // The problem drawn at the last banner is never shown.
  EXPECT_NE(numbers[10], numbers[9]);
}

TEST(Lesson, BannerPlaysItsChime) {
  LessonRun run(plan("2n" "RR" "." "\x1b"));
  ASSERT_EQ(run.run_program(), 0);
  std::vector<platform::SpeakerEvent> notes;
  for (const auto& e : run.child->speaker_events) {
    if (e.sounding) notes.push_back(e);
  }
  ASSERT_EQ(notes.size(), 3u);
  const double expected[] = {233.08, 311.13, 415.30};
  for (std::size_t i = 0; i < 3; ++i) EXPECT_NEAR(notes[i].frequency_hz, expected[i], 0.5);
  // 1/15 s a note.
  EXPECT_NEAR(static_cast<double>(notes[1].time_ns - notes[0].time_ns) / 1e9, 1.0 / 15, 0.002);
}

// ---- Worked examples in whole lessons ---------------------------------------------------
//
// The first problem follows from the random seed, which START_ACTIVITY takes
// from the clock: these start times give the worked examples.

struct Seeded {
  const char* name;
  const char* keys;
  std::uint32_t start_seconds;
  int minuend, subtrahend;
  std::vector<std::pair<std::string, int>> messages;  // text and first column
  const char* in_dat;
};

void PrintTo(const Seeded& s, std::ostream* os) { *os << s.name; }

class WorkedInALesson : public ::testing::TestWithParam<Seeded> {};

TEST_P(WorkedInALesson, ExplainsEachWrongColumn) {
  const Seeded& e = GetParam();
  LessonRun run(plan(e.keys), "Ann\r\nLee\r\n1\r\n", e.start_seconds);
  EXPECT_EQ(run.run_program(), 0) << run.errors.str();
  ASSERT_GE(run.child->key_numbers.size(), 3u);
  ASSERT_EQ(run.child->key_numbers[2][3], e.minuend) << "the start time no longer gives the example";
  ASSERT_EQ(run.child->key_numbers[2][2], e.subtrahend);
  std::vector<std::pair<std::string, int>> shown;
  for (const auto& m : run.child->messages) {
    if (!m.text.empty()) shown.emplace_back(m.text, m.column);
  }
  EXPECT_EQ(shown, e.messages);
  EXPECT_EQ(activity::testing::read_in_dat(run.dir.read("in.dat")).results, e.in_dat);
}

const Seeded kSeeded[] = {
    {"Plain57minus23", "2n" "WW\x1b", 29909, 57, 23,
     {{"Subtract the 1's.", 12}, {"7 - 3 = 4", 15}, {"Subtract the 10's.", 11}, {"50 - 20 = 30", 14}},
     " 0 \r\n 2 \r\n"},
    {"Borrow52minus17", "2y" "WW\x1b", 29047, 52, 17,
     {{"Borrow 10.", 15}, {"Now subtract!", 14}, {"12 - 7 = 5", 15}, {"Subtract the 10's.", 11},
      {"40 - 10 = 30", 15}},
     " 0 \r\n 2 \r\n"},
};

INSTANTIATE_TEST_SUITE_P(Examples, WorkedInALesson, ::testing::ValuesIn(kSeeded),
                         [](const ::testing::TestParamInfo<Seeded>& p) {
                           return std::string(p.param.name);
                         });

// ---- out.dat ----------------------------------------------------------------------------

TEST(Start, NameIsTheFirstItemOfOutDat) {
  struct Case {
    const char* out_dat;
    const char* greeting;
  };
  const Case cases[] = {
      {"Ann,Marie\r\nLee\r\n1\r\n", " OK, Ann, let's get started!"},
      {"   Bo\r\nLee\r\n1\r\n", " OK, Bo, let's get started!"},
      {"Kim\r\nLee\r\n", " OK, Kim, let's get started!"},
      {"Kim\r\nLee", " OK, Kim, let's get started!"},
  };
  for (const Case& c : cases) {
    LessonRun run(plan("2n" "RR\x1b"), c.out_dat);
    EXPECT_EQ(run.run_program(), 0) << c.out_dat << run.errors.str();
    EXPECT_EQ(testing::read_text_row(run.child->key_screens.at(0), 8), c.greeting);
  }
}

TEST(Start, MissingOrShortOutDatEndsWithAMessageAndNoResults) {
  struct Case {
    std::optional<std::string> out_dat;
    int status;
  };
  const Case cases[] = {{std::nullopt, 53}, {"Ann\r\n", 62}, {"", 62}};
  for (const Case& c : cases) {
    LessonRun run(plan("2n" "RR\x1b"), c.out_dat);
    run.dir.write("in.dat", " 9 \r\n 9 \r\n");
    EXPECT_EQ(run.run_program(), c.status);
    EXPECT_NE(run.errors.str().find("OUT.DAT"), std::string::npos) << run.errors.str();
    EXPECT_EQ(run.dir.read("in.dat"), " 9 \r\n 9 \r\n");
    EXPECT_TRUE(run.child->typed.empty());
  }
}

TEST(Start, TwoRunsCountOnlyTheirOwnAnswers) {
  LessonRun first(plan("2n" "RR\x1b"));
  ASSERT_EQ(first.run_program(), 0);
  LessonRun second(plan("3n" "WWW\x1b"));
  ASSERT_EQ(second.run_program(), 0);
  EXPECT_EQ(activity::testing::read_in_dat(first.dir.read("in.dat")).results, " 2 \r\n 2 \r\n");
  EXPECT_EQ(activity::testing::read_in_dat(second.dir.read("in.dat")).results, " 0 \r\n 3 \r\n");
}

}  // namespace
}  // namespace zub::gapz
