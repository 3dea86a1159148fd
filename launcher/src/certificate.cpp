// The certificate after every activity: a short animation on the menu
// picture, then the child's name, the activity's title and the two results;
// in text mode the offer of a printout on an Epson-compatible printer.
#include <chrono>
#include <cstdio>

#include "zub/launcher/launcher.h"
#include "zub/platform/code_page.h"
#include "zub/report/records.h"

namespace zub::launcher {

namespace {
constexpr std::int16_t kCertificateBand = 2;
constexpr std::int16_t kNameY = 101;
constexpr std::int16_t kTitleY = 126;
constexpr std::int16_t kRightX = 136;
constexpr std::int16_t kRightY = 137;
constexpr std::int16_t kTypedX = 122;
constexpr std::int16_t kTypedY = 147;
// The words after each result on both certificate pictures ("digits
// right", "digits typed."), with the shadow of their last letter, in bytes
// of four pixels; nine rows with the shadow under the letters.
constexpr std::int16_t kRightWordsX = 160;
constexpr std::int16_t kRightWordsWidth = 25;
constexpr std::int16_t kTypedWordsX = 144;
constexpr std::int16_t kTypedWordsWidth = 27;
constexpr std::int16_t kWordsHeight = 9;

// A result as "%2i" formats it: right-aligned in at least two characters.
std::string format_result(int value) {
  char text[16];
  std::snprintf(text, sizeof text, "%2i", value);
  return text;
}

// Printer bytes.
constexpr std::uint8_t kEsc = 0x1B;
constexpr std::uint8_t kCr = 0x0D;
constexpr std::uint8_t kLf = 0x0A;
constexpr std::uint8_t kCtrlZ = 0x1A;

// A file as a parent looks for it: its folder, then its name ("the folder
// /home/ann/Documents/Zub certificates as 2026-12-17-1530-Ann-Lee.pdf").
std::string in_folder(const std::filesystem::path& file) {
  return "the folder " + file.parent_path().string() + " as " + file.filename().string();
}
}  // namespace

std::string printout_message(const platform::PrintOutcome& outcome) {
  using Result = platform::PrintOutcome::Result;
  using Problem = platform::PrintOutcome::Problem;
  switch (outcome.result) {
    case Result::saved:
      return "Your certificate is saved in " + in_folder(outcome.file);
    case Result::sent:
      if (outcome.destination == platform::PrinterDestination::Kind::cups)
        return "Sent to the printer " + outcome.printer;
      return outcome.to_device ? "Sent to the printer at " + outcome.file.string()
                               : "Printed to the file " + outcome.file.string();
    case Result::failed: {
      // What went wrong in a family's words where they say it all; the
      // print service's own words stay on standard error.
      std::string text;
      switch (outcome.problem) {
        case Problem::printer_not_answering:
          text = "The printer is not answering.";
          break;
        case Problem::no_such_printer:
          text = "There is no printer named " + outcome.printer + ".";
          break;
        case Problem::no_printer_set_up:
          text = "No printer is set up on this computer.";
          break;
        case Problem::printer_refused:
          text = "The printer " + outcome.printer + " did not take the certificate.";
          break;
        case Problem::cannot_send:
        case Problem::cannot_save:
        case Problem::cannot_draw:
        case Problem::none:
          text = "Your certificate could not be printed: " + outcome.error;
          if (!text.ends_with('.') && !text.ends_with('?') && !text.ends_with('!')) text += '.';
          break;
      }
      if (!outcome.kept.empty()) text += " Your certificate is kept in " + in_folder(outcome.kept);
      return text;
    }
    case Result::nothing:
      break;
  }
  return "Nothing was printed.";
}

bool Launcher::printout_needs_epson() const {
  return pc_.options().printer.kind == platform::PrinterDestination::Kind::raw;
}

void Launcher::CENTER_TITLE(std::string_view title, bool exclusive_or) {
  const auto x = static_cast<std::int16_t>(160 - static_cast<int>(title.size()) * 4);
  if (exclusive_or)
    lib_.XOR_TEXT(title, x, kTitleY, kCertificateBand);
  else
    lib_.DRAW_TEXT(title, x, kTitleY, kCertificateBand);
}

// The name line and the title; no title for an activity number outside 0-3.
void Launcher::draw_certificate_text(const PlayerData& player, bool exclusive_or) {
  const std::string name = player.first_name + " " + player.last_name;
  const std::size_t length = player.first_name.size() + player.last_name.size() + 1;
  const auto x = static_cast<std::int16_t>(160 - static_cast<int>(length / 2) * 8);
  if (exclusive_or)
    lib_.XOR_TEXT(name, x, kNameY, kCertificateBand);
  else
    lib_.DRAW_TEXT(name, x, kNameY, kCertificateBand);
  if (player.activity >= 0 && player.activity < static_cast<int>(kActivityTitles.size()))
    CENTER_TITLE(kActivityTitles[static_cast<std::size_t>(player.activity)], exclusive_or);
}

// A result of more than two characters would run into the words after
// it: they move right, a cell for each character beyond two, so that the
// line reads as before with the longer number in it.  One or two
// characters leave the picture as it is.
void Launcher::make_room(std::string_view result, std::int16_t words_x, std::int16_t words_y,
                         std::int16_t words_width) {
  if (result.size() <= 2) return;
  const auto shift = static_cast<std::int16_t>((result.size() - 2) * 8);
  const ShapeHandle words = lib_.INIT_SHAPE(pc_.display(), words_x, words_y, words_width, kWordsHeight);
  lib_.CLEAR_BOX(words_width, kWordsHeight, words_x, words_y);
  lib_.DRAW_SHAPE(words, static_cast<std::int16_t>(words_x + shift), words_y);
  lib_.FREE_SHAPE(words);
}

void Launcher::draw_results(const Results& results, bool exclusive_or) {
  const std::string right = format_result(results.right);
  const std::string typed = format_result(results.typed);
  make_room(right, kRightWordsX, kRightY, kRightWordsWidth);
  make_room(typed, kTypedWordsX, kTypedY, kTypedWordsWidth);
  if (exclusive_or) {
    lib_.XOR_TEXT(right, kRightX, kRightY, kCertificateBand);
    lib_.XOR_TEXT(typed, kTypedX, kTypedY, kCertificateBand);
  } else {
    lib_.DRAW_TEXT(right, kRightX, kRightY, kCertificateBand);
    lib_.DRAW_TEXT(typed, kTypedX, kTypedY, kCertificateBand);
  }
}

void Launcher::CERTIFICATE(const Results& results) {
  note_scene("CERTIFICATE");
  const auto p1 = picture1();
  const auto p2 = picture2();

  // The names and the activity as out.dat holds them.  Should the file
  // be gone or spoilt (only a child program could do that), the names of
  // this visit and the activity just chosen stand instead.
  PlayerData player = READ_OUT_DAT().value_or(PlayerData{first_name_, last_name_, chosen_activity_});
  first_name_ = player.first_name;
  last_name_ = player.last_name;

  // A short animation on the menu picture.
  lib_.load_picture_file("zub_ins.cpr", p1);
  lib_.load_picture_file("zub_shp3.cpr", p2);
  std::vector<ShapeHandle> shapes;
  const ShapeHandle c1 = shapes.emplace_back(lib_.INIT_SHAPE(p2, 0, 0, 22, 113));
  const ShapeHandle c2 = shapes.emplace_back(lib_.INIT_SHAPE(p2, 88, 0, 22, 113));
  const ShapeHandle c3 = shapes.emplace_back(lib_.INIT_SHAPE(p2, 178, 115, 15, 31));
  const ShapeHandle c4 = shapes.emplace_back(lib_.INIT_SHAPE(p2, 178, 155, 15, 31));
  const ShapeHandle c5 = shapes.emplace_back(lib_.INIT_SHAPE(p1, 104, 88, 15, 31));
  lib_.load_picture_file("zub_shp4.cpr", p2);
  const ShapeHandle c6 = shapes.emplace_back(lib_.INIT_SHAPE(p2, 0, 0, 22, 112));
  const ShapeHandle c7 = shapes.emplace_back(lib_.INIT_SHAPE(p2, 88, 0, 22, 112));
  const ShapeHandle c8 = shapes.emplace_back(lib_.INIT_SHAPE(p1, 180, 88, 22, 113));
  const ShapeHandle c9 = shapes.emplace_back(lib_.INIT_SHAPE(p2, 208, 125, 25, 53));
  const ShapeHandle c10 = shapes.emplace_back(lib_.INIT_SHAPE(p2, 104, 125, 25, 53));
  lib_.SET_VIDEO_MODE(4);
  lib_.SET_PALETTE(0);
  lib_.SHOW_PICTURE(p1);
  lib_.MASK_SHAPE(c2, c1, 180, 88);
  lib_.MASK_SHAPE(c4, c3, 104, 88);
  WAIT_TICKS(22);
  PLAY_NOTE(E, 5, 50);
  lib_.DRAW_SHAPE(c8, 180, 88);
  lib_.MASK_SHAPE(c7, c6, 180, 88);
  lib_.DRAW_SHAPE(c5, 104, 88);
  lib_.MASK_SHAPE(c10, c9, 88, 80);
  WAIT_TICKS(7);
  // The certificate itself.
  lib_.load_picture_file("zub_cert.cpr", p2);
  lib_.SHOW_PICTURE(p2);
  draw_certificate_text(player, true);
  const std::optional<std::string> not_recorded = RECORD_RESULTS(player, results);
  draw_results(results, true);
  wait_key();
  release(shapes);
  // The offer of a printout, in text mode; a record that could not be added
  // is said first, as a failed printout is, for the parent to see.
  lib_.SET_VIDEO_MODE(3);
  if (not_recorded) {
    print(*not_recorded);
    wait_key();
    lib_.SET_VIDEO_MODE(3);
  }
  print("Would You Like A Printout of Your Certificate (Y/N)? ");
  if (read_answer() == 'Y') {
    // Only the printer bytes themselves (a printer port, or a file for
    // one) need an Epson-compatible printer: a PDF, or the print service,
    // prints on any printer.
    if (!printout_needs_epson()) {
      PRINTOUT(player.activity);
    } else {
      print("\nDo you have an Epson Printer (Y/N)? ");
      if (read_answer() == 'Y') {
        PRINTOUT(player.activity);
      } else {
        print("\n\nSorry, Printout must be to an Epson.");
        wait_key();
      }
    }
  }
  lib_.SET_VIDEO_MODE(4);
  lib_.SET_PALETTE(0);
}

void Launcher::PRINTOUT(int activity) {
  note_scene("PRINTOUT");
  const auto p2 = picture2();
  lib_.load_picture_file("zub_cpt.cpr", p2);
  lib_.SET_VIDEO_MODE(3);
  print("When Printer is Ready <type a key>. ");
  wait_key();
  lib_.SET_VIDEO_MODE(4);
  lib_.SET_PALETTE(0);
  lib_.SHOW_PICTURE(p2);
  draw_certificate_text(PlayerData{first_name_, last_name_, activity}, false);
  if (const std::optional<Results> results = READ_IN_DAT()) draw_results(*results, false);
  PRINT_SCREEN(pc_.display(), 0, 79);
  // The printout is complete.  On the sheet the certificate lies sideways
  // (the screen turned a quarter turn clockwise): a quarter turn to the
  // left makes it read upright.  On today's printers it is printed in the
  // middle of the sheet, at its size, not where the old printer's head
  // began.
  const platform::PrintOutcome outcome = pc_.printer_end_job(
      {platform::cp437_to_utf8(first_name_ + " " + last_name_), printer::Turn::left, printer::Placement::centred});
  lib_.SET_VIDEO_MODE(3);
  print(printout_message(outcome));
  wait_key();
}

std::optional<std::string> Launcher::RECORD_RESULTS(const PlayerData& player, const Results& results) {
  const bool titled = player.activity >= 0 && player.activity < static_cast<int>(kActivityTitles.size());
  const report::Record record{
      report::local_date_time(std::chrono::system_clock::now()),
      platform::cp437_to_utf8(player.first_name),
      platform::cp437_to_utf8(player.last_name),
      titled ? std::string(kActivityTitles[static_cast<std::size_t>(player.activity)])
             : "activity " + std::to_string(player.activity),
      results.right,
      results.typed,
      platform::cp437_to_utf8(results.lesson),
      results.seconds,
      results.finished,
  };
  const std::optional<std::string> error =
      report::append_record(pc_.data_folder() / report::kRecordsFileName, record);
  if (!error) return std::nullopt;
  pc_.report(*error);
  std::string line = "These results could not be added to the progress record: " + *error;
  if (!line.ends_with('.')) line += '.';
  return line;
}

void Launcher::RECORD_UNFINISHED() {
  const std::optional<Results> results = READ_IN_DAT();
  if (!results || results->finished) return;
  RECORD_RESULTS(READ_OUT_DAT().value_or(PlayerData{first_name_, last_name_, chosen_activity_}), *results);
}

void Launcher::PRINT_SCREEN(std::span<const std::uint8_t> source, int first, int last) {
  const picture::RowOffsetTable& rows = lib_.row_offsets();
  const auto byte_at = [&](int row, int column) {
    return source[rows[static_cast<std::size_t>(row)] + static_cast<std::size_t>(column)];
  };
  std::vector<std::uint8_t> out{kEsc, '3', 24};  // line spacing 24/216 inch: one 8-pin band
  for (int c = first; c <= last; ++c) {
    int j = 0;
    while (j < picture::kRows && byte_at(j, c) == 0) ++j;
    if (j < picture::kRows) {
      const int n = (picture::kRows - j) * 2;  // two dot columns a screen row
      out.insert(out.end(), {kEsc, 'K', static_cast<std::uint8_t>(n % 256), static_cast<std::uint8_t>(n / 256)});
      for (int k = picture::kRows - 1; k >= j; --k) {
        // 1Ah would end the printer stream as DOS end of file: send 0Ah.
        const std::uint8_t b = byte_at(k, c) == kCtrlZ ? kLf : byte_at(k, c);
        out.insert(out.end(), {b, b});
      }
    }
    out.insert(out.end(), {kCr, kLf});
  }
  pc_.printer_write(out);
}

}  // namespace zub::launcher
