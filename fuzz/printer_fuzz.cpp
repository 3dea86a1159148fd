// libFuzzer target for the printer's interpretation of a byte stream.
//
// Whatever the stream holds, every byte is taken, the job ends, every page
// handed out holds something and keeps its dots and characters on the sheet,
// no more pages come than the limit allows, and the printer starts the next
// job afresh.  Fed in two pieces split anywhere, the stream prints the same.
#include <cstdint>
#include <cstdlib>
#include <span>
#include <vector>

#include "zub/printer/escp.h"

namespace {

using namespace zub::printer;

constexpr int kMaxPages = 3;

struct Summary {
  std::vector<std::size_t> dots;
  std::vector<std::size_t> characters;
  JobReport report;
};

Summary print(std::span<const std::uint8_t> a, std::span<const std::uint8_t> b, Paper paper) {
  Summary s;
  bool next_job = false;
  bool next_job_right = false;
  EscpInterpreter printer(paper, [&](Page&& page) {
    if (next_job) {
      next_job_right = page.dot_count() == 0 && page.text().size() == 1 && page.text()[0].text == "Z" &&
                       page.text()[0].x == kLeftMarginAcross && page.text()[0].y == kTopOfFormDown;
      return;
    }
    if (page.blank()) std::abort();
    page.for_each_dot([&](int x, int y) {
      if (x < 0 || y < 0 || x >= page.width() || y >= page.height()) std::abort();
    });
    std::size_t characters = 0;
    for (const TextRun& run : page.text()) {
      for (const char c : run.text)
        if (c <= 0x20 || c >= 0x7F) std::abort();
      if (run.x < 0 || run.x >= page.width() || run.y < 0 || run.y >= page.height()) std::abort();
      characters += run.text.size();
    }
    if (characters != page.character_count() || characters > Page::kMaxCharacters) std::abort();
    s.dots.push_back(page.dot_count());
    s.characters.push_back(characters);
  }, kMaxPages);
  printer.feed(a);
  printer.feed(b);
  s.report = printer.end_job();
  if (s.report.bytes != a.size() + b.size() || s.report.pages != static_cast<int>(s.dots.size()) ||
      s.report.pages > kMaxPages)
    std::abort();

  // The next job: one letter at the first place of a fresh sheet.
  next_job = true;
  printer.feed(std::uint8_t{'Z'});
  printer.end_job();
  if (!next_job_right) std::abort();
  return s;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  // An exact-size copy, so that AddressSanitizer sees any read past the end.
  const std::vector<std::uint8_t> stream(data, data + size);
  const std::span<const std::uint8_t> all(stream);
  const Paper paper = size % 2 == 0 ? Paper::a4 : Paper::letter;
  const Summary whole = print(all, {}, paper);

  // The split costs a second run; a third of the inputs get it (chosen by
  // their length, so that a run is reproducible).
  if (size % 3 != 0 || size == 0) return 0;
  const std::size_t cut = (static_cast<std::size_t>(stream[0]) * 257 + stream[size - 1]) % (size + 1);
  const Summary split = print(all.first(cut), all.subspan(cut), paper);
  if (split.dots != whole.dots || split.characters != whole.characters ||
      split.report.pages_left_out != whole.report.pages_left_out ||
      split.report.unknown_escapes != whole.report.unknown_escapes)
    std::abort();
  return 0;
}
