/*
 * Holds the children's progress in memory and turns it into the store's text and back. Reading
 * goes line by line: a bracketed name selects the current child, and the entries below it fill
 * that child's activities, while a line that does not fit becomes a warning. Writing uses the same
 * keys and the same notes on missed facts, so the two directions must change together. Lookups by
 * name share one search that ignores case, whereas titles must match exactly. A caller gets a copy
 * of an activity's progress, changes it through the methods for missed and right answers, and puts
 * it back.
 */
#include "zub/progress/progress.h"

#include <algorithm>
#include <charconv>

namespace zub::progress {
namespace {

// Lines here must begin with '#', which makes the reader skip them.
constexpr std::string_view kHeading =
    "# What Zub remembers of each child: the level reached in each activity,\n"
    "# the answers right at the first try, and the facts missed lately, which\n"
    "# come back until they are answered right at the first try twice.\n"
    "# Zub writes this file after each activity; deleting it starts afresh.\n";
// These keys are both written and recognised. After a change to one, entries in existing files
// would be left out as unknown.
constexpr std::string_view kLevel = "level";
constexpr std::string_view kRights = "first-try rights";
constexpr std::string_view kMissed = "missed";

// A carriage return is dropped at the end only, so a file saved with CRLF line ends reads the
// same.
std::string_view trim(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r')) s.remove_suffix(1);
  return s;
}

std::optional<long> whole_number(std::string_view s, long most) {
  long value = 0;
  const auto [end, error] = std::from_chars(s.data(), s.data() + s.size(), value);
  // The number must fill the whole text: \"12x\" stops early, and an empty or overflowing one sets
  // the error. from_chars takes a minus sign, hence the test for negative values.
  if (error != std::errc() || end != s.data() + s.size() || value < 0 || value > most) return std::nullopt;
  return value;
}

// The code point at s[i] folded to lower case where it is an ASCII or a
// Latin-1 capital (two-byte UTF-8 C3 80..C3 9E, but not the sign at C3 97);
// how many bytes it took.
std::size_t fold_at(std::string_view s, std::size_t i, std::string& out) {
  // Plain char may be signed, and then a byte such as 0xC3 would compare as negative.
  const auto c = static_cast<unsigned char>(s[i]);
  if (c >= 'A' && c <= 'Z') {
    out += static_cast<char>(c - 'A' + 'a');
    return 1;
  }
  if (c == 0xC3 && i + 1 < s.size()) {
    auto d = static_cast<unsigned char>(s[i + 1]);
    // Capital and small letters lie 0x20 apart: É is C3 89 and é is C3 A9. Without the exception,
    // the multiplication sign C3 97 would turn into the division sign C3 B7.
    if (d >= 0x80 && d <= 0x9E && d != 0x97) d = static_cast<unsigned char>(d + 0x20);
    out += static_cast<char>(c);
    out += static_cast<char>(d);
    return 2;
  }
  // Other bytes pass unchanged, including a C3 that ends the text. At least one byte is taken per
  // call, so the loop in folded() comes to an end.
  out += static_cast<char>(c);
  return 1;
}

std::string folded(std::string_view s) {
  std::string out;
  for (std::size_t i = 0; i < s.size();) i += fold_at(s, i, out);
  return out;
}

// "8+5=_", "8+5=_ (right once)", "8+5=_ (right 3 times)".
std::optional<MissedFact> parse_missed(std::string_view item) {
  item = trim(item);
  MissedFact m;
  const std::size_t blank = item.find(' ');
  m.fact = std::string(item.substr(0, blank));
  // An empty item, as between two commas, fails here too.
  if (!valid_fact(m.fact)) return std::nullopt;
  if (blank == std::string_view::npos) return m;
  const std::string_view note = trim(item.substr(blank));
  if (note == "(right once)") {
    m.first_try_rights = 1;
    return m;
  }
  constexpr std::string_view kOpen = "(right ";
  constexpr std::string_view kClose = " times)";
  // The length test comes first because opening and closing could share their blank: \"(right
  // times)\" matches both, and the subtraction below would wrap around. More than 14 characters
  // guarantees something between them.
  if (note.size() <= kOpen.size() + kClose.size() || !note.starts_with(kOpen) || !note.ends_with(kClose))
    return std::nullopt;
  // \"(right 3 times)\" has 15 characters, less 7 and 7 leaves the \"3\". The limit of 1000 also
  // makes the cast to int lossless.
  const auto count = whole_number(note.substr(kOpen.size(), note.size() - kOpen.size() - kClose.size()), 1000);
  if (!count) return std::nullopt;
  m.first_try_rights = static_cast<int>(*count);
  return m;
}

// A name or title as one entry of the file holds it: not empty, no blanks,
// no control characters, and not so long that it is no name.
bool one_word(std::string_view s) {
  // The length is in bytes, so 32 two-byte letters fill it. Bytes from 0x80 up pass, which lets
  // UTF-8 names through; blanks and brackets are refused because the reader splits a child's line
  // at them.
  return !s.empty() && s.size() <= 64 && std::none_of(s.begin(), s.end(), [](char ch) {
    const auto c = static_cast<unsigned char>(ch);
    return c <= ' ' || c == 0x7F || c == '[' || c == ']';
  });
}

// The counterpart of parse_missed(): a count of 0 is written as the bare fact, which reads back as
// 0.
std::string missed_text(const MissedFact& m) {
  if (m.first_try_rights == 0) return m.fact;
  if (m.first_try_rights == 1) return m.fact + " (right once)";
  return m.fact + " (right " + std::to_string(m.first_try_rights) + " times)";
}

}  // namespace

bool valid_fact(std::string_view fact) {
  if (fact.empty() || fact.size() > 24) return false;
  return std::all_of(fact.begin(), fact.end(), [](char ch) {
    const auto c = static_cast<unsigned char>(ch);
    // A comma separates facts in the list and a blank separates a fact from its note, so neither
    // may occur inside one.
    return c > ' ' && c < 0x7F && c != ',' && c != '[' && c != ']' && c != ':';
  });
}

bool same_name(std::string_view a, std::string_view b) { return folded(a) == folded(b); }

void ActivityProgress::fact_missed(std::string_view fact) {
  if (!valid_fact(fact)) return;
  // Removing the old entry first keeps the fact from standing twice and moves it to the end with
  // its count at 0.
  std::erase_if(missed, [&](const MissedFact& m) { return m.fact == fact; });
  missed.push_back({std::string(fact), 0});
  // One fact is added per call, so dropping the front one brings 31 back to 30.
  if (missed.size() > kMostMissed) missed.erase(missed.begin());
}

void ActivityProgress::fact_right_first_time(std::string_view fact) {
  // Counted even when the fact is not on the list.
  ++first_try_rights;
  const auto it = std::find_if(missed.begin(), missed.end(), [&](const MissedFact& m) { return m.fact == fact; });
  if (it == missed.end()) return;
  // With a limit of 2, the first right answer moves the count from 0 to 1 and the fact stays; the
  // second removes it. The iterator is not valid after that.
  if (++it->first_try_rights >= kRightsToLeave) missed.erase(it);
}

std::vector<std::string> ActivityProgress::facts_due(std::size_t count) const {
  std::vector<std::string> due;
  for (const MissedFact& m : missed) {
    if (due.size() == count) break;
    due.push_back(m.fact);
  }
  return due;
}

// Serves const and non-const lists, giving a pointer of matching constness or null. Its return
// type is deduced, so this definition must stand above its callers. The pointer goes stale when a
// child is added.
template <class Children>
auto* Store::child_in(Children& children, std::string_view first, std::string_view last) {
  const auto it = std::find_if(children.begin(), children.end(), [&](const Child& c) {
    return same_name(c.first, first) && same_name(c.last, last);
  });
  return it == children.end() ? nullptr : &*it;
}

Store::Read Store::parse(std::string_view text) {
  Read read;
  // Points into the list of children. That list grows only at a bracketed line, which sets this
  // pointer anew, so it stays valid for the entries in between.
  Child* current = nullptr;
  std::size_t number = 0;
  const auto warn = [&](std::string_view what) {
    read.warnings.push_back("line " + std::to_string(number) + ": " + std::string(what) + ", left out");
  };
  while (!text.empty()) {
    // Blank lines and comments count as well, so a warning gives the line number an editor shows.
    ++number;
    const std::size_t end = text.find('\n');
    const std::string_view line = trim(text.substr(0, end));
    text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
    if (line.empty() || line.front() == '#') continue;
    if (line.front() == '[') {
      // A missing closing bracket gives an empty text, which then fails the test for a blank.
      const std::string_view inside = line.back() == ']' ? line.substr(1, line.size() - 2) : std::string_view();
      const std::size_t blank = inside.find(' ');
      if (blank == std::string_view::npos || blank == 0 || blank + 1 == inside.size()) {
        warn("not a child's first and last name in brackets");
        // Otherwise the entries below a bad name would go to the child before it.
        current = nullptr;
        continue;
      }
      const std::string_view first = inside.substr(0, blank);
      const std::string_view last = trim(inside.substr(blank + 1));
      // A name that comes again, in whatever case, continues the same child under its first
      // spelling.
      current = child_in(read.store.children_, first, last);
      if (current == nullptr) current = &read.store.children_.emplace_back(Child{std::string(first), std::string(last), {}});
      continue;
    }
    if (current == nullptr) {
      warn("not under a child's name");
      continue;
    }
    const std::size_t colon = line.find(':');
    const std::size_t blank = line.find(' ');
    // In \"Tottle level: 3\" the blank is at 6 and the colon at 12, so the title is \"Tottle\" and
    // the key is the 5 characters from 7. A key may hold blanks itself, as only the first one
    // splits.
    if (colon == std::string_view::npos || blank == std::string_view::npos || blank > colon) {
      warn("not an activity's entry");
      continue;
    }
    const std::string_view title = line.substr(0, blank);
    const std::string_view key = trim(line.substr(blank + 1, colon - blank - 1));
    const std::string_view value = trim(line.substr(colon + 1));
    auto it = std::find_if(current->activities.begin(), current->activities.end(),
                           [&](const Activity& a) { return a.title == title; });
    // Work goes on in a copy that is stored after the value has been accepted. A bad line thus
    // changes nothing and adds no activity, and lines with different keys build up one entry.
    ActivityProgress p = it == current->activities.end() ? ActivityProgress{} : it->progress;
    if (key == kLevel) {
      const auto level = whole_number(value, kMostLevel);
      if (!level) {
        warn("a level that is no number from 0 to 99");
        continue;
      }
      p.level = static_cast<int>(*level);
    } else if (key == kRights) {
      const auto rights = whole_number(value, 1'000'000'000);
      if (!rights) {
        warn("a count that is no number");
        continue;
      }
      p.first_try_rights = *rights;
    } else if (key == kMissed) {
      std::vector<MissedFact> missed;
      bool good = true;
      std::string_view rest = value;
      while (good && !rest.empty()) {
        const std::size_t comma = rest.find(',');
        const auto m = parse_missed(rest.substr(0, comma));
        // A comma at the very end leaves nothing to read, so it is accepted.
        rest.remove_prefix(comma == std::string_view::npos ? rest.size() : comma + 1);
        if (m) {
          missed.push_back(*m);
        } else {
          good = false;
        }
      }
      // One bad item or too many facts refuses the whole list, and what the activity had before
      // stays.
      if (!good || missed.size() > kMostMissed) {
        warn("a list of missed facts that cannot be read");
        continue;
      }
      p.missed = std::move(missed);
    } else {
      warn("an entry Zub does not know");
      continue;
    }
    if (it == current->activities.end()) {
      current->activities.push_back({std::string(title), std::move(p)});
    } else {
      it->progress = std::move(p);
    }
  }
  return read;
}

std::string Store::text() const {
  std::string out(kHeading);
  for (const Child& c : children_) {
    out += "\n[" + c.first + " " + c.last + "]\n";
    for (const Activity& a : c.activities) {
      out += a.title + " " + std::string(kLevel) + ": " + std::to_string(a.progress.level) + "\n";
      out += a.title + " " + std::string(kRights) + ": " + std::to_string(a.progress.first_try_rights) + "\n";
      // Without this line the reader leaves the list empty, which means the same.
      if (a.progress.missed.empty()) continue;
      out += a.title + " " + std::string(kMissed) + ":";
      for (std::size_t i = 0; i < a.progress.missed.size(); ++i)
        out += (i == 0 ? " " : ", ") + missed_text(a.progress.missed[i]);
      out += "\n";
    }
  }
  return out;
}


std::optional<ActivityProgress> Store::find(std::string_view first, std::string_view last,
                                            std::string_view activity) const {
  const Child* c = child_in(children_, first, last);
  if (c == nullptr) return std::nullopt;
  for (const Activity& a : c->activities)
    if (a.title == activity) return a.progress;
  // A known child who has not done this activity gives the same answer as an unknown child.
  return std::nullopt;
}

bool Store::put(std::string_view first, std::string_view last, std::string_view activity,
                const ActivityProgress& progress) {
  // Tested before anything is touched, so a refusal leaves the store as it was.
  if (!one_word(first) || !one_word(last) || !one_word(activity)) return false;
  Child* c = child_in(children_, first, last);
  if (c == nullptr) c = &children_.emplace_back();
  // The name as the child typed it this time.
  c->first = first;
  c->last = last;
  for (Activity& a : c->activities) {
    if (a.title == activity) {
      // The new progress replaces the old one whole; counts are not added up.
      a.progress = progress;
      return true;
    }
  }
  c->activities.push_back({std::string(activity), progress});
  return true;
}

}  // namespace zub::progress
