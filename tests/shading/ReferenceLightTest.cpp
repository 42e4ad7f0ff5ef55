// The reference light data: smoothing, ratio parts, and the whole adjustment against the
// virtual scanner with a sheet on the tray.
#include <gtest/gtest.h>

#include <fstream>

#include "ShadingDeviceFixture.h"
#include "adjust/CGaussianSmoother.h"
#include "adjust/CReferenceLightAdjustment.h"
#include "firmware/WriteAdjustDataToScanner.h"
#include "support/ScopedEnv.h"

namespace shadingtest {
namespace {

// Mirror reflects a position outside [0, n) at the end elements without repeating them, so the
// pattern repeats every 2(n − 1). With n = 5: −1 → 1, 5 → 3, 8 → 0 and 9 → 1.
TEST(GaussianSmoother, MirrorAndSpread) {
  struct MirrorCase {
    long position;
    size_t expected;
  };
  // Five values: ... 2 1 | 0 1 2 3 4 | 3 2 1 0 1 ...
  for (const MirrorCase& c : {MirrorCase{-1, 1}, {-4, 4}, {-5, 3}, {5, 3}, {8, 0}, {9, 1}, {2, 2}}) {
    EXPECT_EQ(CGaussianSmoother::Mirror(c.position, 5), c.expected) << c.position;
  }
  EXPECT_EQ(CGaussianSmoother::SpreadAt(0, 100, 300), 11);
  EXPECT_EQ(CGaussianSmoother::SpreadAt(11, 100, 300), 10);
  EXPECT_EQ(CGaussianSmoother::SpreadAt(19, 100, 600), 20);
  EXPECT_EQ(CGaussianSmoother::SpreadAt(20, 100, 600), 22);
  EXPECT_EQ(CGaussianSmoother::SpreadAt(85, 100, 300), 10);
}

TEST(GaussianSmoother, FlatStaysFlatAndASpikeSpreads) {
  CGaussianSmoother smoother;
  // Calling Smooth before BuildKernels throws.
  EXPECT_THROW(smoother.Smooth({1, 2, 3}, 300), CCmdError);

  smoother.BuildKernels(300);
  // A flat input stays within one count of 4096 after smoothing.
  for (uint32_t v : smoother.Smooth(std::vector<uint32_t>(300, 4096), 300)) {
    EXPECT_GE(v, 4095u);
    EXPECT_LE(v, 4096u);
  }
  std::vector<uint32_t> spike(300, 0);
  spike[150] = 100000;
  const std::vector<uint32_t> out = smoother.Smooth(spike, 300);
  // The spike's peak drops below one twentieth, spreads evenly to both sides, and does not reach
  // the edge.
  EXPECT_LT(out[150], 100000u / 20);
  EXPECT_GT(out[150], out[140]);
  EXPECT_EQ(out[140], out[160]) << "symmetric around the spike";
  EXPECT_EQ(out[0], 0u);
}

// Each ratio is first × 4096 / second, and a zero divisor keeps the product, which gives 400 ×
// 4096. Each plane holds front pixels and then back pixels. Both sides are collected plane by
// plane with their pixel order reversed, so plane 0's front values 4096, 8192 become 8192, 4096.
TEST(ReferenceLightParts, RatioIsSplitPerSideAndReversedPerPlane) {
  ReferenceLightRecord first;
  ReferenceLightRecord second;
  first.pixelCount = second.pixelCount = 2;
  // Two planes: front 0,1 then back 2,3 in each.
  first.data = {100, 200, 300, 400, 500, 600, 700, 800};
  second.data = {100, 100, 100, 0, 50, 100, 100, 100};
  const auto [front, back] = CReferenceLightAdjustment::RatioParts(first, second);
  // Ratios: 4096, 8192, 12288, 400*4096 (divisor 0 keeps the product), 40960, 24576, 28672, 32768.
  EXPECT_EQ(front, (std::vector<uint32_t>{8192, 4096, 24576, 40960}));
  EXPECT_EQ(back, (std::vector<uint32_t>{400 * 4096, 12288, 32768, 28672}));
}

class ReferenceLightAdjustmentTest : public ShadingDeviceFixture {};

TEST_F(ReferenceLightAdjustmentTest, SheetMeasurementGoesIntoTheScannerFlash) {
  PlugDevice();
  Control({{"op", "target"}, {"sheet", "shading-sheet"}});
  Control({{"op", "paper"}, {"load", 1}});
  CReferenceLightAdjustment light(*scanner_, folder_.Path());
  light.ReferenceLightAdjustment();

  // Six list entries are expected. Entries 1 and 3 are larger than entry 0: three times the data
  // size and twice the pixel count.
  ASSERT_EQ(light.FirstList().size(), 6u);
  // Gray at 300 dpi: one plane, both sides at the effective width.
  EXPECT_EQ(light.FirstList()[0].pixelCount, 2552u);
  EXPECT_EQ(light.FirstList()[0].data.size(), 2u * 2552u);
  EXPECT_EQ(light.FirstList()[1].data.size(), 6u * 2552u);
  EXPECT_EQ(light.FirstList()[3].pixelCount, 5104u);

  std::ifstream in(light.FilePath(), std::ios::binary);
  const std::vector<uint8_t> file((std::istreambuf_iterator<char>(in)), {});
  ASSERT_GT(file.size(), 12u);
  // Byte 8 holds the record count, and byte 12 holds a length of 34. The code reads values from 34
  // bytes past offset 12, with two bytes per value.
  EXPECT_EQ(file[8], 12) << "two records (front, back) for each of the six list entries";
  EXPECT_EQ(file[12], 34);
  EXPECT_EQ(file[12 + 8] | file[12 + 9] << 8, 4096) << "value field";
  // The smoothed ratios of the same sheet in two places lie near 1.0 (4096).
  const size_t firstValue = 12 + 34 + 2 * 1000;
  const int ratio = file[firstValue] | file[firstValue + 1] << 8;
  EXPECT_GT(ratio, 2048);
  EXPECT_LT(ratio, 8192);
  EXPECT_TRUE(std::filesystem::exists(light.RawFilePath()));
  EXPECT_EQ(ReadFlash(kAdjustDataFlashAddress, file.size()), file);
}

// Without a loaded sheet, the adjustment throws "No paper" and writes no file.
TEST_F(ReferenceLightAdjustmentTest, NoSheetToHoldFailsWithNoPaper) {
  PlugDevice();
  CReferenceLightAdjustment light(*scanner_, folder_.Path());
  try {
    light.ReferenceLightAdjustment();
    ADD_FAILURE() << "ran without paper";
  } catch (const CCmdError& error) {
    EXPECT_EQ(error.GetErrorText(), "No paper");
  }
  EXPECT_FALSE(std::filesystem::exists(light.FilePath()));
}

}  // namespace
}  // namespace shadingtest
