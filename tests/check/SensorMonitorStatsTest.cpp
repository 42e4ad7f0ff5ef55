// The sensor monitor's figures and shading of a line.
#include <gtest/gtest.h>

#include "check/SensorMonitorStats.h"

namespace {

TEST(SensorMonitorStatsTest, FiguresPerSideAndColour) {
  struct Case {
    const char* name;
    CSumBuf line;
    int samplesPerPixel;
    const char* front;
    const char* back;
  };
  const Case cases[] = {
      {"gray halves", CSumBuf({10, 20, 4095, 1000}, 1), 1,
       "F : Max =  20, Min =  10, Avg =  15", "B : Max = 4095, Min = 1000, Avg = 2548"},
      {"colour planes each split by side", CSumBuf({1, 2, 30, 40, 500, 600}, 1), 3,
       "R : Max =   1, Min =   1, Avg =   1\nG : Max =  30, Min =  30, Avg =  30\nB : Max = 500, Min = 500, Avg = 500",
       "R : Max =   2, Min =   2, Avg =   2\nG : Max =  40, Min =  40, Avg =  40\nB : Max = 600, Min = 600, Avg = 600"},
      // A failed read leaves an empty line: zeros, not the empty minimum's all-ones value.
      {"empty line", CSumBuf(), 1, "F : Max =   0, Min =   0, Avg =   0", "B : Max =   0, Min =   0, Avg =   0"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const auto [front, back] = SensorMonitorStatsText(c.line, c.samplesPerPixel);
    EXPECT_EQ(front, c.front);
    EXPECT_EQ(back, c.back);
  }
}

TEST(SensorMonitorStatsTest, ShadingScalesBetweenBlackAndWhite) {
  const CSumBuf line({100, 550, 1000, 50, 7}, 1);
  const CSumBuf white({1000, 1000, 1000, 1000, 7}, 1);
  const CSumBuf black({100, 100, 100, 100, 7}, 1);
  // Black level gives 0, white full scale, halfway half; below black stays 0, and a
  // column whose white is no brighter than its black gives 0 instead of dividing by 0.
  const CSumBuf shaded = ApplyMonitorShading(line, white, black);
  const std::vector<uint32_t> expected = {0, 2048, 4095, 0, 0};
  EXPECT_EQ(std::vector<uint32_t>(shaded.Values().begin(), shaded.Values().end()), expected);
  // Without a black reference the levels scale from 0.
  EXPECT_EQ(ApplyMonitorShading(line, white, CSumBuf())[1], 2252u);
  // References of another line length (other settings) leave the line as it is.
  EXPECT_EQ(ApplyMonitorShading(line, CSumBuf({1, 2}, 1), black).Values()[1], 550u);
}

}  // namespace
