// The continue-or-quit banner shown after every problem: "Push SPACE bar or
// Esc" in green letters with a red right edge, inside two scroll frames.
#include <array>

#include "zub/activity/kit.h"

namespace zub::activity {

namespace {

// Every letter row is one or two runs "bmX,Yc1rNc2r0": N + 1 pixels in
// colour 1 from (X, Y), the last of them turned to colour 2.  Capitals, h
// and b use rows 180 to 189, the other small letters rows 183 to 189.  The
// letters h, A and b are two strings each: their upper part and their last
// rows.
constexpr std::array<std::string_view, 22> kBannerStrings = {
    // Left frame.
    "bm7,199c3r214e1L216h6u13e2r214d1r2l1d1u2r4f2d18g1h5u1e1u11d11g3L212",
    // Push SPACE bar
    "bm11,180c1r6c2r0bm11,181c1r2c2r0bm17,181c1r2c2r0bm11,182c1r2c2r0bm17,182c1r2c2r0bm11,183c1r2c2r0bm17,183c1r2c2r0bm11,184c1r6c2r0bm11,185c1r2c2r0bm11,186c1r2c2r0bm11,187c1r2c2r0bm11,188c1r2c2r0bm11,189c1r2c2r0",  // P
    "bm21,183c1r2c2r0bm26,183c1r2c2r0bm21,184c1r2c2r0bm26,184c1r2c2r0bm21,185c1r2c2r0bm26,185c1r2c2r0bm21,186c1r2c2r0bm26,186c1r2c2r0bm21,187c1r2c2r0bm26,187c1r2c2r0bm21,188c1r2c2r0bm26,188c1r2c2r0bm22,189c1r7c2r0",  // u
    "bm32,183c1r5c2r0bm31,184c1r2c2r0bm31,185c1r2c2r0bm32,186c1r4c2r0bm35,187c1r2c2r0bm35,188c1r2c2r0bm31,189c1r5c2r0",  // s
    "bm39,180c1r2c2r0bm39,181c1r2c2r0bm39,182c1r2c2r0bm39,183c1r2c2r0bm39,184c1r6c2r0bm39,185c1r2c2r0bm44,185c1r2c2r0",  // h
    "bm39,186c1r2c2r0bm44,186c1r2c2r0bm39,187c1r2c2r0bm44,187c1r2c2r0bm39,188c1r2c2r0bm44,188c1r2c2r0bm39,189c1r2c2r0bm44,189c1r2c2r0",  // h
    "bm73,180c1r7c2r0bm72,181c1r2c2r0bm72,182c1r2c2r0bm72,183c1r2c2r0bm73,184c1r6c2r0bm78,185c1r2c2r0bm78,186c1r2c2r0bm78,187c1r2c2r0bm78,188c1r2c2r0bm72,189c1r7c2r0",  // S
    "bm90,180c1r6c2r0bm90,181c1r2c2r0bm96,181c1r2c2r0bm90,182c1r2c2r0bm96,182c1r2c2r0bm90,183c1r2c2r0bm96,183c1r2c2r0bm90,184c1r6c2r0bm90,185c1r2c2r0bm90,186c1r2c2r0bm90,187c1r2c2r0bm90,188c1r2c2r0bm90,189c1r2c2r0",  // P
    "bm110,180c1r5c2r0bm108,181c1r2c2r0bm115,181c1r2c2r0bm108,182c1r2c2r0bm115,182c1r2c2r0bm108,183c1r2c2r0bm115,183c1r2c2r0bm108,184c1r9c2r0",  // A
    "bm108,185c1r2c2r0bm115,185c1r2c2r0bm108,186c1r2c2r0bm115,186c1r2c2r0bm108,187c1r2c2r0bm115,187c1r2c2r0bm108,188c1r2c2r0bm115,188c1r2c2r0bm108,189c1r2c2r0bm115,189c1r2c2r0",  // A
    "bm128,180c1r6c2r0bm127,181c1r2c2r0bm127,182c1r2c2r0bm127,183c1r2c2r0bm127,184c1r2c2r0bm127,185c1r2c2r0bm127,186c1r2c2r0bm127,187c1r2c2r0bm127,188c1r2c2r0bm128,189c1r6c2r0",  // C
    "bm145,180c1r7c2r0bm145,181c1r2c2r0bm145,182c1r2c2r0bm145,183c1r2c2r0bm145,184c1r5c2r0bm145,185c1r2c2r0bm145,186c1r2c2r0bm145,187c1r2c2r0bm145,188c1r2c2r0bm145,189c1r7c2r0",  // E
    "bm178,180c1r2c2r0bm178,181c1r2c2r0bm178,182c1r2c2r0bm178,183c1r2c2r0bm178,184c1r6c2r0bm178,185c1r2c2r0bm183,185c1r2c2r0",  // b
    "bm178,186c1r2c2r0bm183,186c1r2c2r0bm178,187c1r2c2r0bm183,187c1r2c2r0bm178,188c1r2c2r0bm183,188c1r2c2r0bm178,189c1r6c2r0",  // b
    "bm188,183c1r5c2r0bm193,184c1r2c2r0bm188,185c1r7c2r0bm187,186c1r2c2r0bm193,186c1r2c2r0bm187,187c1r2c2r0bm193,187c1r2c2r0bm187,188c1r2c2r0bm193,188c1r2c2r0bm188,189c1r7c2r0",  // a
    "bm197,183c1r2c2r0bm201,183c1r2c2r0bm197,184c1r4c2r0bm197,185c1r2c2r0bm197,186c1r2c2r0bm197,187c1r2c2r0bm197,188c1r2c2r0bm197,189c1r2c2r0",  // r
    // or
    "bm248,183c1r6c2r0bm247,184c1r2c2r0bm253,184c1r2c2r0bm247,185c1r2c2r0bm253,185c1r2c2r0bm247,186c1r2c2r0bm253,186c1r2c2r0bm247,187c1r2c2r0bm253,187c1r2c2r0bm247,188c1r2c2r0bm253,188c1r2c2r0bm248,189c1r6c2r0",  // o
    "bm257,183c1r2c2r0bm261,183c1r2c2r0bm257,184c1r4c2r0bm257,185c1r2c2r0bm257,186c1r2c2r0bm257,187c1r2c2r0bm257,188c1r2c2r0bm257,189c1r2c2r0",  // r
    // Right frame.
    "bm291,199c3r26e1l28h6u13e2r26d1r2l1d1u2r4f2d18g1h5u1e1u11d11g3l24",
    // Esc
    "bm287,180c1r7c2r0bm287,181c1r2c2r0bm287,182c1r2c2r0bm287,183c1r2c2r0bm287,184c1r5c2r0bm287,185c1r2c2r0bm287,186c1r2c2r0bm287,187c1r2c2r0bm287,188c1r2c2r0bm287,189c1r7c2r0",  // E
    "bm297,183c1r5c2r0bm296,184c1r2c2r0bm296,185c1r2c2r0bm297,186c1r4c2r0bm300,187c1r2c2r0bm300,188c1r2c2r0bm296,189c1r5c2r0",  // s
    "bm305,183c1r6c2r0bm304,184c1r2c2r0bm304,185c1r2c2r0bm304,186c1r2c2r0bm304,187c1r2c2r0bm304,188c1r2c2r0bm305,189c1r6c2r0",  // c
};

}  // namespace

std::span<const std::string_view> banner_strings() { return kBannerStrings; }

void Kit::CONTINUE_OR_QUIT() {
  WAIT_AT_BANNER();
  if (key == "\x1b") FINISH_ACTIVITY();
}

void Kit::WAIT_AT_BANNER() {
  if (score == 0) banner_saved = 0;
  if (banner_saved == 0) {
    for (std::string_view commands : kBannerStrings) rt_.draw(commands);
    rt_.get_image(0, 177, 319, 199, banner_image);
    banner_saved = 1;
  } else {
    rt_.put_image(0, 177, banner_image, PutAction::xor_);
  }
  rt_.play(kBannerTune);
  // Only a key pressed once the banner stands chooses: a Space or Esc typed
  // while the problem's last answer was still praised or explained does not.
  rt_.clear_keys();
  for (;;) {
    key = rt_.inkey();
    if (key == " " || key == "\x1b") return;
  }
}

}  // namespace zub::activity
