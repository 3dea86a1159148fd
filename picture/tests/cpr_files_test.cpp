// CPR and raw picture files through the DOS file services: loading,
// decoding with its message, saving and loading raw pictures, and the
// files that cannot be read.
#include "library_fixture.h"

namespace zub::picture::testing {
namespace {

using FilesTest = LibraryTest;

// Each test drives the fixture's lib_ against files that write_file puts on the DOS side or that
// the library saves itself. run() executes one call and hands back an Outcome, which separates two
// kinds of failure. A picture file that cannot be loaded ends the program with a reported error
// and kPictureFileExitStatus, while a bad stream or a failed save only prints a line and leaves
// exit_status empty.
TEST_F(FilesTest, LoadFileReadsTheWholeFile) {
  std::vector<std::uint8_t> bytes(0xFFFF);  // the largest file a 16-bit length can hold
  // Multiplying by 7 makes neighbouring bytes differ and repeats only every 256 bytes, so a
  // shifted or doubled byte shows in the comparison.
  for (std::size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<std::uint8_t>(i * 7);
  write_file("big.cpr", bytes);
  // The name is given in capitals although the file was written in small letters: lookup must
  // ignore case.
  EXPECT_EQ(lib_.LOAD_FILE("BIG.CPR"), bytes);
  write_file("empty.cpr", {});
  EXPECT_TRUE(lib_.LOAD_FILE("empty.cpr").empty());
}

TEST_F(FilesTest, MissingOrOversizedFileEndsTheProgramNamingIt) {
  // Counts calls of the exit hook, which must run exactly once when the program ends.
  int cleanups = 0;
  lib_.set_before_exit([&] { ++cleanups; });
  const Outcome missing = run([&] { lib_.LOAD_FILE("zub_hse.cpr"); });
  EXPECT_EQ(missing.reported, "picture-test: Error: Cannot open picture file zub_hse.cpr\n");
  EXPECT_EQ(missing.exit_status, kPictureFileExitStatus);
  EXPECT_EQ(cleanups, 1);

  // 0x10000 is 65536, one byte more than the largest length that loads.
  write_file("huge.cpr", std::vector<std::uint8_t>(0x10000, 0x40));
  PictureLibrary other(pc_);
  other.INIT_ROW_TABLES();
  const Outcome huge = run([&] { other.LOAD_FILE("huge.cpr"); });
  EXPECT_EQ(huge.reported, "picture-test: Error: Picture file huge.cpr is too large (65536 bytes)\n");
  EXPECT_EQ(huge.exit_status, kPictureFileExitStatus);
}

TEST_F(FilesTest, LoadingAPictureDecodesTheFile) {
  // C3h is a literal whose low five bits give the count 3; the closing 00h ends the stream and is
  // not a pixel.
  write_file("zub_ins.cpr", {0xC3, 0x11, 0x22, 0x33, 0x00});
  PictureBuffer p;
  lib_.load_picture_file("zub_ins.cpr", p);
  EXPECT_EQ(p.span()[at(0, 0)], 0x11);
  EXPECT_EQ(p.span()[at(1, 0)], 0x22);
  EXPECT_EQ(p.span()[at(2, 0)], 0x33);
  EXPECT_EQ(p.span()[at(3, 0)], 0x00);
}

TEST_F(FilesTest, BadStreamPrintsTheMessageAndTheProgramGoesOn) {
  PictureBuffer p;
  std::uint16_t count = 0;
  // C2h delivers two bytes, then E5h has the top three bits 111, which is no chunk kind, so the
  // count stays at 2.
  const Outcome illegal = run([&] { count = lib_.UNCOMPRESS(std::vector<std::uint8_t>{0xC2, 1, 2, 0xE5, 0x00}, p); });
  EXPECT_EQ(illegal.printed, "UNCOMPRESS: Illegal data format count = 2\n");
  EXPECT_EQ(illegal.exit_status, std::nullopt);
  EXPECT_EQ(count, 2);
  // C5h promises five bytes but three follow; the cut stream gives the same message as an illegal
  // code.
  const Outcome truncated = run([&] { count = lib_.UNCOMPRESS(std::vector<std::uint8_t>{0xC5, 1, 2, 3}, p); });
  EXPECT_EQ(truncated.printed, "UNCOMPRESS: Illegal data format count = 3\n");
  EXPECT_EQ(count, 3);
  // A run of a one-byte pattern with count 3E80h = 16000. The last 00h is the pattern, not an end
  // byte: a full picture needs none.
  const Outcome fine = run([&] { count = lib_.UNCOMPRESS(std::vector<std::uint8_t>{0xA1, 0x80, 0x3E, 0x00}, p); });
  EXPECT_EQ(fine.printed, "");
  EXPECT_EQ(count, 16000);
}

TEST_F(FilesTest, CompressThenLoadGivesThePictureBack) {
  PictureBuffer p = random_picture(3);
  for (std::size_t i = 0; i < 4000; ++i) p.span()[i] = 0x55;  // some runs too
  std::vector<std::uint8_t> stream;
  const std::uint16_t n = lib_.COMPRESS(p, stream, 15);
  EXPECT_EQ(n, stream.size());
  write_file("round.cpr", stream);
  PictureBuffer back;
  lib_.load_picture_file("round.cpr", back);
  // Only the 200 x 80 pixel bytes are compared, because the stream does not carry the gaps of the
  // buffer.
  for (int y = 0; y < 200; ++y) {
    for (int c = 0; c < 80; ++c) ASSERT_EQ(back.span()[at(y, c)], p.span()[at(y, c)]);
  }
}

TEST_F(FilesTest, RawPictureFileRoundTrip) {
  const PictureBuffer p = random_picture(4);
  lib_.SAVE_PICTURE("shot.pic", p);
  const std::vector<std::uint8_t> file = read_file("shot.pic");
  // 7 header bytes and the whole 16384-byte buffer, gaps included.
  ASSERT_EQ(file.size(), 16391u);
  // After the first byte come three low-byte-first words: B800h, 0 and 4000h, the last being the
  // 16384 bytes that follow.
  EXPECT_EQ(std::vector<std::uint8_t>(file.begin(), file.begin() + 7),
            (std::vector<std::uint8_t>{0xFD, 0x00, 0xB8, 0x00, 0x00, 0x00, 0x40}));
  EXPECT_TRUE(std::equal(file.begin() + 7, file.end(), p.span().begin()));

  PictureBuffer back;
  // The EEh marker makes bytes that LOAD_PICTURE leaves alone visible.
  std::fill(back.span().begin(), back.span().end(), 0xEE);
  lib_.LOAD_PICTURE("SHOT.PIC", back);
  // 16377 is 16384 - 7, so the last seven bytes of the file are not read into the buffer.
  EXPECT_TRUE(std::equal(back.span().begin(), back.span().begin() + 16377, p.span().begin()));
  // Bytes 16377 on are not loaded; they hold no pixels.
  EXPECT_TRUE(std::all_of(back.span().begin() + 16377, back.span().end(), [](std::uint8_t b) { return b == 0xEE; }));
}

TEST_F(FilesTest, SavingWhereNoFileCanBeCreatedPrintsAndGoesOn) {
  PictureBuffer p;
  // The directory "no" does not exist, so the file cannot be created.
  const Outcome o = run([&] { lib_.SAVE_PICTURE("no/such.pic", p); });
  EXPECT_EQ(o.printed, "UNABLE TO OPEN no/such.pic\n");
  EXPECT_EQ(o.exit_status, std::nullopt);
}

TEST_F(FilesTest, LoadingAMissingRawPictureEndsTheProgram) {
  PictureBuffer p;
  const Outcome o = run([&] { lib_.LOAD_PICTURE("gone.pic", p); });
  EXPECT_EQ(o.reported, "picture-test: Error: Cannot open picture file gone.pic\n");
  EXPECT_EQ(o.exit_status, kPictureFileExitStatus);
}

}  // namespace
}  // namespace zub::picture::testing
