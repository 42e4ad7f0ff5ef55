// The adjustments converge on the device: the per-LED search reaches its targets, and
// after the lamp and analog adjustment a white sheet scanned with the stored adjustment is
// even once the dark and white references are taken out.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "ScanBench.h"
#include "ToolAdjustments.h"

namespace {

using simtest::AdjustRecord;
using simtest::Flatten;
using simtest::ScanBench;

// The LED search of one row: both sides' LED of one colour alone, from the start level,
// until the level above black is within the target range.
class LedSearch {
public:
  LedSearch(ScanBench& bench, bool colour, AdjustRecord& record) : bench_(bench), colour_(colour), record_(record) {}

  // Returns the passes used; level receives the final level above black per side.
  int Run(int colour, const int target[2], const int black[2], int level[2]) {
    const int range = 3;
    int led[2] = {200, 200}, step[2] = {64, 64};
    bool done[2] = {false, false};
    for (int pass = 0; pass < 32; ++pass) {
      for (int s = 0; s < 2; ++s) record_.led[s][colour] = static_cast<uint16_t>(led[s]);
      bench_.WriteAdjust(record_);
      const auto profile = bench_.AdjustmentProfile(253, 300, 2, colour_);
      for (int s = 0; s < 2; ++s) {
        int max = 0;
        for (int p = 0; p < (colour_ ? 3 : 1); ++p) {
          for (double v : profile[s][p]) max = std::max(max, static_cast<int>(std::lround(v)));
        }
        const int diff = max - black[s];
        level[s] = diff;
        if (done[s]) continue;
        if (pass == 0) {
          led[s] = std::min(8191, 200 * target[s] / (diff > 0 ? diff : 1));
          continue;
        }
        if (led[s] >= 8191 || led[s] <= 1) {
          done[s] = true;
          continue;
        }
        const int divisor = diff > target[s] ? target[s] : diff;
        const int deviation = std::abs(diff - target[s]) * 100 / (divisor == 0 ? 1 : divisor);
        if (deviation <= range) {
          done[s] = true;
          continue;
        }
        if (diff > target[s]) {
          if (led[s] > std::max(step[s], 1)) led[s] -= std::max(step[s], 1);
        } else {
          led[s] += std::max({led[s] * deviation / 100, step[s], 1});
        }
        led[s] = std::min(led[s], 8191);
        if (deviation < range + 3) step[s] = std::max(step[s] / 2, 1);
        if (step[s] == 1) done[s] = true;
      }
      if (done[0] && done[1]) return pass + 1;
    }
    return 32;
  }

private:
  ScanBench& bench_;
  bool colour_;
  AdjustRecord& record_;
};

TEST(AdjustmentConvergence, LedSearchReachesItsTargets) {
  for (bool colour : {false, true}) {
    SCOPED_TRACE(colour ? "colour" : "gray");
    ScanBench bench;
    AdjustRecord record;
    record.SetSide(0, 1, 10, 0, 0, 0);  // default gain 1, the offset step's start offset
    record.SetSide(1, 1, 10, 0, 0, 0);
    bench.WriteAdjust(record);
    const int planes = colour ? 3 : 1;
    // The offset step keeps its start value when the dark level lies within 10 … 200.
    const auto dark = Flatten(bench.AdjustmentProfile(255, 300, 2, colour), 2, planes);
    const size_t half = dark.size() / 2;
    const int black[2] = {simtest::MinOf(dark, 0, half), simtest::MinOf(dark, half, dark.size())};
    for (int b : black) {
      EXPECT_GE(b, 10);
      EXPECT_LE(b, 200);
    }
    // Saturation level: every LED at full drive.
    AdjustRecord full = record;
    for (auto& side : full.led) side = {8191, 8191, 8191};
    bench.WriteAdjust(full);
    const auto lit = Flatten(bench.AdjustmentProfile(253, 300, 2, colour), 2, planes);
    const int saturation[2] = {simtest::MinOf(lit, 0, half), simtest::MinOf(lit, half, lit.size())};
    int target[2];
    for (int s = 0; s < 2; ++s) {
      target[s] = colour ? static_cast<int>(saturation[s] * 100 / 100 * 0.5)
                         : static_cast<int>(saturation[s] * 80 / 100 * 0.5 / 3);
    }
    // Rows blue, green, red; in gray red aims at a third of the target and blue at 1.
    for (int led : {2, 1, 0}) {
      SCOPED_TRACE(led);
      if (!colour && led == 2) continue;
      for (auto& side : record.led) side = {0, 0, 0};
      int rowTarget[2];
      for (int s = 0; s < 2; ++s) rowTarget[s] = (!colour && led == 0) ? target[s] / 3 : target[s];
      int level[2];
      const int passes = LedSearch(bench, colour, record).Run(led, rowTarget, black, level);
      EXPECT_LT(passes, 32);
      for (int s = 0; s < 2; ++s) {
        EXPECT_NEAR(level[s], rowTarget[s], rowTarget[s] * 0.05) << "side " << s;
        EXPECT_LT(record.led[s][led], 8191);
      }
    }
  }
}

TEST(AdjustmentConvergence, WhiteSheetIsEvenAfterShading) {
  ScanBench bench;
  simtest::LampAnaproAdjustment adjustment(bench, false);
  adjustment.Run();
  // The references of the stored adjustment, as the shading step takes them.
  const auto black = bench.AdjustmentProfile(255, 300, 2, false)[0][0];
  const auto white = bench.AdjustmentProfile(254, 300, 2, false)[0][0];
  // A shading sheet through the feeder, front only, 8 bits.
  ASSERT_TRUE(bench.Control({{"op", "target"}, {"sheet", "shading-sheet"}}));
  ASSERT_TRUE(bench.Control({{"op", "paper"}, {"load", 1}}));
  simtest::WindowSetup w;
  w.widthUnits = bench.FullWidthUnits();
  w.lengthUnits = 16 * 4;  // 16 lines
  bench.SetWindow(w);
  ASSERT_TRUE(bench.Scan({0}).good);
  const auto page = bench.ReadPage();
  const size_t width = 2808, lineBytes = simtest::RawBytesPerLine(width, 1, 8, 1);
  ASSERT_EQ(page.size(), 16 * lineBytes);
  const auto line = simtest::DecodeOrdinaryLine(page.data() + 8 * lineBytes, 0, 300, width, 1, 1)[0][0];
  ASSERT_EQ(line.size(), white.size());
  std::vector<double> raw, corrected;
  for (size_t i = 0; i < line.size(); ++i) {
    const double factor = 3000.0 / (std::lround(white[i]) - std::lround(black[i]));
    raw.push_back(line[i]);
    corrected.push_back(std::clamp((line[i] - std::lround(black[i]) / 16) * factor, 0.0, 255.0));
  }
  auto spread = [](const std::vector<double>& v) {
    const auto [lo, hi] = std::minmax_element(v.begin(), v.end());
    return (*hi - *lo) / *hi;
  };
  EXPECT_GT(spread(raw), 0.10) << "light falls off toward the ends before shading";
  EXPECT_LT(spread(corrected), 0.06) << "and is even after";
  // The sheet is a little whiter than the reference the profile was taken on.
  double mean = 0;
  for (double v : corrected) mean += v / corrected.size();
  EXPECT_NEAR(mean, 187.5 * 0.90 / 0.88, 4.0);
}

TEST(AdjustmentConvergence, WhiteReportShowsTheStoredAdjustment) {
  ScanBench bench;
  simtest::LampAnaproAdjustment adjustment(bench, true);
  adjustment.Run();
  const auto reply = bench.scanner.Control({{"op", "white-report"}});
  ASSERT_TRUE(reply["ok"].get<bool>());
  const auto& report = reply["report"];
  for (const char* side : {"front", "back"}) {
    for (const char* colour : {"red", "green", "blue"}) {
      // White sheet 0.86 where the adjustment saw the 0.88 reference: about 3000 × 0.86 / 0.88 above dark.
      const int max = report[side][colour]["max"];
      const int dark = report[side]["dark"]["mean"];
      EXPECT_NEAR(max - dark, 3000 * 0.86 / 0.88, 90) << side << " " << colour;
      EXPECT_EQ(report[side][colour]["saturated"], 0);
    }
    EXPECT_EQ(report[side]["settings"]["gain"][0], adjustment.record.gain[side == std::string("front") ? 0 : 1][0]);
  }
}

}  // namespace
