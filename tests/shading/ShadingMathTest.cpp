// Dark subtraction, white coefficients and the per-side split of the shading step.
#include <gtest/gtest.h>

#include "adjust/ShadingMath.h"

namespace {

// Each result value is white − dark, clamped at 0, and dark values past the end of the dark buffer
// count as 0. Line counts subtract, so 8 − 3 = 5, but equal counts still leave one line.
TEST(ShadingMath, SubtractDarkClampsAtZeroAndKeepsOneLine) {
  struct Case {
    const char* name;
    std::vector<uint32_t> white, dark, expected;
    uint32_t whiteLines, darkLines, expectedLines;
  };
  const Case cases[] = {
      {"plain", {3000, 2000}, {10, 20}, {2990, 1980}, 1, 1, 1},
      {"equal gives 0", {500, 12}, {500, 12}, {0, 0}, 1, 1, 1},
      {"dark above white gives 0", {5, 100}, {9, 101}, {0, 0}, 1, 1, 1},
      {"shorter dark counts as 0", {7, 8, 9}, {1}, {6, 8, 9}, 1, 1, 1},
      {"line counts subtract", {40, 40}, {4, 4}, {36, 36}, 8, 3, 5},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const CSumBuf result = SubtractDark(CSumBuf(c.white, c.whiteLines), CSumBuf(c.dark, c.darkLines));
    EXPECT_EQ(std::vector<uint32_t>(result.Values().begin(), result.Values().end()), c.expected);
    EXPECT_EQ(result.GetLineCount(), c.expectedLines);
  }
}

// Each coefficient is target × 256 / value, and a value of 0 gives 0. So 1 gives 4094 × 256 and
// 8188 gives 128.
TEST(ShadingMath, WhiteCoefficientsAreEightDotEightFactors) {
  CSumBuf profile({4094, 2047, 0, 1, 8188}, 1);
  ToWhiteCoefficients(profile, 4094);
  const std::vector<uint32_t> expected = {256, 512, 0, 4094 * 256, 128};
  EXPECT_EQ(std::vector<uint32_t>(profile.Values().begin(), profile.Values().end()), expected);

  // Only the low 24 bits of the target count.
  CSumBuf masked({4094}, 1);
  // The low 24 bits of 0x7F000FFE are 0x000FFE, which is 4094, so the result is 256.
  ToWhiteCoefficients(masked, 0x7F000FFE);
  EXPECT_EQ(masked[0], 256u);
}

TEST(ShadingMath, SidesOfGrayAndColourProfiles) {
  // Gray: front half, back half.
  const auto [grayFront, grayBack] = SplitProfileBySide(CSumBuf({1, 2, 3, 4}, 1), false);
  EXPECT_EQ(std::vector<uint32_t>(grayFront.Values().begin(), grayFront.Values().end()), (std::vector<uint32_t>{1, 2}));
  EXPECT_EQ(std::vector<uint32_t>(grayBack.Values().begin(), grayBack.Values().end()), (std::vector<uint32_t>{3, 4}));

  // Colour: planes red, green, blue, each front then back; a side joins its three parts.
  const CSumBuf colour({11, 12, 21, 22, 31, 32, 41, 42, 51, 52, 61, 62}, 1);
  const auto [front, back] = SplitProfileBySide(colour, true);
  EXPECT_EQ(std::vector<uint32_t>(front.Values().begin(), front.Values().end()),
            (std::vector<uint32_t>{11, 12, 31, 32, 51, 52}));
  EXPECT_EQ(std::vector<uint32_t>(back.Values().begin(), back.Values().end()),
            (std::vector<uint32_t>{21, 22, 41, 42, 61, 62}));
}

TEST(ShadingMath, ProfileBytesAreLittleEndianWords) {
  // Values above 16 bits come out as 0xFFFF, so 0x12345 becomes FF FF.
  const std::vector<uint8_t> bytes = ProfileBytes16(CSumBuf({0x0FFE, 0x0102, 0x12345}, 1));
  const std::vector<uint8_t> expected = {0xFE, 0x0F, 0x02, 0x01, 0xFF, 0xFF};
  EXPECT_EQ(bytes, expected);
}

}  // namespace
