// What Zub remembers of the child between visits, and the level screen that
// starts a lesson at the level the child reached.
#include <algorithm>

#include "zub/activity/kit.h"
#include "zub/platform/code_page.h"

namespace zub::activity {

namespace {

// Carries a child's progress from one visit to the next and lets the child pick a starting level.
// Loading parses the whole store into memory and copies out one entry; saving puts that entry back
// and rewrites the file from the same in-memory store. Loading must therefore come first, once the
// names, activity title and level titles are set, and it also decides whether saving may write.
constexpr std::string_view kStoreFile = "PROGRESS.TXT";
constexpr std::string_view kOldStoreFile = "PROGRESS.OLD";
constexpr std::string_view kUnreadable = "I could not read what I remember of you (progress.txt), so we start afresh.";

// The file's bytes, at most `most` + 1 of them (one more than a store may
// hold tells that it is too large); nullopt when it cannot be opened.
std::optional<std::string> read_store(platform::Pc& pc, std::size_t most) {
  std::optional<platform::DosFile> file =
      pc.open_file(kStoreFile, platform::FileMode::read, platform::Translation::binary);
  if (!file) return std::nullopt;
  std::string text;
  std::array<std::uint8_t, 4096> buffer{};
  // The last block is kept whole, so the text can pass `most` by up to 4096 bytes; callers may
  // test only for more than `most`.
  while (text.size() <= most) {
    const std::size_t n = file->read(buffer);
    if (n == 0) break;
    text.append(reinterpret_cast<const char*>(buffer.data()), n);
  }
  return text;
}

bool write_file(platform::Pc& pc, std::string_view name, std::string_view text) {
  std::optional<platform::DosFile> file = pc.open_file(name, platform::FileMode::write, platform::Translation::binary);
  if (!file) return false;
  const bool written = file->write(text);
  // close() stands first so that the file is closed even when the write failed.
  return file->close() && written;
}

// Words laid out on text rows from `row`, column 2, at most 38 characters a
// row.
void print_wrapped(Services& rt, int row, std::string_view text) {
  constexpr std::size_t kWidth = 38;
  while (!text.empty()) {
    std::size_t cut = text.size();
    if (cut > kWidth) {
      // A space at index 38 counts too, so a row can be filled exactly. kUnreadable breaks after
      // 35 characters ("of"), then after 31 ("start"), and "afresh." takes a third row.
      cut = text.rfind(' ', kWidth);
      if (cut == std::string_view::npos || cut == 0) cut = kWidth;
    }
    rt.locate(row++, 2);
    rt.print(text.substr(0, cut));
    text.remove_prefix(cut);
    while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
  }
}

}  // namespace

void Kit::LOAD_PROGRESS() {
  platform::Pc& pc = rt_.pc();
  progress = {};
  progress_note.clear();
  if (pc.file_exists(kStoreFile)) {
    const std::optional<std::string> text = read_store(pc, progress::kMostBytes);
    if (!text) {
      progress_note = kUnreadable;
      pc.report("cannot read progress.txt; this lesson starts afresh");
    } else if (text->size() > progress::kMostBytes) {
      progress_note = kUnreadable;
      // SAVE_PROGRESS returns at once on this, since the entries were never parsed and a rewrite
      // would drop them.
      store_writable_ = false;
      pc.report("progress.txt is larger than a store of progress can be; it is left alone");
    } else {
      progress::Store::Read read = progress::Store::parse(*text);
      if (!read.warnings.empty()) {
        progress_note = kUnreadable;
        // The raw bytes are kept for progress.old; whatever parse could still make out is used
        // below all the same.
        unreadable_store_ = *text;
        pc.report("progress.txt " + read.warnings.front() + (read.warnings.size() > 1 ? " (and more)" : ""));
      }
      progress_store_ = std::move(read.store);
    }
  }
  if (const auto known = progress_store_.find(platform::cp437_to_utf8(child_name),
                                              platform::cp437_to_utf8(child_last_name), activity_title)) {
    progress = *known;
  }
  // Entry 0 is no level: 7 titles entries give 6 levels, and a stored level of 9 becomes 6. An
  // empty list gives 1.
  const int levels = std::max(1, static_cast<int>(level_titles.size()) - 1);
  level = std::clamp(progress.level, 1, levels);
}

void Kit::SAVE_PROGRESS() {
  platform::Pc& pc = rt_.pc();
  if (!store_writable_) return;
  if (unreadable_store_) {
    // The copy must succeed before progress.txt is overwritten, or the unparsed lines would be
    // gone.
    if (!write_file(pc, kOldStoreFile, *unreadable_store_)) {
      pc.report("cannot keep the old progress.txt as progress.old; progress.txt is left as it was");
      return;
    }
    unreadable_store_.reset();
  }
  progress.level = level;
  if (!progress_store_.put(platform::cp437_to_utf8(child_name), platform::cp437_to_utf8(child_last_name),
                           activity_title, progress))
    return;  // a name the store cannot hold: nothing to remember it by
  if (!write_file(pc, kStoreFile, progress_store_.text())) pc.report("cannot write progress.txt");
}

void Kit::CHOOSE_LEVEL() {
  const int levels = std::max(1, static_cast<int>(level_titles.size()) - 1);
  const auto show_level = [&] {
    std::string line = "Level " + std::to_string(level);
    if (level < static_cast<int>(level_titles.size())) line += ": " + level_titles[static_cast<std::size_t>(level)] + "!";
    // Padding to a fixed width wipes the end of a longer title shown before.
    line.resize(38, ' ');
    rt_.locate(15, 2);
    rt_.print(line);
  };
  show_level();
  rt_.locate(17, 2);
  rt_.print("Type 1 to " + std::to_string(levels) + " for another level,");
  rt_.locate(18, 2);
  rt_.print("SPACE or Enter to start.");
  if (!progress_note.empty()) print_wrapped(rt_, 21, progress_note);
  rt_.clear_keys();
  for (;;) {
    WAIT_KEY();
    if (key == " " || key == "\r") break;
    // One key is one digit, so only levels 1 to 9 can be picked here; other keys are ignored.
    if (key.size() == 1 && key[0] >= '1' && key[0] - '0' <= levels) {
      level = key[0] - '0';
      show_level();
    }
  }
  progress_note.clear();
}

}  // namespace zub::activity
