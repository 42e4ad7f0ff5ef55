/*
 * Exercises CSumBuf, a buffer of unsigned 32-bit column sums that also counts the lines added into
 * it, and the pixel masks that drop runs of raw pixels from each segment of a line. The tests
 * build buffers through the two helpers below and compare their contents as plain vectors. The
 * line count travels with every derived buffer, so splits, extracts and appends are checked for it
 * as well as for values. The mask tests first check each table's run lengths. They then apply a
 * table to a ramp of values, so that each kept value names the raw index it came from.
 */
#include <gtest/gtest.h>

#include <vector>

#include "adjust/CSumBuf.h"
#include "adjust/PixelMask.h"

namespace {
// Builds a buffer that already holds the given sums, as if that many lines had been added; with
// the default of 1, Normalize leaves the values as they are.
CSumBuf Of(std::vector<uint32_t> values, uint32_t lines = 1) { return CSumBuf(std::move(values), lines); }
// Copies the contents into a vector so that EXPECT_EQ can compare and print them whole.
std::vector<uint32_t> ValuesOf(const CSumBuf& b) { return {b.Values().begin(), b.Values().end()}; }
}  // namespace

TEST(CSumBuf, AddAndNormalizeRoundHalfUp) {
  CSumBuf sums(3);
  const uint16_t first[] = {2, 3, 4000};
  const uint8_t second[] = {3, 3, 95, 99};  // longer than the buffer: the rest is ignored
  // Both calls add into the same sums, one from 16-bit and one from 8-bit samples: 2+3, 3+3 and
  // 4000+95 give {5, 6, 4095}.
  sums.AddLine(first);
  sums.AddLine8(second);
  EXPECT_EQ(sums.GetLineCount(), 2u);
  EXPECT_EQ(ValuesOf(sums), (std::vector<uint32_t>{5, 6, 4095}));
  // Normalize divides by the line count with halves rounded up: 5/2 = 2.5 gives 3, 6/2 gives 3,
  // and 4095/2 = 2047.5 gives 2048; the count then drops to 1.
  sums.Normalize();
  EXPECT_EQ(ValuesOf(sums), (std::vector<uint32_t>{3, 3, 2048}));
  EXPECT_EQ(sums.GetLineCount(), 1u);
  // Normalising again changes nothing; a buffer without lines is left alone.
  sums.Normalize();
  EXPECT_EQ(ValuesOf(sums), (std::vector<uint32_t>{3, 3, 2048}));
  // With no lines added there is no count to divide by, so the value written through operator[]
  // stays 9.
  CSumBuf none(2);
  none[0] = 9;
  none.Normalize();
  EXPECT_EQ(none[0], 9u);
}

TEST(CSumBuf, ExtremesAndAverage) {
  // An empty buffer reports the starting values of the searches: 0 at index 0 for Max, the largest
  // uint32_t for Min, 0 as the average, and -1 when there is no index to return.
  const CSumBuf empty;
  EXPECT_EQ(empty.Max().value, 0u);
  EXPECT_EQ(empty.Max().index, 0u);
  EXPECT_EQ(empty.Min().value, 0xFFFFFFFFu);
  EXPECT_EQ(empty.Average(), 0u);
  EXPECT_EQ(empty.NearestIndex(5), -1);

  const CSumBuf b = Of({7, 2, 9, 2, 9, 4});
  EXPECT_EQ(b.Max().value, 9u);
  EXPECT_EQ(b.Max().index, 2u);  // first occurrence
  EXPECT_EQ(b.Min().index, 1u);
  // The range arguments are a start and a count: (3, 2) covers indexes 3 and 4, values 2 and 9, so
  // the maximum is at 4. A count of -1 runs to the end, giving the minimum 2 of {9, 2, 9, 4}.
  EXPECT_EQ(b.MaxInRange(3, 2).index, 4u);
  EXPECT_EQ(b.MinInRange(2, -1).value, 2u);
  EXPECT_EQ(b.MinInRange(4, 100).value, 4u);         // cut at the end
  EXPECT_EQ(b.MinInRange(6, 3).value, 0xFFFFFFFFu);  // nothing in range
  // The value 4 at index 5 is 1 away from 5, while 7 is 2 away.
  EXPECT_EQ(b.NearestIndex(5), 5);
  EXPECT_EQ(b.NearestIndex(8), 0);  // 7 and 9 are equally close: the first wins
  // (33 + 6 x 2 / 2) / (6 x 2): the mean over sums of two lines, rounded.
  EXPECT_EQ(Of({7, 2, 9, 2, 9, 4}, 2).Average(), 3u);
}

