/*
 * Checks how missed facts are kept and how a child's progress goes to text and back. The
 * MissedFacts tests call fact_missed and fact_right_first_time on one ActivityProgress and look at
 * its list and its total. The Store tests put such progress under a first name, a last name and an
 * activity title, write it with text() and read it with Store::parse, which returns a store
 * together with its warnings. Each test builds its own objects, so their order does not matter.
 */
#include "zub/progress/progress.h"

#include <gtest/gtest.h>

#include <string>

namespace zub::progress {
namespace {

TEST(MissedFacts, AFactComesBackUntilRightAtTheFirstTryTwice) {
  ActivityProgress p;
  p.fact_missed("7+_=10");
  p.fact_missed("8+5=_");
  EXPECT_EQ(p.facts_due(5), (std::vector<std::string>{"7+_=10", "8+5=_"}));
  EXPECT_EQ(p.facts_due(1), (std::vector<std::string>{"7+_=10"}));

  p.fact_right_first_time("7+_=10");
  EXPECT_EQ(p.facts_due(5).size(), 2u) << "one right answer is not enough";
  // Missed again: its count starts again, and it goes to the end.
  p.fact_missed("7+_=10");
  EXPECT_EQ(p.facts_due(5), (std::vector<std::string>{"8+5=_", "7+_=10"}));
  p.fact_right_first_time("7+_=10");
  EXPECT_EQ(p.facts_due(5).size(), 2u);
  p.fact_right_first_time("7+_=10");
  EXPECT_EQ(p.facts_due(5), (std::vector<std::string>{"8+5=_"}));
  // Three right answers so far: a new miss sets back the fact's own count, but not this total.
  EXPECT_EQ(p.first_try_rights, 3);
  // A fact never missed counts only as a right answer.
  p.fact_right_first_time("3+_=5");
  EXPECT_EQ(p.facts_due(5), (std::vector<std::string>{"8+5=_"}));
  EXPECT_EQ(p.first_try_rights, 4);
}

TEST(MissedFacts, TheListKeepsTheLatestAndOnlyFactsItCanWrite) {
  ActivityProgress p;
  // Five facts more than the list holds, "0+1" first: the five oldest, "0+1" to "4+1", drop out
  // and "5+1" becomes the front.
  for (int i = 0; i < static_cast<int>(kMostMissed) + 5; ++i) p.fact_missed(std::to_string(i) + "+1");
  ASSERT_EQ(p.missed.size(), kMostMissed);
  EXPECT_EQ(p.missed.front().fact, "5+1");
  // Blanks, commas, brackets and colons have a meaning in the store's text, where ", " parts the
  // facts of a list; the last one fails by its length, 25 characters.
  for (const char* bad : {"", "8 + 5", "a,b", "[x]", "1:2", "1234567890123456789012345"}) {
    p.fact_missed(bad);
    // The list is full, so its size would stay the same even if a bad fact pushed out the oldest;
    // the last entry shows whether it got in.
    EXPECT_NE(p.missed.back().fact, bad);
  }
  EXPECT_EQ(p.missed.size(), kMostMissed);
}

TEST(Store, ReadsBackWhatItWrote) {
  Store store;
  // The three counts cover the three ways a fact is written: nothing after it for 0, "(right
  // once)" for 1 and "(right 3 times)" for 3.
  ActivityProgress tottle{3, 41, {{"7+_=10", 0}, {"8+5=_", 1}, {"9+4=_", 3}}};
  ActivityProgress pairvo{2, 0, {}};
  ASSERT_TRUE(store.put("Ann", "Lee", "Tottle", tottle));
  ASSERT_TRUE(store.put("Ann", "Lee", "Pairvo", pairvo));
  ASSERT_TRUE(store.put("Zoë", "Müller", "Tottle", {1, 2, {{"3+_=5", 0}}}));
  const std::string text = store.text();
  EXPECT_NE(text.find("[Ann Lee]\nTottle level: 3\nTottle first-try rights: 41\n"
                      "Tottle missed: 7+_=10, 8+5=_ (right once), 9+4=_ (right 3 times)\n"),
            std::string::npos)
      << text;
  const Store::Read read = Store::parse(text);
  // The message is evaluated only when the check fails, so front() is not called on an empty list.
  EXPECT_TRUE(read.warnings.empty()) << read.warnings.front();
  EXPECT_EQ(read.store, store);
  EXPECT_EQ(read.store.find("Ann", "Lee", "Tottle"), tottle);
  EXPECT_EQ(read.store.find("Ann", "Lee", "Blokkit"), std::nullopt);
  EXPECT_EQ(read.store.find("Ann", "Leigh", "Tottle"), std::nullopt);
}

TEST(Store, KnowsAChildWhateverTheCaseOfTheName) {
  Store store;
  store.put("Zoë", "Müller", "Tottle", {4, 0, {}});
  EXPECT_EQ(store.find("ZOË", "MÜLLER", "Tottle")->level, 4);
  EXPECT_EQ(store.find("zoë", "müller", "Tottle")->level, 4);
  // Only case is ignored here, unlike in report's folded_name, which makes "Zoë" and "Zoe" the
  // same key.
  EXPECT_FALSE(store.find("Zoe", "Muller", "Tottle")) << "a letter with a mark is another letter";
  // Setting it again under another case changes the one entry.
  store.put("ZOË", "müller", "Tottle", {5, 0, {}});
  EXPECT_EQ(Store::parse(store.text()).store.find("Zoë", "Müller", "Tottle")->level, 5);
  // The name is kept as it was given last.
  EXPECT_NE(store.text().find("[ZOË müller]\nTottle level: 5\n"), std::string::npos) << store.text();
  EXPECT_EQ(store.text().find("Zoë"), std::string::npos) << store.text();
}

TEST(Store, RefusesNamesTheFileCannotHold) {
  Store store;
  // A child's heading is "[First Last]", so a blank inside a name would blur where the last name
  // begins, and a bracket or line end could close the heading or start another.
  for (const auto& [first, last, title] : std::vector<std::array<std::string, 3>>{
           {"", "Lee", "Tottle"}, {"Ann Marie", "Lee", "Tottle"}, {"Ann", "Lee\n[Bob", "Tottle"},
           {"Ann", "Lee", "Make ten"}, {"Ann]", "Lee", "Tottle"}}) {
    EXPECT_FALSE(store.put(first, last, title, {1, 0, {}})) << first << "|" << last << "|" << title;
  }
  EXPECT_EQ(Store::parse(store.text()).store, Store());
}

TEST(Store, LeavesOutWhatItCannotReadAndKeepsTheRest) {
  const std::string text =
      "Tottle level: 2\n"                  // 1: before any child
      "[Ann Lee]\n"                        // 2
      "Tottle level: 3\n"                  // 3
      "Tottle level: many\n"               // 4: no number
      "Tottle missed: 7+_=10, 8 + 5\n"     // 5: a fact with blanks
      "Tottle colour: red\n"               // 6: unknown entry
      "just words\n"                       // 7
      "[Bob]\n"                            // 8: no last name
      "Pairvo level: 1\n"                  // 9: under no child
      "[Cy Dee]\r\n"                       // 10
      "Blokkit level: 120\n"               // 11: out of range
      "Blokkit missed: 3+4 (right twice)\n"  // 12
      "Blokkit first-try rights: 7\n";     // 13
  const Store::Read read = Store::parse(text);
  EXPECT_EQ(read.store.find("Ann", "Lee", "Tottle"), (ActivityProgress{3, 0, {}}));
  // The heading is read despite its CR LF; the level stays 0 because 120 is refused, while the 7
  // after the bad lines still counts.
  EXPECT_EQ(read.store.find("Cy", "Dee", "Blokkit"), (ActivityProgress{0, 7, {}}));
  std::string lines;
  // Keeps what stands before the first colon of each warning, so a warning must begin with "line
  // N:".
  for (const std::string& w : read.warnings) lines += w.substr(0, w.find(':')) + ";";
  EXPECT_EQ(lines, "line 1;line 4;line 5;line 6;line 7;line 8;line 9;line 11;line 12;") << lines;
}

}  // namespace
}  // namespace zub::progress
