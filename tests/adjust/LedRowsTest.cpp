// The LED rows of the per-mode adjustment and the LED colour selections.
#include <gtest/gtest.h>

#include "adjust/AnalogChannels.h"
#include "adjust/CLEDAdjustment.h"

namespace {

// Front setting numbers run 23, 25, ..., 33, and each back number is one above its front number.
TEST(CLEDAdjustment, RowsDriveTheirOwnSettingNumbers) {
  CLEDAdjustment rows;
  const CLight& light = rows;
  const int front[] = {23, 25, 27, 29, 31, 33};
  for (int row = 0; row < CLEDAdjustment::kRows; ++row) {
    EXPECT_EQ(light.GetFrontSettingNumber(row), front[row]);
    EXPECT_EQ(light.GetBackSettingNumber(row), front[row] + 1);
  }
  rows.SetTargets(CLEDAdjustment::kGreen, 511, 509);
  EXPECT_EQ(light.GetFrontTarget(CLEDAdjustment::kGreen), 511);
  EXPECT_EQ(light.GetBackTarget(CLEDAdjustment::kGreen), 509);
  // Rows outside 0..5 are ignored by SetTargets and read back as 0.
  for (int row : {-1, 6, 100}) {
    rows.SetTargets(row, 5, 5);
    EXPECT_EQ(light.GetFrontTarget(row), 0);
    EXPECT_EQ(light.GetBackTarget(row), 0);
    EXPECT_EQ(light.GetFrontSettingNumber(row), 0);
    EXPECT_EQ(light.GetBackSettingNumber(row), 0);
  }
}

TEST(ColourSelections, SingleColourAndExcludedColourSwitchLedsOff) {
  struct Case {
    uint8_t single, excluded;
    uint16_t expected[6];
  };
  // Single colour n keeps LEDs n-1 and n+2 and turns the others off. Excluded colour n turns just
  // those two off. With 1/1, the two rules together leave nothing lit.
  const Case cases[] = {
      {0, 0, {1, 2, 3, 4, 5, 6}},
      {1, 0, {1, 0, 0, 4, 0, 0}},
      {2, 0, {0, 2, 0, 0, 5, 0}},
      {3, 0, {0, 0, 3, 0, 0, 6}},
      {0, 2, {1, 0, 3, 4, 0, 6}},
      {1, 1, {0, 0, 0, 0, 0, 0}},
      {7, 9, {1, 2, 3, 4, 5, 6}},  // unknown colours change nothing
  };
  for (const Case& c : cases) {
    tagSETTING r{};
    for (int i = 0; i < 6; ++i) r.frontLed[i] = r.backLed[i] = static_cast<uint16_t>(i + 1);
    r.singleColourFront = c.single;
    r.excludedColourFront = c.excluded;
    analog::ApplyColourSelections(r);
    for (int i = 0; i < 6; ++i) {
      EXPECT_EQ(r.frontLed[i], c.expected[i]) << int(c.single) << "/" << int(c.excluded) << " LED " << i;
      // The back colour bytes stay 0 from the zero-initialised record, so the back LEDs stay as
      // set.
      EXPECT_EQ(r.backLed[i], i + 1) << "the back side has no selection";
    }
  }
}

}  // namespace
