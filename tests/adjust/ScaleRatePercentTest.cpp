/*
 * Checks that a scale-rate field of 32768 shows as 0 percent and that 33751 shows as 3.00 percent.
 * Each value must survive the round trip through percent and back. ToValue holds out-of-range
 * percents at 0 and 65535.
 */
#include <gtest/gtest.h>

#include "adjust/ScaleRatePercent.h"

namespace {

TEST(ScaleRatePercentTest, TextAndBackToTheValue) {
  struct Case {
    uint16_t value;
    const char* text;
  };
  for (Case c : {Case{32768, "0.00 percent"}, Case{33751, "3.00 percent"}, Case{31785, "-3.00 percent"},
                 Case{0, "-100.00 percent"}, Case{65535, "100.00 percent"}, Case{32769, "0.00 percent"}}) {
    EXPECT_EQ(ScaleRatePercent::Text(c.value), c.text) << c.value;
    EXPECT_EQ(ScaleRatePercent::ToValue(ScaleRatePercent::FromValue(c.value)), c.value) << c.value;
  }
}

TEST(ScaleRatePercentTest, PercentBeyondTheFieldIsHeldAtItsEnds) {
  EXPECT_EQ(ScaleRatePercent::ToValue(-150.0), 0);
  EXPECT_EQ(ScaleRatePercent::ToValue(250.0), 65535);
  EXPECT_EQ(ScaleRatePercent::ToValue(0.0), 32768);
}

}  // namespace
