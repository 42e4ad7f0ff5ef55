#include <gtest/gtest.h>

#include <numeric>
#include <vector>

#include "RawPageEncoder.h"
#include "adjust/RawSamples.h"

TEST(RawSamples, Expand12To16BitUnpacksPairsAndAnOddTail) {
  // 0xABC and 0x123, then 0x456 alone.
  const uint8_t packed[] = {0xBC, 0x3A, 0x12, 0x56, 0x04};
  std::vector<uint16_t> samples(3, 0xFFFF);
  EXPECT_EQ(Expand12To16Bit(packed, samples), 3u);
  EXPECT_EQ(samples, (std::vector<uint16_t>{0xABC, 0x123, 0x456}));
  // Never more than the output holds, nor than the input carries.
  std::vector<uint16_t> one(1);
  EXPECT_EQ(Expand12To16Bit(packed, one), 1u);
  std::vector<uint16_t> many(10, 0);
  EXPECT_EQ(Expand12To16Bit(std::span<const uint8_t>(packed, 4), many), 2u);
}

TEST(RawSamples, FeederReadoutOrderComesBackInPixelOrder) {
  // The encoder sends pixels 0..n-1 of both sides in the feeder's readout order.
  RawGeometry g{0, 600, true, 1, 12, 36};
  const std::vector<uint8_t> raw = EncodeLine12(g, [](int side, int, int c) { return uint16_t(side * 36 + c); });
  std::vector<uint16_t> sent(72);
  ASSERT_EQ(Expand12To16Bit(raw, sent), 72u);
  std::vector<uint16_t> pixels(72);
  FeederLineToPixel(sent, pixels);
  std::vector<uint16_t> expected(72);
  std::iota(expected.begin(), expected.end(), uint16_t{0});
  EXPECT_EQ(pixels, expected);
  // Group 0's first sample is the last pixel of segment 5.
  EXPECT_EQ(sent[0], 71);
}

TEST(RawSamples, LineToPixelInterleavesPlanes) {
  // One side: planes R R | G G | B B.
  const std::vector<uint16_t> oneSide = {1, 2, 11, 12, 21, 22};
  std::vector<uint16_t> out(6);
  LineToPixel(out, oneSide, 6, 6, 1, false);
  EXPECT_EQ(out, (std::vector<uint16_t>{1, 11, 21, 2, 12, 22}));
  // Both sides, two lines: FR BR FG BG FB BB, front pixels first.
  const std::vector<uint16_t> both = {1, 5, 11, 15, 21, 25, 2, 6, 12, 16, 22, 26};
  std::vector<uint16_t> twoLines(12);
  LineToPixel(twoLines, both, 6, 6, 2, true);
  EXPECT_EQ(twoLines, (std::vector<uint16_t>{1, 11, 21, 5, 15, 25, 2, 12, 22, 6, 16, 26}));
  // A line count beyond the buffers stops at the last whole line.
  std::vector<uint16_t> short_(6);
  LineToPixel(short_, both, 6, 6, 5, true);
  EXPECT_EQ(short_, (std::vector<uint16_t>{1, 11, 21, 5, 15, 25}));
}
