// Sequential files, the built-in list, the program end and the failures.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "fixture.h"

namespace zub::runtime {
namespace {

using test_support::exit_status_of;
using test_support::Machine;

// ---- INPUT # ------------------------------------------------------------

TEST(InputItems, ReadAsTheReferenceRunTimeReadsThem) {
  // Each expected value in this test shows one splitting rule, so the order of the list matters.
  // Channel 1 keeps its place in the file between calls.
  Machine m;
  // The parts in turn: blanks around an item are dropped, so "   Bob  " gives "Bob"; an empty line
  // gives an empty item; a comma inside quotes belongs to the item; text after a closing quote
  // starts a new item, "tail". A quote that is never closed runs on over the line end and keeps
  // the CR but not the LF, up to the Ctrl-Z.
  m.dir.write("items.txt",
              "  Ann, Lee\r\n\r\n   Bob  \r\n\"Smith, Jr\" tail, x\r\n\"open quote\r\nlast\x1a junk");
  // The file was written as items.txt, so the open has to find it without regard to case.
  m.s.open_input(1, "ITEMS.TXT");
  const std::vector<std::string> expected = {"Ann", "Lee", "", "Bob", "Smith, Jr", "tail", "x", "open quote\rlast"};
  for (const std::string& e : expected) EXPECT_EQ(m.s.input_string(1), e);
  EXPECT_TRUE(m.s.eof(1)) << "Ctrl-Z ends the file";
  // " junk" after the Ctrl-Z must not come back as an item; a read there ends the program just as
  // at the physical end.
  EXPECT_EQ(exit_status_of([&] { m.s.input_string(1); }), 62);
  EXPECT_EQ(m.errors.str(), "gapz: Input past end in INPUT # (#1, \"ITEMS.TXT\")\n");
}

// Two reads must give two names whatever the line ends are. With "Ann,Marie" the second read gives
// "Marie", and "Lee" is left unread when the file is closed.
TEST(InputItems, TheChildsNameFromOutDat) {
  struct Case {
    const char* file;
    const char* first;
    const char* second;
  };
  const Case cases[] = {
      {"Ann\r\nLee\r\n1\r\n", "Ann", "Lee"},      // as the launcher writes it
      {"Ann\nLee\n1\n", "Ann", "Lee"},            // LF line ends
      {"Ann,Marie\r\nLee\r\n1\r\n", "Ann", "Marie"},  // a comma ends the item
      {"   Ann\r\nLee\r\n", "Ann", "Lee"},         // leading blanks skipped; no third line
      {"Ann\r\nLee", "Ann", "Lee"},               // no line end at the end
  };
  for (const Case& c : cases) {
    // A new machine per case gives each its own directory and an empty error text, so the last
    // check concerns this file alone.
    Machine m;
    m.dir.write("out.dat", c.file);
    m.s.open_input(1, "OUT.DAT");
    EXPECT_EQ(m.s.input_string(1), c.first);
    EXPECT_EQ(m.s.input_string(1), c.second);
    m.s.close(1);
    EXPECT_EQ(m.errors.str(), "");
  }
}

// The CR LF after "Ann" belongs to that item and does not make a second, empty one, so the next
// read fails. An empty line of its own, by contrast, does count as an item.
TEST(InputItems, FewerItemsThanRead) {
  Machine m;
  m.dir.write("out.dat", "Ann\r\n");
  m.s.open_input(1, "OUT.DAT");
  EXPECT_EQ(m.s.input_string(1), "Ann");
  EXPECT_EQ(exit_status_of([&] { m.s.input_string(1); }), 62);
  EXPECT_EQ(m.errors.str(), "gapz: Input past end in INPUT # (#1, \"OUT.DAT\")\n");
}

// ---- PRINT # ------------------------------------------------------------

TEST(NumberLines, SignPositionDigitsOneBlankCrLf) {
  Machine m;
  m.s.open_output(1, "IN.DAT");
  // The values cover each form of a number: a blank stands where a minus would go, 0.5 loses its
  // leading zero, and seven digits are the limit. So 1234567 is written in full, while 12345678 is
  // rounded to 1.234568E+07.
  for (double v : {7.0, 12.0, -3.0, 0.0, 1234567.0, 12345678.0, 0.5, -2.25, 100000.0}) m.s.print_number_line(1, v);
  m.s.close(1);
  // Each line as the reference run-time writes it.
  EXPECT_EQ(m.dir.read("in.dat"),
            " 7 \r\n 12 \r\n-3 \r\n 0 \r\n 1234567 \r\n 1.234568E+07 \r\n .5 \r\n-2.25 \r\n 100000 \r\n");
}

TEST(NumberLines, TheFileReplacesTheOldOneOnlyWhenClosed) {
  Machine m;
  m.dir.write("in.dat", " 1 \r\n 2 \r\n");
  m.s.open_output(1, "IN.DAT");
  m.s.print_number_line(1, 7);
  EXPECT_EQ(m.dir.read("in.dat"), " 1 \r\n 2 \r\n") << "the old file stays until the close";
  // A failure before the close drops what was written.
  EXPECT_EQ(exit_status_of([&] { m.s.input_string(2); }), 52);
  // The failing call is on channel 2, which was never opened, so the file lost is one the failure
  // had nothing to do with.
  EXPECT_EQ(m.errors.str(), "gapz: Bad file number in INPUT # (#2 is not open)\n");
  EXPECT_EQ(m.dir.read("in.dat"), " 1 \r\n 2 \r\n");
}

// The program end counts as a close: both lines reach the file although close is never called. An
// end through a failure drops them instead. A status of -1 would mean that end() had returned.
TEST(NumberLines, EndClosesTheFilesAndEndsWithStatusZero) {
  Machine m;
  m.s.open_output(1, "IN.DAT");
  m.s.print_number_line(1, 0);
  m.s.print_number_line(1, 6);
  EXPECT_EQ(exit_status_of([&] { m.s.end(); }), 0);
  EXPECT_EQ(m.dir.read("in.dat"), " 0 \r\n 6 \r\n");
  EXPECT_EQ(m.errors.str(), "");
}

// ---- WRITE # --------------------------------------------------------------

// Texts in quotes (a quote inside left out), numbers without blanks, commas
// between; INPUT # reads each item back as it was written.
TEST(WriteLines, ItemsInQuotesAndCommasThatInputReadsBack) {
  Machine m;
  m.s.open_output(1, "IN.DAT");
  const DataItem items[] = {std::string_view("3 digits, borrowing"), 245, std::string_view("say \"hi\""), -7};
  m.s.write_items(1, items);
  // A call without items still writes its line end, which is the second CR LF in the text expected
  // below.
  m.s.write_items(1, std::span<const DataItem>{});
  m.s.close(1);
  // The comma inside the first text is why texts need quotes; without them it would read back as
  // two items. Numbers stand bare, with none of the blanks PRINT # puts around them.
  EXPECT_EQ(m.dir.read("in.dat"), "\"3 digits, borrowing\",245,\"say hi\",-7\r\n\r\n");
  m.s.open_input(1, "IN.DAT");
  EXPECT_EQ(m.s.input_string(1), "3 digits, borrowing");
  EXPECT_EQ(m.s.input_string(1), "245");
  EXPECT_EQ(m.s.input_string(1), "say hi");
  EXPECT_EQ(m.s.input_string(1), "-7");
  m.s.close(1);
  // Only to a file open for output.
  m.s.open_input(2, "IN.DAT");
  EXPECT_EQ(exit_status_of([&] { m.s.write_items(2, items); }), 54);
  EXPECT_EQ(m.errors.str(), "gapz: Bad file mode in WRITE # (#2, \"IN.DAT\" is open for input)\n");
}

// ---- File failures ------------------------------------------------------

TEST(FileFailures, EachHasItsMessageAndStatus) {
  // One way to fail: what to do, the exit status and the whole error text. Status 52 serves both a
  // channel number OPEN does not take and a channel that is not open.
  struct Case {
    std::function<void(Services&)> action;
    int status;
    const char* message;
  };
  const Case cases[] = {
      {[](Services& s) { s.open_input(1, "OUT.DAT"); }, 53,
       "gapz: File not found in OPEN (\"OUT.DAT\" for input as #1)\n"},
      {[](Services& s) { s.open_input(1, "../OUT.DAT"); }, 64,
       "gapz: Bad file name in OPEN (\"../OUT.DAT\" for input as #1)\n"},
      {[](Services& s) { s.open_output(16, "IN.DAT"); }, 52,
       "gapz: Bad file number in OPEN (\"IN.DAT\" for output as #16)\n"},
      {[](Services& s) {
         // This open has to succeed, so that the second one fails because the channel is taken and
         // not because of the name.
         s.open_output(1, "IN.DAT");
         s.open_output(1, "X.DAT");
       },
       55, "gapz: File already open in OPEN (\"X.DAT\" for output as #1)\n"},
      {[](Services& s) {
         // IN.DAT is open and not yet closed when the read fails, so the check for a leftover file
         // has something to find.
         s.open_output(1, "IN.DAT");
         s.input_string(1);
       },
       54, "gapz: Bad file mode in INPUT # (#1, \"IN.DAT\" is open for output)\n"},
      {[](Services& s) { s.print_number_line(3, 1); }, 52, "gapz: Bad file number in PRINT # (#3 is not open)\n"},
  };
  for (const Case& c : cases) {
    Machine m;
    EXPECT_EQ(exit_status_of([&] { c.action(m.s); }), c.status) << c.message;
    EXPECT_EQ(m.errors.str(), c.message);
    EXPECT_FALSE(m.dir.exists("in.dat")) << "nothing half-written is left";
  }
}

TEST(FileFailures, AFileThatCannotBeCreated) {
  Machine m;
  // Output takes its final name only at the close, so a directory of that name may not be noticed
  // until then.
  std::filesystem::create_directory(m.dir.path() / "in.dat");  // a directory in the way
  // Open, print and close run as one action because the test does not fix which of them fails. For
  // the same reason the message is checked only up to the operation's name.
  const int status = exit_status_of([&] {
    m.s.open_output(1, "IN.DAT");
    m.s.print_number_line(1, 7);
    m.s.close(1);
  });
  EXPECT_EQ(status, 75);
  EXPECT_NE(m.errors.str().find("gapz: Path/File access error in "), std::string::npos) << m.errors.str();
  EXPECT_NE(m.errors.str().find("\"IN.DAT\""), std::string::npos) << m.errors.str();
}

// ---- Built-in list --------------------------------------------------------

TEST(BuiltInList, ReadsTextsAndNumbersInOrder) {
  Machine m;
  static constexpr DataItem kList[] = {std::string_view("You got it!"), std::string_view("Give me four!"), 51,
                                       -32086, 0};
  m.s.set_data(kList);
  EXPECT_EQ(m.s.read_string(), "You got it!");
  EXPECT_EQ(m.s.read_string(), "Give me four!");
  EXPECT_EQ(m.s.read_integer(), 51);
  // The list holds -32086, which is 33450 - 65536, so its sixteen bits read without sign are
  // 0x82AA.
  EXPECT_EQ(static_cast<std::uint16_t>(m.s.read_integer()), 0x82AA);
  EXPECT_EQ(m.s.read_string(), "0") << "a number read as text is its decimal text";
  // Text and number reads share one position in the list; restore sets it back to the first item.
  m.s.restore();
  EXPECT_EQ(m.s.read_string(), "You got it!");
}

TEST(BuiltInList, ReadingPastTheEndOrATextAsANumberStops) {
  Machine m;
  static constexpr DataItem kList[] = {std::string_view(" 12 "), std::string_view("Way to go!")};
  m.s.set_data(kList);
  EXPECT_EQ(m.s.read_integer(), 12) << "a text that is a number reads as one";
  EXPECT_EQ(exit_status_of([&] { m.s.read_integer(); }), 13);
  // Items are counted from 1 in the message, and the blanks around " 12 " did not stop it from
  // being read as a number.
  EXPECT_EQ(m.errors.str(), "gapz: Type mismatch in READ (item 2 \"Way to go!\" is not a number)\n");

  // The first machine's program has ended, so the second failure gets a new one, with its own
  // position in the list and an empty error text.
  Machine end;
  end.s.set_data(kList);
  end.s.read_string();
  end.s.read_string();
  EXPECT_EQ(exit_status_of([&] { end.s.read_string(); }), 4);
  EXPECT_EQ(end.errors.str(), "gapz: Out of DATA in READ (item 3 of 2)\n");
}

}  // namespace
}  // namespace zub::runtime
