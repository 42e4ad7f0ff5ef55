// The LED response limits: values at the limits pass, and the allowed share of bad columns.
#include <gtest/gtest.h>

#include <vector>

#include "check/CmosResponseJudge.h"

TEST(CmosResponseJudgeTest, CountsColumnsOutsideTheLimitsOnly) {
  const std::vector<uint32_t> plane = {0, 959, 960, 961, 1279, 1280, 3680, 3681, 4095};
  EXPECT_EQ(CountColumnsOutOfRange(plane, {0, 960}), 6u);
  EXPECT_EQ(CountColumnsOutOfRange(plane, {1280, 3680}), 7u);
  EXPECT_EQ(CountColumnsOutOfRange({}, {0, 960}), 0u);
}

TEST(CmosResponseJudgeTest, APlaneFailsPastTheAllowedShareOfColumns) {
  struct Case {
    size_t outOfRange;
    size_t columns;
    int rate;
    bool fails;
  };
  const Case cases[] = {
      {127, 2552, 5, false},  // 2552 × 5 % = 127.6: 127 whole columns allowed
      {128, 2552, 5, true},
      {0, 2552, 0, false},
      {1, 2552, 0, true},
      {2552, 2552, 100, false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(CmosPlaneFails(c.outOfRange, c.columns, c.rate), c.fails)
        << c.outOfRange << " of " << c.columns << " at " << c.rate << "%";
  }
}
