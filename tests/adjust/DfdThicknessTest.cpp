#include <gtest/gtest.h>

#include "adjust/DfdThickness.h"

namespace {

TEST(DfdThicknessTest, ThicknessFromTheCalibrationSheet) {
  struct Case {
    int32_t calThickness, calLevel, level;
    const char* text;
  };
  for (Case c : {Case{100, 60, 60, "100 * 60 / 60 = 100.0[um]"}, Case{100, 60, 30, "100 * 60 / 30 = 200.0[um]"},
                 Case{85, 70, 90, "85 * 70 / 90 = 66.1[um]"},
                 // Nothing calibrated yet, or no level: no division by zero, no negative sheet.
                 Case{0, 60, 60, "Illegal Value"}, Case{100, 0, 60, "Illegal Value"},
                 Case{100, 60, 0, "Illegal Value"}, Case{-5, 60, 60, "Illegal Value"}}) {
    EXPECT_EQ(DfdThickness::Text(c.calThickness, c.calLevel, c.level), c.text);
  }
  // No overflow with the largest stored values.
  EXPECT_DOUBLE_EQ(*DfdThickness::Compute(INT32_MAX, INT32_MAX, INT32_MAX), INT32_MAX);
}

}  // namespace
