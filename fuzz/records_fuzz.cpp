// libFuzzer target for the reader of records.csv.
//
// Whatever the file holds, the reader keeps to its limits (no more warnings
// than it lists, and every record a sound one: a date and time, a name,
// no more digits right than typed, UTF-8 text), reads the same when the
// bytes come in two pieces cut anywhere, and every record it reads, written
// again as a line, reads back as the same record without a warning.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "zub/platform/utf8.h"
#include "zub/report/records.h"

namespace {

using namespace zub::report;

bool same(const Record& a, const Record& b) {
  return a.date_time == b.date_time && a.first_name == b.first_name && a.last_name == b.last_name &&
         a.activity == b.activity && a.digits_right == b.digits_right && a.digits_typed == b.digits_typed &&
         a.lesson == b.lesson && a.seconds == b.seconds && a.finished == b.finished;
}

bool utf8(std::string_view s) {
  for (std::size_t at = 0; at < s.size();) {
    const auto c = zub::platform::decode_utf8(s, at);
    if (!c) return false;
    at += c->length;
  }
  return true;
}

bool sound(const Record& r) {
  return r.date_time.size() == 19 && r.date_time[10] == 'T' && !(r.first_name + r.last_name).empty() &&
         r.digits_right >= 0 && r.digits_right <= r.digits_typed && (!r.seconds || *r.seconds >= 0) &&
         utf8(r.first_name) && utf8(r.last_name) && utf8(r.activity) && utf8(r.lesson);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  // An exact-size copy, so that AddressSanitizer sees any read past the end.
  const std::string text(reinterpret_cast<const char*>(data), size);
  const RecordsRead whole = parse_records(text, "records.csv");
  if (whole.warnings.size() > kMostWarnings + 2) std::abort();
  for (const Record& r : whole.records) {
    if (!sound(r)) std::abort();
    const std::string line = csv_line(r);
    // A line made longer than the reader takes (Latin-1 made UTF-8, quotes
    // doubled) is not read back.
    if (line.size() > kMostLineBytes + 1) continue;
    const RecordsRead again = parse_records(line, "again");
    if (!again.warnings.empty() || again.records.size() != 1 || !same(again.records[0], r)) std::abort();
  }

  // In two pieces, cut at a place the bytes choose.
  const std::size_t cut = size == 0 ? 0 : (static_cast<std::size_t>(data[0]) * 131 + data[size - 1]) % (size + 1);
  RecordsReader reader("records.csv");
  reader.feed(std::string_view(text).substr(0, cut));
  reader.feed(std::string_view(text).substr(cut));
  const RecordsRead pieces = reader.finish();
  if (pieces.warnings != whole.warnings || pieces.records.size() != whole.records.size()) std::abort();
  for (std::size_t i = 0; i < whole.records.size(); ++i)
    if (!same(pieces.records[i], whole.records[i])) std::abort();
  return 0;
}
