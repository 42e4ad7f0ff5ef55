/*
 * Checks two tools on small hand-made lines. AxisProfileStats::Of cuts a start/length window to
 * the profile and reports its max, average, min and count. AxisMarks::Measure finds three dark
 * marks with soft edges and gives the distances between them as optionals. A missing mark leaves
 * its distances empty, and Text shows an empty distance as "----".
 */
#include <gtest/gtest.h>

#include "adjust/AxisMarks.h"
#include "adjust/AxisProfileStats.h"

namespace {

TEST(AxisProfileStatsTest, StretchesCutToTheProfile) {
  const std::vector<uint32_t> profile = {5, 9, 1, 7, 3};
  struct Case {
    long start, length;
    uint32_t max, ave, min;
    size_t count;
  };
  // For {3, 100}, the window is cut to indices 3..4 (values 7 and 3), which gives 7/5/3 over 2
  // values. For {-2, 3}, only index 0 (value 5) is left. A start past the end, or a length of 0,
  // gives all zeros.
  for (Case c : {Case{0, 5, 9, 5, 1, 5}, Case{1, 2, 9, 5, 1, 2}, Case{3, 100, 7, 5, 3, 2},
                 Case{-2, 3, 5, 5, 5, 1}, Case{5, 3, 0, 0, 0, 0}, Case{2, 0, 0, 0, 0, 0}}) {
    AxisProfileStats s = AxisProfileStats::Of(profile, c.start, c.length);
    EXPECT_EQ(s.max, c.max) << c.start << "+" << c.length;
    EXPECT_EQ(s.ave, c.ave) << c.start << "+" << c.length;
    EXPECT_EQ(s.min, c.min) << c.start << "+" << c.length;
    EXPECT_EQ(s.count, c.count) << c.start << "+" << c.length;
  }
  // Each value is padded to four digits.
  EXPECT_EQ(AxisProfileStats::Of(profile, 0, 5).LogText("Left "), "Left max = 0009  :  ave = 0005  :  min = 0001");
}

// A white line with three dark marks whose edges are soft (one column at a middle level).
std::vector<uint32_t> LineWithMarks() {
  std::vector<uint32_t> line(400, 3000);
  auto mark = [&line](long start, long end) {
    for (long i = start; i <= end; ++i) line[static_cast<size_t>(i)] = 100;
    // The edge columns sit at 2000, between the dark 100 and the white 3000, so only the expanded
    // marks take them in.
    line[static_cast<size_t>(start - 1)] = 2000;
    line[static_cast<size_t>(end + 1)] = 2000;
  };
  mark(50, 59);    // left, centre 54.5
  mark(195, 204);  // centre, 199.5
  mark(340, 353);  // right, 346.5
  // A single-column dip must not be mistaken for a fourth mark.
  line[120] = 50;  // a single dark pixel is no mark
  return line;
}

TEST(AxisMarksTest, DistancesOfTheThreeMarks) {
  auto d = AxisMarks::Measure(LineWithMarks());
  // 346.5 - 199.5 = 147 and 199.5 - 54.5 = 145; the left start 50 is 4.5 from its centre 54.5.
  EXPECT_DOUBLE_EQ(*d[AxisMarks::kCenterToRightCenter], 147.0);
  EXPECT_DOUBLE_EQ(*d[AxisMarks::kCenterToLeftCenter], 145.0);
  EXPECT_DOUBLE_EQ(*d[AxisMarks::kLeftStartToLeftCenter], 4.5);
  EXPECT_DOUBLE_EQ(*d[AxisMarks::kLeftEndToLeftCenter], 4.5);
  // The expanded marks take in the soft edge column.
  EXPECT_DOUBLE_EQ(*d[AxisMarks::kExpandLeftStartToLeftCenter], 5.5);
  EXPECT_DOUBLE_EQ(*d[AxisMarks::kExpandLeftEndToLeftCenter], 5.5);
  // The right mark expands to 339..354, which is 7.5 on each side of 346.5.
  EXPECT_DOUBLE_EQ(*d[AxisMarks::kExpandRightStartToRightCenter], 7.5);
  EXPECT_DOUBLE_EQ(*d[AxisMarks::kExpandRightEndToRightCenter], 7.5);
  // The centre mark 195..204 lies 4.5 either side of 199.5.
  EXPECT_DOUBLE_EQ(*d[AxisMarks::kCenterToCenterStart], 4.5);
  EXPECT_DOUBLE_EQ(*d[AxisMarks::kCenterToCenterEnd], 4.5);
  EXPECT_EQ(AxisMarks::Text(d[AxisMarks::kCenterToRightCenter]), "147.0");
}

TEST(AxisMarksTest, MissingMarksAreNotMeasured) {
  // Flat and empty lines: nothing at all.
  for (const auto& line : {std::vector<uint32_t>(100, 3000), std::vector<uint32_t>()}) {
    for (const auto& d : AxisMarks::Measure(line)) EXPECT_FALSE(d);
  }
  // Only the centre mark: its own width, no neighbours.
  std::vector<uint32_t> line(100, 3000);
  // A lone mark at 45..54 has its centre at 49.5, so its end is 4.5 away.
  for (int i = 45; i <= 54; ++i) line[i] = 100;
  auto d = AxisMarks::Measure(line);
  EXPECT_DOUBLE_EQ(*d[AxisMarks::kCenterToCenterEnd], 4.5);
  EXPECT_FALSE(d[AxisMarks::kCenterToLeftCenter]);
  EXPECT_FALSE(d[AxisMarks::kExpandRightEndToRightCenter]);
  EXPECT_EQ(AxisMarks::Text(d[AxisMarks::kCenterToRightCenter]), "----");
}

}  // namespace
