// Golden screens: display memory kept as a 2-bit PNG in the CGA palette 0
// colours, so that a person can look at it, and compared pixel by pixel.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <span>
#include <string>

namespace zub::test_support {

// Compares the mode 4 screen in `screen` (16384 bytes of display memory) with
// golden_dir/name.png.  With ZUB_UPDATE_GOLDEN=1 it writes the golden
// instead.  On a difference it writes name.actual.png in the current
// directory and says where the first differing pixel is.
::testing::AssertionResult matches_golden(std::span<const std::uint8_t> screen,
                                          const std::filesystem::path& golden_dir, const std::string& name);

}  // namespace zub::test_support
