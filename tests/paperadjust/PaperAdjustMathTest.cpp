/*
 * Checks the plain arithmetic behind the paper adjustments. It covers registration values from
 * found edges, their limits and the bytes written for them, and the chart columns searched at each
 * position. It also covers the double-feed revision, target and sensor value, and the scale ratio
 * from a measured length. Each test feeds fixed numbers and compares exact results, so the
 * truncation and sign rules shown here are part of each function's behaviour.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "adjust/PaperAdjustMath.h"
#include "device/CCmdError.h"

namespace {

// Reads a signed 16-bit value, high byte first.
int16_t Be16At(const std::vector<uint8_t>& data, size_t at) {
  return static_cast<int16_t>((data[at] << 8) | data[at + 1]);
}

// With a maximum of 100 at 300 dpi, each line is 2 dots. Top 46 gives on = 100 - 92 = 8, bottom 53
// gives off = 100 - 106 = -6, and offset = 106 - 92 = 14. A zero edge leaves on or off at the
// maximum.
TEST(RegistValuesTest, EdgesBecomeDotsAt600Dpi) {
  struct Case {
    int top, bottom, backBottom, resolution;
    RegistValues expected;
  };
  const Case cases[] = {
      {46, 53, 46, 300, {8, -6, 14}},     // 2 dots per line
      {0, 0, 0, 300, {100, 100, 0}},      // no edge found: the maximum stays
      {50, 0, 0, 300, {0, 100, 0}},
      {100, 50, 0, 600, {0, 50, 50}},
      {33, 33, 32, 200, {1, 1, 3}},       // each product divided on its own: 99 - 96
  };
  for (const Case& c : cases) {
    const RegistValues v = RegistValuesFromEdges(100, c.top, c.bottom, c.backBottom, c.resolution);
    EXPECT_EQ(v.on, c.expected.on) << c.top;
    EXPECT_EQ(v.off, c.expected.off) << c.bottom;
    EXPECT_EQ(v.offset, c.expected.offset) << c.backBottom;
  }
}

// Values of exactly ±100 pass. When both on and off exceed the limit, the on failure is the one
// reported.
TEST(RegistValuesTest, LimitsIncludeBothEndsAndCheckOnFirst) {
  struct Case {
    RegistValues values;
    RegistLimit expected;
  };
  const Case cases[] = {
      {{100, -100, 0}, RegistLimit::kWithin},  {{-100, 100, 0}, RegistLimit::kWithin},
      {{101, 0, 0}, RegistLimit::kOnOver},     {{-101, 0, 0}, RegistLimit::kOnOver},
      {{0, 101, 0}, RegistLimit::kOffOver},    {{0, -101, 0}, RegistLimit::kOffOver},
      {{-101, 101, 0}, RegistLimit::kOnOver},
  };
  for (const Case& c : cases) EXPECT_EQ(CheckRegistLimits(c.values, 100), c.expected) << c.values.on << "," << c.values.off;
}

// A single position writes six bytes, off, then on negated, then offset, each high byte first.
// Together they overwrite all of the current data.
TEST(RegistDataTest, OnePositionIsOffNegatedOnOffset) {
  const RegistValues one[] = {{8, -6, 14}};
  const std::vector<uint8_t> data = BuildRegistData(one, std::vector<uint8_t>(6, 0xEE));
  ASSERT_EQ(data.size(), 6u);
  EXPECT_EQ(Be16At(data, 0), -6);
  EXPECT_EQ(Be16At(data, 2), -8);
  EXPECT_EQ(Be16At(data, 4), 14);
}

TEST(RegistDataTest, ThreePositionsRunFromThreeToOneWithTheTruncatedMeanOffset) {
  // Positions 1, 2, 3; offsets sum to -7: the mean -2.33 is truncated toward zero.
  const RegistValues three[] = {{1, 2, -1}, {3, 4, -2}, {5, 6, -4}};
  std::vector<uint8_t> current(36, 0xAB);
  const std::vector<uint8_t> data = BuildRegistData(three, current);
  ASSERT_EQ(data.size(), 36u);
  // Pairs of off and negated on run from position 3 down to 1, followed by the mean offset: 6, -5,
  // then 4, -3, then 2, -1, then -2.
  const int16_t expected[] = {6, -5, 4, -3, 2, -1, -2};
  for (size_t i = 0; i < 7; ++i) EXPECT_EQ(Be16At(data, 2 * i), expected[i]) << i;
  // The reserved bytes keep what the scanner held.
  for (size_t i = 14; i < 36; ++i) EXPECT_EQ(data[i], 0xAB) << i;
}

// Three-position models search columns in 22nds of the width, different for front and back at each
// position. Other models use the middle two thirds on both sides. 2552 / 22 = 116, so position 1's
// front runs from 1508 to 2436.
TEST(ChartColumnsTest, ColumnsByPosition) {
  struct Case {
    int position;
    bool threePositions;
    ChartColumns expected;
  };
  const int w = 2552;
  const Case cases[] = {
      {1, true, {{13 * w / 22, 21 * w / 22}, {4 * w / 22, 5 * w / 22}}},
      {2, true, {{4 * w / 22, 18 * w / 22}, {10 * w / 22, 12 * w / 22}}},
      {3, true, {{1 * w / 22, 9 * w / 22}, {17 * w / 22, 18 * w / 22}}},
      {1, false, {{w / 6, 5 * w / 6}, {w / 6, 5 * w / 6}}},
      {2, false, {{w / 6, 5 * w / 6}, {w / 6, 5 * w / 6}}},
  };
  for (const Case& c : cases) {
    const ChartColumns got = ChartColumnsFor(c.position, c.threePositions, w);
    EXPECT_EQ(got.front, c.expected.front) << c.position << c.threePositions;
    EXPECT_EQ(got.back, c.expected.back) << c.position << c.threePositions;
  }
}

// Position 1 is on the right and 3 on the left. Models outside the three-position family get code
// 0 and no name.
TEST(ChartNamesTest, PurposeCodesAndDebugNames) {
  EXPECT_EQ(ChartPurposeCode(1, true), 246);
  EXPECT_EQ(ChartPurposeCode(2, true), 247);
  EXPECT_EQ(ChartPurposeCode(3, true), 248);
  EXPECT_EQ(ChartPurposeCode(1, false), 0);
  EXPECT_EQ(ChartPositionName(1, true), "Right");
  EXPECT_EQ(ChartPositionName(2, true), "Center");
  EXPECT_EQ(ChartPositionName(3, true), "Left");
  EXPECT_EQ(ChartPositionName(1, false), "");
  EXPECT_TRUE(IsThreePositionModel("KX-M410"));
  EXPECT_TRUE(IsThreePositionModel("KX-M400"));
  EXPECT_FALSE(IsThreePositionModel("KX-M200"));
}

// 2540 micrometres is 0.1 inch, which is 30 lines at 300 dpi and 60 at 600. The 0x4000 bit makes
// the result negative. 84 micrometres is 0.99 of a line and truncates to 0.
TEST(BackSideLineOffsetTest, MicrometresToLinesWithTheSignBit) {
  struct Case {
    uint32_t value;
    int resolution;
    int expected;
  };
  const Case cases[] = {
      {0, 300, 0},
      {2540, 300, 30},           // a tenth of an inch
      {2540 | 0x4000, 300, -30},
      {2540, 600, 60},
      {84, 300, 0},              // below one line
  };
  for (const Case& c : cases) EXPECT_EQ(BackSideLineOffset(c.value, c.resolution), c.expected) << c.value;
}

// Half the difference, truncated: (96 - 81) / 2 = 7.5 gives 7, and (96 - 99) / 2 = -1.5 gives -1.
TEST(DfdMathTest, RevisionTruncatesTowardZero) {
  EXPECT_EQ(DfdRevision(96, 80), 8);
  EXPECT_EQ(DfdRevision(96, 81), 7);
  EXPECT_EQ(DfdRevision(96, 99), -1);  // -1.5
  EXPECT_EQ(DfdRevision(96, 96), 0);
}

// 118 · 96 / 107 = 105.9 truncates to 105. A coefficient equal to the divisor returns the target
// unchanged.
TEST(DfdMathTest, TargetScalesTheCoefficient) {
  EXPECT_EQ(DfdTarget(118, 96, 107), 105u);
  EXPECT_EQ(DfdTarget(107, 96, 107), 96u);
  // A negative coefficient is taken unsigned, as the field has always been written.
  EXPECT_EQ(DfdTarget(-1, 1, 1), 0xFFFFFFFFu);
}

// Revisions up to 0.12 read bytes 3 and 4, high byte first, and later ones read bytes 7 and 8. An
// 8-byte reply is too short for the later offset and throws.
TEST(DfdMathTest, ValueOffsetFollowsTheFirmwareVersion) {
  std::vector<uint8_t> reply(16, 0);
  reply[3] = 0x01;
  reply[4] = 0x02;
  reply[7] = 0x03;
  reply[8] = 0x04;
  struct Case {
    const char* revision;
    uint16_t expected;
  };
  const Case cases[] = {{"0.12", 0x0102}, {"0.09", 0x0102}, {"0.13", 0x0304}, {"1.00", 0x0304}};
  for (const Case& c : cases) EXPECT_EQ(DfdSensorValue(reply, c.revision), c.expected) << c.revision;
  const std::vector<uint8_t> shortReply(8, 0);
  EXPECT_THROW(DfdSensorValue(shortReply, "1.00"), CCmdError);
}

// 3266 lines at 300 dpi are about 276.52 mm and 3265 about 276.44 mm. The one line between them
// moves the rate value by ten.
TEST(ScaleMathTest, MeasuredLengthToRate) {
  struct Case {
    uint32_t lines;
    uint16_t expected;
  };
  const Case cases[] = {{3266, 32765}, {3265, 32775}};
  for (const Case& c : cases) EXPECT_EQ(ScaleRateValue(ScaleRatio(276.5, c.lines, 300)), c.expected) << c.lines;
}

// The ±3 % bounds themselves pass. Zero fails, and so do the ratios from a zero line count.
TEST(ScaleMathTest, AcceptedRangeIncludesItsEnds) {
  EXPECT_TRUE(ScaleRatioAccepted(1.03, 3));
  EXPECT_TRUE(ScaleRatioAccepted(0.97, 3));
  EXPECT_FALSE(ScaleRatioAccepted(1.0301, 3));
  EXPECT_FALSE(ScaleRatioAccepted(0.9699, 3));
  EXPECT_FALSE(ScaleRatioAccepted(0.0, 3));
  EXPECT_FALSE(ScaleRatioAccepted(ScaleRatio(276.5, 0, 300), 3));
  EXPECT_FALSE(ScaleRatioAccepted(ScaleRatio(0.0, 0, 300), 3));
}

// The measured lines are the first value less the other two: 4000 - 300 - 400 = 3300. When the two
// exceed the first, the unsigned result wraps, so 100 - 80 - 40 gives a count above a million.
TEST(ScaleMathTest, MeasuredLinesWrapWhenTheEdgesCross) {
  EXPECT_EQ(ScaleMeasuredLines(4000, 300, 400), 3300u);
  // The second top search found nothing: the length runs from the profile start.
  EXPECT_EQ(ScaleMeasuredLines(4000, 300, 0), 3700u);
  EXPECT_GT(ScaleMeasuredLines(100, 80, 40), 1'000'000u);
}

// Text that is not a number, and empty text, both read as 0.
TEST(ScaleMathTest, MillimetreTextReadsAsANumberOrZero) {
  EXPECT_DOUBLE_EQ(ParseMillimetres("276.5"), 276.5);
  EXPECT_DOUBLE_EQ(ParseMillimetres("280"), 280.0);
  EXPECT_DOUBLE_EQ(ParseMillimetres("abc"), 0.0);
  EXPECT_DOUBLE_EQ(ParseMillimetres(""), 0.0);
}

}  // namespace
