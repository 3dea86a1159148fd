// What Zub remembers of each child between visits: for each activity, the
// level reached, how many answers were right at the first try, and the facts
// missed lately, which the activity asks again among the first questions of
// its next round until the child has answered each right at the first try
// twice.
//
// The store is one plain text file in the game folder that a parent can
// read (progress.txt):
//
//   # What Zub remembers of each child: ...
//   [Ann Lee]
//   Tottle level: 3
//   Tottle first-try rights: 41
//   Tottle missed: 7+_=10, 8+5=_ (right once), 6+_=10
//
// A child is known by the first and last name, compared without regard to
// case; names are UTF-8 and may hold any letter.  An activity is known by
// its title.  A fact is the activity's own short text without blanks
// ("7+_=10").  Lines the reader cannot take are left out and named; what it
// could read is kept.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace zub::progress {

inline constexpr std::string_view kFileName = "progress.txt";
// A file larger than this is no store Zub wrote.
inline constexpr std::size_t kMostBytes = 1 << 20;
// A missed fact leaves the list once answered right at the first try this
// many times.
inline constexpr int kRightsToLeave = 2;
// Facts kept at most per activity: the oldest go first.
inline constexpr std::size_t kMostMissed = 30;
// The levels an activity may keep.
inline constexpr int kMostLevel = 99;

struct MissedFact {
  std::string fact;
  int first_try_rights = 0;  // since it was last missed
  friend bool operator==(const MissedFact&, const MissedFact&) = default;
};

struct ActivityProgress {
  int level = 0;  // 0: none reached yet
  long first_try_rights = 0;
  std::vector<MissedFact> missed;  // the oldest first

  // The child missed the fact: it goes to the end of the list (or back
  // there, its count of rights started again).
  void fact_missed(std::string_view fact);
  // The child answered the fact right at the first try: it counts towards
  // the fact leaving the list, and towards first_try_rights.
  void fact_right_first_time(std::string_view fact);
  // The facts to ask among the first questions of a round, at most `count`,
  // the oldest first.
  std::vector<std::string> facts_due(std::size_t count) const;

  friend bool operator==(const ActivityProgress&, const ActivityProgress&) = default;
};

// Is this text a fact the store can keep?  Not empty, at most 24 bytes,
// printable ASCII without blanks, commas, brackets or colons.
bool valid_fact(std::string_view fact);

// Do the two names mean the same child?  Case does not matter, for ASCII
// letters and the Latin letters of U+00C0 to U+00FE.
bool same_name(std::string_view a, std::string_view b);

class Store {
 public:
  struct Read;
  // Reads the text of a store.  Never fails: what cannot be read is left
  // out and named in the warnings.
  static Read parse(std::string_view text);
  // The text of the store, as parse() reads it back.
  std::string text() const;

  // The progress of the child in the activity; nullopt when there is none.
  std::optional<ActivityProgress> find(std::string_view first, std::string_view last,
                                       std::string_view activity) const;
  // Sets it, adding the child and the activity where they are new; the
  // child's name is kept as given this time.  False,
  // and nothing kept, for a name or title the file cannot hold (empty, or
  // with blanks or control characters).
  bool put(std::string_view first, std::string_view last, std::string_view activity,
           const ActivityProgress& progress);

  friend bool operator==(const Store&, const Store&) = default;

 private:
  struct Activity {
    std::string title;
    ActivityProgress progress;
    friend bool operator==(const Activity&, const Activity&) = default;
  };
  struct Child {
    std::string first;
    std::string last;
    std::vector<Activity> activities;
    friend bool operator==(const Child&, const Child&) = default;
  };
  template <class Children>
  static auto* child_in(Children& children, std::string_view first, std::string_view last);

  std::vector<Child> children_;
};

struct Store::Read {
  Store store;
  // One line each: which line, what is wrong with it.
  std::vector<std::string> warnings;
};

}  // namespace zub::progress