TEST(CSumBuf, SplitsCarryTheLineCount) {
  // Six values split evenly into halves of three, thirds of two, three interleaved channels of two
  // and two interleaved streams of three.
  const CSumBuf b = Of({0, 1, 2, 3, 4, 5}, 4);
  auto [front, back] = b.SplitHalves();
  EXPECT_EQ(ValuesOf(front), (std::vector<uint32_t>{0, 1, 2}));
  EXPECT_EQ(ValuesOf(back), (std::vector<uint32_t>{3, 4, 5}));
  EXPECT_EQ(back.GetLineCount(), 4u);
  auto thirds = b.SplitThirds();
  EXPECT_EQ(ValuesOf(thirds[2]), (std::vector<uint32_t>{4, 5}));
  auto rgb = b.Deinterleave3();
  EXPECT_EQ(ValuesOf(rgb[1]), (std::vector<uint32_t>{1, 4}));
  EXPECT_EQ(rgb[1].GetLineCount(), 4u);
  auto [even, odd] = b.Deinterleave2();
  EXPECT_EQ(ValuesOf(odd), (std::vector<uint32_t>{1, 3, 5}));
  // A count past the end is clipped, so Extract(4, 99) yields only the last two values.
  EXPECT_EQ(ValuesOf(b.Extract(4, 99)), (std::vector<uint32_t>{4, 5}));
  // An empty buffer takes both the contents and the line count from the buffers appended to it.
  CSumBuf joined;
  joined.Append(front);
  joined.Append(back);
  EXPECT_EQ(ValuesOf(joined), ValuesOf(b));
  EXPECT_EQ(joined.GetLineCount(), 4u);
}

TEST(CSumBuf, MinOfChannelsLeavesOutTheExcludedColour) {
  struct Case {
    int excluded;
    uint32_t expected;
  };
  // Channels are numbered 1 to 3 for exclusion: excluding 1 leaves min(30, 20) = 20, excluding 2
  // or 3 leaves 10, and 0 or 7 exclude nothing.
  for (const Case& c : {Case{1, 20}, Case{2, 10}, Case{3, 10}, Case{0, 10}, Case{7, 10}})
    EXPECT_EQ(MinOfChannels(10, 30, 20, c.excluded), c.expected) << c.excluded;
  EXPECT_EQ(MinOfChannels(10, 30, 20, 1), 20u);
}

TEST(PixelMask, TablesByVersionAndResolution) {
  struct Case {
    int version;
    int resolution;
    size_t segment;  // raw pixels of one side and plane
    size_t kept;
  };
  const Case cases[] = {{0, 600, 5616, 5104}, {1, 300, 2808, 2552}, {2, 600, 5184, 5103},
                        {2, 300, 2592, 2551}, {3, 600, 5184, 5104}, {3, 300, 2592, 2552}};
  for (const Case& c : cases) {
    const auto mask = PixelMaskFor(c.version, c.resolution);
    ASSERT_TRUE(mask);
    size_t total = 0;
    size_t kept = 0;
    // The table holds run lengths: all of them add up to the raw segment, and the even-indexed
    // ones add up to the pixels kept.
    for (size_t i = 0; i < mask->size(); ++i) {
      total += static_cast<size_t>((*mask)[i]);
      if (i % 2 == 0) kept += static_cast<size_t>((*mask)[i]);
    }
    EXPECT_EQ(total, c.segment) << c.version << "/" << c.resolution;
    EXPECT_EQ(kept, c.kept) << c.version << "/" << c.resolution;
  }
  // An unsupported resolution gives no table, which the boolean test of the result detects.
  EXPECT_FALSE(PixelMaskFor(0, 200));
  EXPECT_FALSE(PixelMaskFor(3, 400));
}

TEST(PixelMask, EverySegmentLosesItsRuns) {
  // Version 3 at 300 dpi, both sides of one plane: each 2592-pixel segment loses its
  // first 40.
  std::vector<uint32_t> values(2 * 2592);
  for (size_t i = 0; i < values.size(); ++i) values[i] = static_cast<uint32_t>(i);
  // The 2 tells ApplyPixelMask how many segments lie end to end in the buffer. Each segment is
  // masked, so the second one, starting at raw index 2592, also loses its first 40 pixels.
  const CSumBuf masked = ApplyPixelMask(CSumBuf(values, 1), 2, *PixelMaskFor(3, 300));
  ASSERT_EQ(masked.GetSize(), 2u * 2552);
  EXPECT_EQ(masked[0], 40u);
  EXPECT_EQ(masked[2551], 2591u);
  EXPECT_EQ(masked[2552], 2592u + 40);
  // The common mask removes a gap inside the segment as well.
  std::vector<uint32_t> line(5616);
  for (size_t i = 0; i < line.size(); ++i) line[i] = static_cast<uint32_t>(i);
  // Traced through the version 0, 600 dpi table: 22 pixels are dropped, 1850 kept (raw 22 to
  // 1871), 468 dropped, 3254 kept (raw 2340 to 5593), and the last 22 dropped, 512 in all from
  // 5616.
  const CSumBuf common = ApplyPixelMask(CSumBuf(line, 1), 1, *PixelMaskFor(0, 600));
  ASSERT_EQ(common.GetSize(), 5104u);
  EXPECT_EQ(common[0], 22u);
  EXPECT_EQ(common[1849], 1871u);
  EXPECT_EQ(common[1850], 1872u + 468);
  EXPECT_EQ(common[5103], 5593u);
}
