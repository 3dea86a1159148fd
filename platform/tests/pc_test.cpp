// The virtual PC as the programs use it: keyboard, console, teletype, timer,
// files, exit.  (The printer has its own tests.)
#include <gtest/gtest.h>
#include <signal.h>

#include <array>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "interrupts.h"
#include "zub/testing/temp_dir.h"
#include "zub/platform/host.h"
#include "zub/platform/pc.h"

namespace zub::platform {
namespace {

using zub::test_support::files_in;
using zub::test_support::mode_of;
using zub::test_support::TempDir;

namespace fs = std::filesystem;

// Runs a virtual PC through its public calls and checks what a program would find afterwards. Most
// tests build a Pc from headless options, feed it keys from a script or with push_key, and read
// back display memory, the clock, the tick vector or the files of a temporary folder. A program's
// end comes as a ProgramExit exception, so the same Pc can still be examined after it. Options are
// filled in before the Pc is built, because its constructor takes them and refuses a bad key
// script there. The tests of fatal messages put a scripted window with its own clock in the place
// of a real one, so that waits take no real time.
Options with_keys(std::string script) {
  Options o = Options::headless_virtual();
  o.key_script = std::move(script);
  return o;
}

// The text of row `row` of the 80x25 text screen.
std::string text_row(const Pc& pc, int row) {
  std::string s;
  // A cell is two bytes, the character and then its attribute, so row 1, column 3 is found at (80
  // + 3) * 2 = 166.
  for (int c = 0; c < 80; ++c) s += static_cast<char>(pc.display()[static_cast<std::size_t>((row * 80 + c) * 2)]);
  while (!s.empty() && s.back() == ' ') s.pop_back();
  // Trailing blanks are cut, so a cleared row compares equal to "" and a test need not pad its
  // text to 80 columns.
  return s;
}

// Whether the 8x8 cell at (row, column) of the mode 4 screen shows `c` as
// the teletype draws it: colour 3 on colour 0.
bool cell_shows(const Pc& pc, int row, int column, char c) {
  // The glyph is eight bytes, one for each pixel row from the top down.
  const auto glyph = font_glyph(static_cast<std::uint8_t>(c));
  for (int gy = 0; gy < 8; ++gy)
    for (int gx = 0; gx < 8; ++gx) {
      // Bit 7 is the leftmost pixel: gx 0 shifts by 7, gx 7 by 0. A clear bit must be colour 0, so
      // what was under the character has to be gone as well.
      const int want = ((glyph[static_cast<std::size_t>(gy)] >> (7 - gx)) & 1) ? 3 : 0;
      if (cga_pixel(pc.display(), column * 8 + gx, row * 8 + gy) != want) return false;
    }
  return true;
}

// ---------------------------------------------------------------------------

TEST(Keyboard, BufferHoldsSixteenKeysAndReadyDoesNotRemove) {
  Pc pc(with_keys(""), "test");
  // The characters run from 'a' to 'p'. They share one scan code, as only the characters are
  // compared below.
  for (int i = 0; i < 16; ++i) EXPECT_TRUE(pc.push_key(Key{static_cast<std::uint8_t>('a' + i), 0x1E}));
  EXPECT_FALSE(pc.push_key(Key{'z', 0x2C})) << "the 17th key is lost, as on the PC";
  EXPECT_TRUE(pc.key_ready());
  EXPECT_TRUE(pc.key_ready());
  // The keys come out in the order they went in, starting with 'a', so the refused 17th key has
  // overwritten nothing.
  for (int i = 0; i < 16; ++i) EXPECT_EQ(pc.read_key().ascii, 'a' + i);
}

// Two sources feed read_key: the buffer that push_key fills, and the script. clear_keys empties
// the first and must leave the script's position alone.
TEST(Keyboard, ClearingTheBufferDropsTheKeysTypedButNoKeyOfTheScript) {
  Pc pc(with_keys("ab"), "test");
  EXPECT_TRUE(pc.push_key(Key{'x', 0x2D}));
  EXPECT_TRUE(pc.push_key(Key{'y', 0x15}));
  pc.clear_keys();
  // The script types its next key when the program looks for one.
  EXPECT_EQ(pc.read_key().ascii, 'a');
  // The buffer is empty here and 'b' is still in the script, so this clearing has nothing to drop.
  pc.clear_keys();
  EXPECT_EQ(pc.read_key().ascii, 'b');
  // Keys typed after the clearing stay.
  pc.clear_keys();
  EXPECT_TRUE(pc.push_key(Key{'z', 0x2C}));
  EXPECT_EQ(pc.read_key().ascii, 'z');
}

TEST(KeyScript, TypesCharactersAndNamedKeysAsTheBiosReportsThem) {
  // The plain blanks and the line break in this script type nothing, which lets long scripts be
  // laid out freely. A space has to be written <Space>, and '<' itself <lt>.
  Pc pc(with_keys("aB 1\n <Enter><Esc><Space><Backspace><Tab><Up><Down><Left><Right><F1><F10><lt><Ctrl-C>"),
        "test");
  // Keys without a character have ascii 0 and are told apart by their scan code. 'B' carries the
  // scan code of the B key, and <Ctrl-C> is character 3 with the scan code of the C key.
  const std::vector<Key> expected{
      {'a', 0x1E}, {'B', 0x30}, {'1', 0x02}, {13, 0x1C}, {27, 0x01}, {32, 0x39}, {8, 0x0E},
      {9, 0x0F},   {0, 0x48},   {0, 0x50},   {0, 0x4B}, {0, 0x4D}, {0, 0x3B}, {0, 0x44},
      {'<', 0x33}, {3, 0x2E},
  };
  for (const Key& k : expected) {
    const Key got = pc.read_key();
    EXPECT_EQ(got.ascii, k.ascii);
    EXPECT_EQ(got.scan, k.scan);
  }
}

// Letters beyond ASCII in UTF-8, as the window's text input delivers them:
// the code page's letters as themselves, others as the nearest it has.
TEST(KeyScript, TypesLettersBeyondAsciiAsTheWindowDoes) {
  Pc pc(with_keys("Zo\u00EB M\u00FCller\u0142\u00DF<Enter>"), "test");
  // The letters that code page 437 holds arrive as its codes, 0x89, 0x81 and 0xE1, with scan code
  // 0. The Polish l with a stroke is not in it and comes as a plain 'l' with that key's scan code.
  const std::vector<Key> expected{{'Z', 0x2C}, {'o', 0x18}, {0x89, 0},    {'M', 0x32}, {0x81, 0}, {'l', 0x26},
                                  {'l', 0x26}, {'e', 0x12}, {'r', 0x13}, {'l', 0x26}, {0xE1, 0}, {13, 0x1C}};
  for (const Key& k : expected) {
    const Key got = pc.read_key();
    EXPECT_EQ(got.ascii, k.ascii);
    EXPECT_EQ(got.scan, k.scan);
  }
}

TEST(KeyScript, BadScriptsAreRefusedWithTheirPlace) {
  // One refused script and a part of the message that must name the fault.
  struct Case {
    std::string script;
    std::string said;
  };
  // Offsets count from 0: in "ab<Enter" the '<' stands at 2. The byte 235 is 0xEB written in
  // decimal.
  const Case cases[] = {
      {"<Enterr>", "unknown key <Enterr>"},
      {"<wait x>", "bad tick count"},
      {"<F11>", "unknown key <F11>"},
      {"ab<Enter", "unclosed '<' at offset 2"},
      {"ab\x01", "cannot type the character code 1 at offset 2"},
      {"Zo\xEB", "the byte 235 at offset 2 starts no UTF-8 character"},
      {"a\u20AC", "cannot type the character U+20AC at offset 1"},
  };
  for (const Case& c : cases) {
    try {
      // No key is read here: building the Pc must be enough to have the script refused, so a
      // mistake in it shows before the program has run at all.
      Pc pc(with_keys(c.script), "test");
      FAIL() << c.script << " was accepted";
    } catch (const std::runtime_error& e) {
      // The message must say both that the key script is at fault and what is wrong in it.
      EXPECT_NE(std::string(e.what()).find("key script"), std::string::npos) << e.what();
      EXPECT_NE(std::string(e.what()).find(c.said), std::string::npos) << e.what();
    }
  }
}

TEST(KeyScript, WaitLetsTicksPassBeforeTheNextKey) {
  Pc pc(with_keys("a<wait 10>b"), "test");
  EXPECT_EQ(pc.read_key().ascii, 'a');
  const std::uint64_t before = pc.now_ns();
  EXPECT_EQ(pc.read_key().ascii, 'b');
  // Nanoseconds times ticks per second, divided by 1e9, gives ticks. Ten ticks at about 18.2 a
  // second are some 549 ms of virtual time.
  const double ticks = static_cast<double>(pc.now_ns() - before) * kTickHz / 1e9;
  // A tick of leeway on either side, since the wait need not begin exactly on a tick.
  EXPECT_GE(ticks, 9.0);
  EXPECT_LE(ticks, 11.0);
}

TEST(KeyScript, UsedUpWhileWaitingEndsTheProgramWithStatus3) {
  Pc pc(with_keys("x"), "test");
  // Graphics mode is set first so that finding mode 3 at the end proves a change back.
  pc.set_video_mode(4);
  EXPECT_EQ(pc.read_key().ascii, 'x');
  try {
    // Buffer and script are both empty now. Without the exit this read would wait for a key that
    // cannot come.
    pc.read_key();
    FAIL() << "a wait for a key with no keys left must end the program";
  } catch (const ProgramExit& e) {
    EXPECT_EQ(e.status, 3);
  }
  EXPECT_EQ(pc.video_mode(), 3) << "text mode is restored at the end";
}

TEST(KeyScript, CtrlBreakEndsTheProgramAndRestoresTheTickVector) {
  Pc pc(with_keys("<Ctrl-Break>"), "test");
  int previous_calls = 0;
  // A counting handler is put in first and then read back, so the hook below has a known
  // predecessor to chain to.
  pc.set_tick_vector([&] { ++previous_calls; });
  const TickHandler bios = pc.get_tick_vector();
  int hook_calls = 0;
  // The earlier handler is captured by value, as a chaining program keeps its own copy of the old
  // vector; the counters are captured by reference.
  pc.set_tick_vector([&, bios] {
    ++hook_calls;
    bios();
  });
  EXPECT_THROW(pc.read_key(), ProgramExit);
  // After the end the hook is gone: time passing calls nothing of ours.
  const int calls = hook_calls;
  // The vector is called directly instead of letting time pass, so the check does not depend on a
  // tick falling due.
  pc.get_tick_vector()();
  EXPECT_EQ(hook_calls, calls);
}

// ---------------------------------------------------------------------------

TEST(Console, WordsAreReadAsScanfReadsThemLeavingTheRestOfTheLine) {
  // The first Enter makes an empty line; the two spaces before "mary" are skipped as leading
  // blanks.
  Pc pc(with_keys("<Enter><Space><Space>mary<Space>ann<Enter>"), "test");
  EXPECT_EQ(pc.console_read_word(), "mary") << "an empty line does not end the reading";
  // The script is used up by now, so a second look at the keyboard would throw ProgramExit instead
  // of returning "ann".
  EXPECT_EQ(pc.console_read_word(), "ann") << "the rest of the line is the next word, without more typing";
}

TEST(Console, LineInputEchoesAndBackspaceErasesOnScreen) {
  Pc pc(with_keys("Annx<Backspace><Space><Space>Lee<Enter>"), "test");
  pc.set_video_mode(4);
  // The arguments are page, row and column.
  pc.set_cursor(0, 12, 20);
  EXPECT_EQ(pc.console_read_word(), "Ann");
  EXPECT_TRUE(cell_shows(pc, 12, 20, 'A'));
  EXPECT_TRUE(cell_shows(pc, 12, 22, 'n'));
  // "Ann" takes columns 20 to 22 and the x column 23. Backspace returns to 23, the two spaces fill
  // 23 and 24, and the L lands on 25. Had the cursor not moved back, the L would be one column
  // further on.
  EXPECT_TRUE(cell_shows(pc, 12, 23, ' ')) << "the x was erased";
  EXPECT_TRUE(cell_shows(pc, 12, 25, 'L'));
  EXPECT_EQ(pc.console_read_word(), "Lee");
  // Both words came from one line ended by one Enter, so the cursor has moved down from row 12
  // just once.
  EXPECT_EQ(pc.cursor_row(), 13) << "Enter moves to the next line";
  EXPECT_EQ(pc.cursor_column(), 0);
}

TEST(Console, ReadKeyGivesExtendedKeysAsZeroThenScanCode) {
  Pc pc(with_keys("q<Up>"), "test");
  EXPECT_EQ(pc.console_read_key(), 'q');
  // One press of <Up> answers two calls: this one gives 0 and the next the scan code, so the Pc
  // has to keep the second half between calls.
  EXPECT_EQ(pc.console_read_key(), 0);
  EXPECT_EQ(pc.console_read_key(), 0x48);
}

TEST(Console, CtrlCAtConsoleInputEndsTheProgram) {
  Pc pc(with_keys("<Ctrl-C>"), "test");
  // Console input takes Ctrl-C as the end of the program, whereas read_key hands it over as the
  // plain character 3.
  EXPECT_THROW(pc.console_read_key(), ProgramExit);
}

// ---------------------------------------------------------------------------

TEST(Teletype, TextModeWritesCharactersWithTheirAttributeAndScrolls) {
  Pc pc(Options::headless_virtual(), "test");
  pc.set_video_mode(3);
  pc.console_write("Loading...");
  EXPECT_EQ(text_row(pc, 0), "Loading...");
  // Byte 1 is the attribute of the top left cell; 0x07 is light grey on black.
  EXPECT_EQ(pc.display()[1], 0x07);
  // The carriage return goes to column 0 without clearing the row. A and B replace "Lo", the
  // backspace steps back onto the B, and C replaces it, which leaves "ading..." in place.
  pc.console_write("\rAB\bC\r\nnext");
  EXPECT_EQ(text_row(pc, 0), "ACading...");
  EXPECT_EQ(text_row(pc, 1), "next");
  pc.set_cursor(0, 24, 0);
  pc.console_write("bottom\r\n");
  EXPECT_EQ(text_row(pc, 23), "bottom") << "a line feed on the last row scrolls";
  // Each row moved up by one: "next" from row 1 to row 0, "bottom" from row 24 to row 23, and the
  // last row became blank.
  EXPECT_EQ(text_row(pc, 0), "next");
  EXPECT_EQ(text_row(pc, 24), "");
}

TEST(Teletype, GraphicsModeDrawsGlyphsInColour3OnColour0AndWrapsAt40Columns) {
  Pc pc(Options::headless_virtual(), "test");
  pc.set_video_mode(4);
  // Colour 1 everywhere first: the teletype replaces the whole cell.
  std::fill(pc.display().begin(), pc.display().end(), std::uint8_t{0x55});
  // Starting at column 38 of 40, S and C fill the row and O is the first character to need a new
  // one.
  pc.set_cursor(0, 23, 38);
  pc.console_write("SCO");
  EXPECT_TRUE(cell_shows(pc, 23, 38, 'S'));
  EXPECT_TRUE(cell_shows(pc, 23, 39, 'C'));
  EXPECT_TRUE(cell_shows(pc, 24, 0, 'O')) << "column 40 wraps to the next row";
  pc.set_cursor(0, 24, 5);
  // The R goes to row 24, column 5; the line feed then scrolls it to row 23 along with the O.
  pc.console_write("R\n");
  EXPECT_TRUE(cell_shows(pc, 23, 0, 'O')) << "the screen scrolled up one text row";
  EXPECT_TRUE(cell_shows(pc, 23, 5, 'R'));
  // Pixel row 199 is the lowest of the 200. It held colour 1 before, so it must have been cleared
  // by the scroll.
  for (int x = 0; x < 320; ++x) EXPECT_EQ(cga_pixel(pc.display(), x, 199), 0) << "the new row is colour 0";
}

TEST(Video, ModeSetClearsAndMode4StartsWithPalette1) {
  Pc pc(Options::headless_virtual(), "test");
  pc.set_video_mode(4);
  // A mark in display memory, another palette and a background are set, so that each reset by the
  // second mode set can be seen. The mode is the same one, and it still has to clear.
  pc.display()[100] = 0xFF;
  pc.select_palette(0);
  pc.set_background(1);
  pc.set_video_mode(4);
  EXPECT_EQ(pc.display()[100], 0);
  EXPECT_EQ(pc.screen().palette, 1);
  EXPECT_EQ(pc.screen().background, 0);
  pc.select_palette(0);
  const RgbImage img = render_screen(pc.screen());
  ASSERT_EQ(img.width, 320);
  // Four pixels share a byte, two bits each with the leftmost in the top bits: 0x1B is 00 01 10
  // 11.
  pc.display()[0] = 0x1B;  // colours 0 1 2 3
  const RgbImage shown = render_screen(pc.screen());
  EXPECT_EQ(shown.pixels[0], 0x000000u);
  EXPECT_EQ(shown.pixels[1], 0x00AA00u);
  EXPECT_EQ(shown.pixels[2], 0xAA0000u);
  EXPECT_EQ(shown.pixels[3], 0xAA5500u);
}

// The setting palette shows the picture's four colours in other colours,
// each colour still its own: the machine's other palette whichever the
// program chose (bright with the background's bit 4), or high contrast.
// Text screens stay as they are.
TEST(Video, ThePalettesSettingShowsTheFourColoursOtherwise) {
  // One setting, the palette and background the program chooses, and the RGB values expected for
  // colours 0 to 3.
  struct Case {
    ScreenColours colours;
    std::uint8_t palette;
    std::uint8_t background;
    std::array<std::uint32_t, 4> shown;
  };
  // The background 0x11 is bit 4 for brightness plus colour 1, blue. With cyan_magenta it gives a
  // blue colour 0 and bright others; with high_contrast colour 0 stays black and the background
  // has no effect.
  const Case cases[] = {
      {ScreenColours::standard, 0, 0, {0x000000, 0x00AA00, 0xAA0000, 0xAA5500}},
      {ScreenColours::standard, 1, 0, {0x000000, 0x00AAAA, 0xAA00AA, 0xAAAAAA}},
      {ScreenColours::cyan_magenta, 0, 0, {0x000000, 0x00AAAA, 0xAA00AA, 0xAAAAAA}},
      {ScreenColours::cyan_magenta, 1, 0, {0x000000, 0x00AAAA, 0xAA00AA, 0xAAAAAA}},
      {ScreenColours::cyan_magenta, 0, 0x11, {0x0000AA, 0x55FFFF, 0xFF55FF, 0xFFFFFF}},
      {ScreenColours::high_contrast, 0, 0, {0x000000, 0x56B4E9, 0xD55E00, 0xF0E442}},
      {ScreenColours::high_contrast, 1, 0x11, {0x000000, 0x56B4E9, 0xD55E00, 0xF0E442}},
  };
  for (const Case& c : cases) {
    Options options = Options::headless_virtual();
    options.colours = c.colours;
    Pc pc(options, "test");
    pc.set_video_mode(4);
    pc.select_palette(c.palette);
    pc.set_background(c.background);
    pc.display()[0] = 0x1B;  // colours 0 1 2 3
    const RgbImage shown = render_screen(pc.screen());
    for (std::size_t i = 0; i < 4; ++i)
      EXPECT_EQ(shown.pixels[i], c.shown[i]) << static_cast<int>(c.colours) << " palette " << int{c.palette} << " colour " << i;
    pc.set_video_mode(3);
    pc.teletype('A');
    const RgbImage text = render_screen(pc.screen());
    // The brightest pixel is the grey of the letter on black. A setting that leaked into text mode
    // would show as another largest value.
    EXPECT_EQ(*std::max_element(text.pixels.begin(), text.pixels.end()), 0xAAAAAAu) << "grey text as ever";
  }
}

// ---------------------------------------------------------------------------

TEST(Timer, TheHookRunsOnEveryTickAndCanChain) {
  Pc pc(Options::headless_virtual(), "test");
  int bios_calls = 0;
  // Replaces the handler the Pc starts with by a counter, so that calls passed on by the hook can
  // be counted.
  pc.set_tick_vector([&] { ++bios_calls; });
  const TickHandler previous = pc.get_tick_vector();
  int hook_calls = 0;
  pc.set_tick_vector([&, previous] {
    ++hook_calls;
    previous();
  });
  // Five seconds of busy loop: about 91 ticks.
  pc.busy_loop(5'000'000'000ULL / kBusyTurnNs);
  // 5 s at about 18.2 ticks a second make 91, give or take the tick at either end.
  EXPECT_NEAR(hook_calls, 5 * kTickHz, 1.0);
  EXPECT_EQ(bios_calls, hook_calls);
  // With the old handler put back, one idle() lets one tick pass. It raises bios_calls alone,
  // hence the difference of exactly 1.
  pc.set_tick_vector(previous);
  pc.idle();
  EXPECT_EQ(bios_calls, hook_calls + 1);
}

TEST(Timer, TimeOfDayStartsAtTheSetTimeAndWrapsAtMidnight) {
  Options o = Options::headless_virtual();
  // 23:59:59 is second 86399, one second before midnight.
  o.start_seconds = 23 * 3600 + 59 * 60 + 59;
  Pc pc(o, "test");
  const double start = pc.seconds_since_midnight();
  // The clock moves in whole ticks of about 55 ms, so the first reading can be off by nearly that
  // much.
  EXPECT_NEAR(start, 86399.0, 0.06);
  EXPECT_EQ(pc.seconds_since_midnight(), start) << "a second read in a row is free";
  // The third reading in a row moves the clock. Without this a program that loops until the time
  // changes would hang, as virtual time does not run by itself.
  const double next = pc.seconds_since_midnight();
  EXPECT_NEAR(next - start, 1 / kTickHz, 1e-6) << "polling an unchanged clock lets one tick pass";
  // Forty ticks are about 2.2 s, so the clock ends some 1.2 s past midnight; without the wrap it
  // would read over 86400.
  for (int i = 0; i < 40; ++i) pc.idle();
  EXPECT_LT(pc.seconds_since_midnight(), 2.0);
  EXPECT_LT(pc.time_of_day_ticks(), kTicksPerDay);
}

TEST(Timer, AVirtualRunIsTheSameEveryTime) {
  // Each call builds a fresh Pc and notes the tick count after each key, so two runs agree only if
  // nothing of the host's real clock enters.
  auto run = [] {
    Pc pc(with_keys("ab<wait 3>c"), "test");
    std::vector<std::uint32_t> seen;
    for (int i = 0; i < 3; ++i) {
      pc.read_key();
      seen.push_back(pc.time_of_day_ticks());
    }
    return seen;
  };
  EXPECT_EQ(run(), run());
}

TEST(Speaker, BusyLoopNoteDelayLastsAbout2Point5MsPerUnit) {
  Pc pc(Options::headless_virtual(), "test");
  const std::uint64_t before = pc.now_ns();
  // 501 turns for each of 100 units: 50,100 turns in about 250 ms, or about 5 microseconds a turn.
  pc.busy_loop(501 * 100);
  EXPECT_NEAR(static_cast<double>(pc.now_ns() - before) / 1e6, 250.0, 1.0);
}

// ---------------------------------------------------------------------------

TEST(Files, NamesMatchWithoutRegardToCaseAndNewFilesAreLowerCase) {
  TempDir dir;
  Options o = Options::headless_virtual();
  o.directory = dir.path();
  Pc pc(o, "test");
  {
    // The inner block ends the writer's life before the file is looked at.
    auto f = pc.open_file("IN.DAT", FileMode::write, Translation::text);
    ASSERT_TRUE(f);
    EXPECT_TRUE(f->write(" 7 \n 12 \n"));
    EXPECT_TRUE(f->close());
  }
  EXPECT_TRUE(fs::exists(dir.path() / "in.dat"));
  // Text translation writes each "\n" as "\r\n"; reading the file as text further down turns it
  // back.
  EXPECT_EQ(dir.read("in.dat"), " 7 \r\n 12 \r\n");
  EXPECT_TRUE(pc.file_exists("in.DAT"));
  auto r = pc.open_file("In.Dat", FileMode::read, Translation::text);
  ASSERT_TRUE(r);
  std::string text;
  // get() gives a negative value at the end of the file, so it must be tested as an int before it
  // is cast to char.
  for (int c = r->get(); c >= 0; c = r->get()) text += static_cast<char>(c);
  EXPECT_EQ(text, " 7 \n 12 \n");
  // An existing file keeps its own name when it is replaced.
  dir.write("OUT.DAT", "old and longer\r\n");
  {
    auto f = pc.open_file("out.dat", FileMode::write, Translation::text);
    ASSERT_TRUE(f);
    f->write("Ann\n");
    f->close();
  }
  // The new text is shorter than the old, so a file overwritten without being cut would show a
  // tail of it.
  EXPECT_EQ(dir.read("OUT.DAT"), "Ann\r\n");
  EXPECT_FALSE(fs::exists(dir.path() / "out.dat"));
  EXPECT_TRUE(pc.delete_file("Out.Dat"));
  EXPECT_FALSE(pc.file_exists("out.dat"));
  EXPECT_FALSE(pc.delete_file("out.dat"));
}

// Everything in a folder: names and contents.
std::map<std::string, std::string> folder_contents(const TempDir& dir) {
  // A snapshot that can be compared with ==, to prove that a folder did not change.
  std::map<std::string, std::string> files;
  for (const std::string& name : files_in(dir.path())) files[name] = dir.read(name);
  return files;
}

TEST(Files, TheGamesFilesAreReadFromTheShareFolderAndNeverWrittenThere) {
  TempDir game;
  TempDir share;
  share.write("zub_shp1.cpr", "installed picture");
  share.write("IN.DAT", " 1 \r\n");
  share.write("records.csv", "installed\n");
  // Taken before the Pc exists and compared at the very end, after the writes and deletions.
  const auto installed = folder_contents(share);
  Options o = Options::headless_virtual();
  o.directory = game.path();
  o.share_dir = share.path();
  Pc pc(o, "test");
  // Reads a whole file through the Pc. "(none)" tells a file that cannot be opened from one that
  // is empty.
  const auto read_all = [&](std::string_view name) {
    std::string text;
    auto f = pc.open_file(name, FileMode::read, Translation::binary);
    if (!f) return std::string("(none)");
    for (int c = f->get(); c >= 0; c = f->get()) text += static_cast<char>(c);
    return text;
  };

  EXPECT_TRUE(pc.file_exists("ZUB_SHP1.CPR"));
  EXPECT_EQ(read_all("ZUB_SHP1.CPR"), "installed picture") << "a file the game folder lacks";
  game.write("Zub_Shp1.cpr", "replacement");
  EXPECT_EQ(read_all("zub_shp1.cpr"), "replacement") << "the game folder's own file wins";

  // Writing, replacing and deleting happen in the game folder only.
  for (const std::string_view name : {"in.dat", "RECORDS.CSV", "new.txt"}) {
    auto f = pc.open_file(name, FileMode::write, Translation::binary);
    ASSERT_TRUE(f) << name;
    EXPECT_TRUE(f->write("written"));
    EXPECT_TRUE(f->close());
  }
  EXPECT_EQ(game.read("in.dat"), "written");
  EXPECT_EQ(game.read("records.csv"), "written");
  EXPECT_EQ(read_all("IN.DAT"), "written");
  EXPECT_TRUE(pc.delete_file("in.dat"));
  // Deleting took away the game folder's copy, which had been hiding the installed one.
  EXPECT_EQ(read_all("in.dat"), " 1 \r\n") << "the installed file shows again";
  // Set to an error beforehand, so that finding it clear afterwards shows that delete_file itself
  // reported no error.
  std::error_code stayed = std::make_error_code(std::errc::io_error);
  EXPECT_FALSE(pc.delete_file("in.dat", stayed)) << "an installed file is not deleted";
  EXPECT_FALSE(stayed) << "and none stays in the game folder: " << stayed.message();
  // Both refusals return false. The error code separates "nothing here to delete" from a name that
  // is a path and is not accepted.
  EXPECT_FALSE(pc.delete_file("../in.dat", stayed));
  EXPECT_EQ(stayed, std::errc::invalid_argument);
  EXPECT_EQ(folder_contents(share), installed);
}

TEST(Files, AFileWrittenIsTheOnlyOneOfItsNameAndDeletingTakesEveryCase) {
  TempDir dir;
  Options o = Options::headless_virtual();
  o.directory = dir.path();
  Pc pc(o, "test");
  // Two files that DOS would take for one: whichever name a program opens
  // after a write, it finds what was written.
  dir.write("in.dat", " 99 \r\n 88 \r\n");
  // These two names need a file system that tells upper from lower case.
  dir.write("In.Dat", " 77 \r\n 66 \r\n");
  {
    auto f = pc.open_file("IN.DAT", FileMode::write, Translation::text);
    ASSERT_TRUE(f);
    EXPECT_TRUE(f->write(" 1 \n 2 \n"));
    EXPECT_TRUE(dir.exists("in.dat") && dir.exists("In.Dat")) << "the old ones stay until the new one is closed";
    EXPECT_TRUE(f->close());
  }
  const std::set<std::string> names = files_in(dir.path());
  // One file must be left, but under which spelling is not laid down, so the test reads whichever
  // name it finds.
  ASSERT_EQ(names.size(), 1u);
  EXPECT_EQ(dir.read(*names.begin()), " 1 \r\n 2 \r\n");
  for (const char* name : {"in.dat", "IN.DAT", "In.Dat"}) {
    auto r = pc.open_file(name, FileMode::read, Translation::binary);
    ASSERT_TRUE(r) << name;
    // Each line is a blank, a digit, a blank, CR and LF: two lines of 5 bytes make 10.
    EXPECT_EQ(r->size(), 10u) << name;
  }
  // Deleting a DOS name deletes every case of it; a folder of that name is
  // no file and stays.
  dir.write("OUT.DAT", "a");
  dir.write("out.dat", "b");
  fs::create_directory(dir.path() / "Out.Dat");
  EXPECT_TRUE(pc.delete_file("out.dat"));
  EXPECT_FALSE(dir.exists("OUT.DAT"));
  EXPECT_FALSE(dir.exists("out.dat"));
  EXPECT_TRUE(fs::is_directory(dir.path() / "Out.Dat"));
  // Only the folder has this name now, so there is no file to delete and the answer is false.
  EXPECT_FALSE(pc.delete_file("out.dat"));
}

TEST(Files, NewFilesAreTheUsersAloneAndAReplacedFileKeepsItsMode) {
  TempDir dir;
  Options o = Options::headless_virtual();
  o.directory = dir.path();
  Pc pc(o, "test");
  // The ASSERT leaves just this lambda when it fails, not the whole test.
  const auto write = [&](const char* name) {
    auto f = pc.open_file(name, FileMode::write, Translation::text);
    ASSERT_TRUE(f);
    EXPECT_TRUE(f->write("x\n"));
    EXPECT_TRUE(f->close());
  };
  // A file made with the usual 0666 would come out as 0644, 0600 and 0664 under these masks.
  // Expecting 0600 under each shows that the mode does not depend on the mask.
  for (const mode_t mask : {mode_t{022}, mode_t{077}, mode_t{002}}) {
    // The mask belongs to the whole process, so the old one is kept and put back for the tests
    // that follow.
    const mode_t old = ::umask(mask);
    write("new.dat");
    EXPECT_EQ(mode_of(dir.path() / "new.dat"), 0600u) << "umask " << mask;
    // Removed so that the next turn makes a new file; a replaced one would keep its mode.
    fs::remove(dir.path() / "new.dat");
    ::umask(old);
  }
  dir.write("kept.dat", "old\r\n");
  // 0640 differs from the 0600 of a new file, so a mode that was not carried over would be
  // noticed.
  fs::permissions(dir.path() / "kept.dat", static_cast<fs::perms>(0640));
  write("KEPT.DAT");
  EXPECT_EQ(mode_of(dir.path() / "kept.dat"), 0640u);
  EXPECT_EQ(dir.read("kept.dat"), "x\r\n");
}

TEST(Files, TextReadsTakeCrLfOrLfAndBinaryIsUntranslated) {
  TempDir dir;
  Options o = Options::headless_virtual();
  o.directory = dir.path();
  Pc pc(o, "test");
  // The length 11 keeps the nine bytes up to and including the Ctrl-Z and two letters after it.
  // The literal is split because the 'a' of "after" would otherwise be read as another hex digit
  // of the escape.
  dir.write("mixed.txt", std::string("a\r\nb\nc\rd\x1A" "after", 11));
  auto read_all = [&](Translation t) {
    auto f = pc.open_file("MIXED.TXT", FileMode::read, t);
    std::array<std::uint8_t, 64> buf{};
    const std::size_t n = f->read(buf);
    return std::string(buf.begin(), buf.begin() + static_cast<std::ptrdiff_t>(n));
  };
  // CR LF becomes LF, a bare LF stays, and so does a CR with no LF behind it.
  EXPECT_EQ(read_all(Translation::text), "a\nb\nc\rd") << "Ctrl-Z ends a text file";
  EXPECT_EQ(read_all(Translation::binary), std::string("a\r\nb\nc\rd\x1A" "after", 11));
}

TEST(Files, AFileNotClosedLeavesTheOldOneAndNoPathsAreAccepted) {
  TempDir dir;
  Options o = Options::headless_virtual();
  o.directory = dir.path();
  Pc pc(o, "test");
  dir.write("in.dat", " 1 \r\n 2 \r\n");
  {
    auto f = pc.open_file("IN.DAT", FileMode::write, Translation::text);
    ASSERT_TRUE(f);
    // f goes out of scope without close(), so what was written has to be dropped and the old file
    // left alone.
    f->write(" 9");
  }  // the program ended before closing it
  EXPECT_EQ(dir.read("in.dat"), " 1 \r\n 2 \r\n");
  EXPECT_EQ(std::distance(fs::directory_iterator(dir.path()), fs::directory_iterator{}), 1) << "no temporary left";
  for (const char* bad : {"../in.dat", "/etc/passwd", "a\\b", "", ".."}) {
    // A refused name gives a null file, not an exception, and the same holds below for a missing
    // file opened for reading.
    EXPECT_FALSE(pc.open_file(bad, FileMode::read, Translation::binary)) << bad;
    EXPECT_FALSE(pc.open_file(bad, FileMode::write, Translation::binary)) << bad;
  }
  EXPECT_FALSE(pc.open_file("missing.dat", FileMode::read, Translation::text));
}

// A program killed outright while it wrote a file leaves its temporary
// behind; the next program that writes that name clears it away, but never
// the temporary of a writer that still runs.
TEST(Files, TemporariesOfKilledWritersGoWhenTheNameIsWrittenAgain) {
  TempDir dir;
  Options o = Options::headless_virtual();
  o.directory = dir.path();
  Pc pc(o, "test");
  // A child that ends at once supplies a process number that was real and is no longer running.
  const pid_t ended = ::fork();
  ASSERT_GE(ended, 0);
  // _exit ends the child without running the exit handlers or flushing the stream buffers it
  // inherited from the test.
  if (ended == 0) ::_exit(0);
  // Until it is waited for, an ended child still holds its process number and could pass for a
  // running writer.
  ASSERT_EQ(::waitpid(ended, nullptr, 0), ended);
  const std::string dead = std::to_string(ended);
  // The parent of the test is a process sure to exist and is not the test itself.
  const std::string alive = std::to_string(::getppid());
  const std::vector<std::string> left = {
      ".zub-out.dat-" + dead + "-abc123",   // killed while writing out.dat: goes
      ".zub-out.dat-" + alive + "-def456",  // a writer that runs: stays
      ".zub-in.dat-" + dead + "-ghi789",    // another name: stays until in.dat is written
      ".zub-out.dat-notapid-jkl012",        // not one of ours: stays
  };
  for (const std::string& name : left) dir.write(name, "half");
  auto f = pc.open_file("OUT.DAT", FileMode::write, Translation::text);
  ASSERT_TRUE(f);
  EXPECT_TRUE(f->write("x\n"));
  EXPECT_TRUE(f->close());
  EXPECT_EQ(dir.read("out.dat"), "x\r\n");
  EXPECT_FALSE(dir.exists(left[0]));
  for (std::size_t i = 1; i < left.size(); ++i) EXPECT_TRUE(dir.exists(left[i])) << left[i];
  // Opening and closing in.dat without writing anything is enough to clear that name's leftover.
  f = pc.open_file("in.dat", FileMode::write, Translation::text);
  ASSERT_TRUE(f);
  EXPECT_TRUE(f->close());
  EXPECT_FALSE(dir.exists(left[2]));
}

TEST(Files, ABreakBetweenDeletingAFileAndWritingItAnewWaitsForTheNewFile) {
  // As the launcher writes out.dat: delete, create, write, close.  A break
  // (Ctrl-Break, or Ctrl-C in the terminal) coming after the delete ends the
  // program only once the new file is there.
  install_interrupt_handlers();
  for (const bool by_signal : {false, true}) {
    TempDir dir;
    Options o = Options::headless_virtual();
    o.directory = dir.path();
    Pc pc(o, "test");
    dir.write("out.dat", "Old\r\n");
    // The deletion comes before the break. It is what makes the Pc hold the break back until the
    // file has been written anew.
    EXPECT_TRUE(pc.delete_file("out.dat"));
    if (by_signal) {
      ::raise(SIGINT);
    } else {
      pc.request_break();
    }
    // Opening, writing and closing run with the break pending, and none of them may throw.
    auto f = pc.open_file("out.dat", FileMode::write, Translation::text);
    ASSERT_TRUE(f);
    EXPECT_TRUE(f->write("Ann\nLee\n1\n"));
    EXPECT_TRUE(f->close());
    EXPECT_EQ(dir.read("out.dat"), "Ann\r\nLee\r\n1\r\n");
    EXPECT_THROW(pc.idle(), ProgramExit) << "the break is taken at the next wait";
  }
}

TEST(Exit, RestoresTextModeAndTheTickVectorThenThrowsTheStatus) {
  Pc pc(Options::headless_virtual(), "test");
  pc.set_video_mode(4);
  int calls = 0;
  pc.set_tick_vector([&] { ++calls; });
  try {
    pc.exit(8);
  } catch (const ProgramExit& e) {
    EXPECT_EQ(e.status, 8);
  }
  EXPECT_EQ(pc.video_mode(), 3);
  // Calls whatever handler is installed now; the count stays 0 if the program's own has been taken
  // out.
  pc.get_tick_vector()();
  EXPECT_EQ(calls, 0);
}

// A window as the hold after a fatal message sees it: someone looks at
// the screen; at a given poll a key is typed or the window is closed.  Its
// clock is its own: a sleep moves it on to the deadline at once.
class WatchedWindow : public Host {
 public:
  enum class Then { key, close };
  // Polls are counted from 1, so -1 matches none and stands for a window nobody touches.
  WatchedWindow(int at_poll, Then then) : at_poll_(at_poll), then_(then) {}
  bool interactive() const override { return true; }
  void present(const ScreenView& screen) override {
    last_mode = screen.mode;
    // The bytes are copied, since the Pc goes back to text mode afterwards and the test still
    // wants the screen as it was shown.
    last_memory.assign(screen.memory.begin(), screen.memory.end());
  }
  HostInput poll_input() override {
    HostInput input;
    // Counts each look and reports input at the chosen one alone; before and after it the input is
    // empty.
    if (++polls != at_poll_) return input;
    if (then_ == Then::key) {
      input.keys.push_back(Key{'k', 0x25});
    } else {
      input.closed = true;
    }
    return input;
  }
  void sleep_until(std::chrono::steady_clock::time_point deadline) override {
    // Measured before the clock moves, as the difference would be zero afterwards. A deadline
    // already past gives a negative length, which max ignores, and the next line does not turn the
    // clock back for it.
    longest_sleep = std::max(longest_sleep, deadline - clock);
    clock = std::max(clock, deadline);
  }
  std::chrono::steady_clock::time_point now() const override { return clock; }

  std::chrono::steady_clock::time_point clock{std::chrono::hours(1)};
  std::chrono::steady_clock::duration longest_sleep{};
  int polls = 0;
  std::uint8_t last_mode = 0;
  std::vector<std::uint8_t> last_memory;

 private:
  int at_poll_;
  Then then_;
};

TEST(Fatal, TheMessageGoesOnTheScreenOnALineOfItsOwnAndToTheMessageStream) {
  Pc pc(Options::headless_virtual(), "test");
  std::ostringstream messages;
  pc.set_message_stream(messages);
  pc.set_video_mode(4);
  // A value fatal() is not asked for, so a missing exception fails the check below.
  int status = -1;
  try {
    pc.fatal("Error: it broke", 7);
  } catch (const ProgramExit& e) {
    status = e.status;
  }
  EXPECT_EQ(status, 7);
  // The stream gets the program's name in front of the message; the screen shows the message
  // alone.
  EXPECT_EQ(messages.str(), "test: Error: it broke\n");
  EXPECT_EQ(pc.video_mode(), 3) << "the machine is restored";

  // In text mode the message stays in display memory (no mode change).
  Pc text(Options::headless_virtual(), "test");
  text.set_message_stream(messages);
  text.console_write("Loading...");
  EXPECT_THROW(text.fatal("Error: Cannot open data file out.dat", 1), ProgramExit);
  EXPECT_EQ(text_row(text, 0), "Loading...");
  // "Loading..." left the cursor at column 10, so the message had to begin a new row to keep clear
  // of it.
  EXPECT_EQ(text_row(text, 1), "Error: Cannot open data file out.dat");
}

TEST(Fatal, AWindowKeepsTheMessageUntilAKeyOrTheWindowIsClosed) {
  for (const WatchedWindow::Then then : {WatchedWindow::Then::key, WatchedWindow::Then::close}) {
    Options o = Options::headless_virtual();
    o.video = VideoBackEnd::window;
    auto window = std::make_unique<WatchedWindow>(5, then);
    // The reference is taken before the pointer is moved into the Pc, so the test can still read
    // what the window recorded.
    WatchedWindow& w = *window;
    Pc pc(o, "test", std::move(window));
    std::ostringstream messages;
    pc.set_message_stream(messages);
    pc.set_video_mode(4);
    pc.set_cursor(0, 2, 0);
    ASSERT_TRUE(pc.push_key(Key{'x', 0x2D})) << "typed before the message";
    EXPECT_THROW(pc.fatal("Bad file name in OPEN", 64), ProgramExit);
    // The x was in the buffer before the message. Had it counted as an answer, the wait would have
    // ended before the fifth poll.
    EXPECT_EQ(w.polls, 5) << "the key typed before does not end the wait; the one typed after does";
    EXPECT_EQ(w.last_mode, 4) << "shown in the mode it was written in";
    bool shown = true;
    // The message has 21 characters. It begins at row 2, column 0, so its glyphs lie in pixel rows
    // 16 to 23.
    for (int i = 0; i < 21; ++i) {
      const auto glyph = font_glyph(static_cast<std::uint8_t>(std::string_view("Bad file name in OPEN")[static_cast<std::size_t>(i)]));
      for (int gy = 0; gy < 8; ++gy)
        for (int gx = 0; gx < 8; ++gx)
          shown = shown && cga_pixel(w.last_memory, i * 8 + gx, 16 + gy) ==
                               (((glyph[static_cast<std::size_t>(gy)] >> (7 - gx)) & 1) ? 3 : 0);
    }
    EXPECT_TRUE(shown) << "the message at the cursor's row while the window waits";
    EXPECT_FALSE(pc.key_ready()) << "no key is left for anyone";
  }
  // Nobody comes: the wait ends after the hold time, sleeping between looks.
  {
    Options o = Options::headless_virtual();
    o.video = VideoBackEnd::window;
    auto window = std::make_unique<WatchedWindow>(-1, WatchedWindow::Then::key);
    WatchedWindow& w = *window;
    // The window's clock is noted before the Pc can move it.
    const auto shown_at = w.clock;
    Pc pc(o, "test", std::move(window));
    std::ostringstream messages;
    pc.set_message_stream(messages);
    EXPECT_THROW(pc.fatal("Error", 1), ProgramExit);
    // An exact comparison works because this clock moves by sleeps alone and takes no time for the
    // work between them.
    EXPECT_EQ(w.clock - shown_at, std::chrono::seconds(kMessageHoldSeconds));
    EXPECT_GT(w.longest_sleep, std::chrono::milliseconds(100)) << "the wait sleeps";
    EXPECT_LE(w.longest_sleep, std::chrono::milliseconds(250)) << "a signal is seen within a quarter second";
  }
  // Headless, the program ends at once.
  Options o = Options::headless_virtual();
  // A window is handed over, but the options do not choose the window back end, so it must not be
  // polled even once.
  auto window = std::make_unique<WatchedWindow>(1000, WatchedWindow::Then::key);
  WatchedWindow& w = *window;
  Pc pc(o, "test", std::move(window));
  std::ostringstream messages;
  pc.set_message_stream(messages);
  EXPECT_THROW(pc.fatal("Error", 1), ProgramExit);
  EXPECT_EQ(w.polls, 0);
}

TEST(Capture, APictureEachTimeTheProgramWaitsForAKeyOnAChangedScreen) {
  TempDir dir;
  Options o = with_keys("abc");
  o.capture_dir = dir.path() / "cap";
  Pc pc(o, "demo");
  pc.set_video_mode(4);
  pc.read_key();
  pc.read_key();  // same screen: no new capture
  pc.display()[0] = 0xFF;
  pc.read_key();
  EXPECT_THROW(pc.exit(0), ProgramExit);
  // The names carry a four-digit number in order of capture and the program's name given to the
  // Pc. The numbers count pictures, so the read on an unchanged screen leaves no gap.
  EXPECT_EQ(files_in(dir.path() / "cap"),
            (std::set<std::string>{"0001-demo.png", "0002-demo.png", "0003-demo.png"}));
  const std::string png = dir.read("cap/0002-demo.png");
  // A PNG begins with 8 signature bytes, then the length and type of the first chunk, then width
  // and height, which end at byte 24.
  ASSERT_GT(png.size(), 24u);
  EXPECT_EQ(png.substr(1, 3), "PNG");
  // The width fills bytes 16 to 19 with the highest first, so byte 19 holds 320 % 256 = 64. The
  // cast is needed where char is signed.
  EXPECT_EQ(static_cast<unsigned char>(png[19]), 320 % 256) << "width 320, aspect not applied";
}

TEST(Capture, ALinkWhereACaptureGoesIsReplacedNeverWrittenThrough) {
  TempDir dir;
  std::filesystem::create_directory(dir.path() / "cap");
  dir.write("victim", "keep me");
  // The link has exactly the name the first capture will take, and it points at a file whose text
  // must survive.
  std::filesystem::create_symlink(dir.path() / "victim", dir.path() / "cap" / "0001-demo.png");
  Options o = with_keys("a");
  o.capture_dir = dir.path() / "cap";
  Pc pc(o, "demo");
  pc.read_key();
  EXPECT_EQ(dir.read("victim"), "keep me");
  EXPECT_FALSE(std::filesystem::is_symlink(dir.path() / "cap" / "0001-demo.png"));
  EXPECT_EQ(dir.read("cap/0001-demo.png").substr(1, 3), "PNG");
  EXPECT_EQ(files_in(dir.path() / "cap"), std::set<std::string>{"0001-demo.png"}) << "no temporary file is left";
}

TEST(Capture, AFailedCaptureIsSaidOnceAndTheCapturesStop) {
  TempDir dir;
  // A plain file of the folder's name makes each path below it fail with "Not a directory".
  dir.write("cap", "a file where the folder should be");
  Options o = with_keys("abc");
  o.capture_dir = dir.path() / "cap";
  Pc pc(o, "demo");
  ::testing::internal::CaptureStderr();
  // The reads go on giving keys although the capture failed: a lost picture does not stop the
  // program.
  for (int i = 0; i < 3; ++i) {
    pc.display()[static_cast<std::size_t>(i)] = 0xFF;  // a changed screen each time
    pc.read_key();
  }
  EXPECT_THROW(pc.exit(0), ProgramExit);
  // The whole of standard error is compared, so a second message for the later screens or for the
  // exit would fail the test.
  EXPECT_EQ(::testing::internal::GetCapturedStderr(),
            "demo: cannot create " + (dir.path() / "cap" / "0001-demo.png").string() +
                ": Not a directory; no more screen captures are taken\n");
}

}  // namespace
}  // namespace zub::platform
