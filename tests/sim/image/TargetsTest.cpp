// Charts and their edges: the registration adjustment's edge searches find the paper edges
// of the chart at its three positions and measure the device's true registration; once the
// results are stored, chart scans start and end at the paper edges. The scale chart's
// marks measure the feed's true scale, and the stored scale rate gives the true length.
#include <gtest/gtest.h>

#include <cmath>

#include "ScanBench.h"
#include "ToolAdjustments.h"
#include "model/TruthProfile.h"

namespace {

using simtest::ScanBench;
using simtest::SearchBtmEdge;
using simtest::SearchTopEdge;

constexpr int kMaxRegist = 100;
constexpr int kDpi = 300;
constexpr size_t kWidth = 2808;                // full sensor row at 300 dpi
constexpr int kEffectiveWidth = 2808 - 256;    // the image pixels

struct Images {
  std::vector<std::vector<int>> front, back;  // [line][column]
};

// One sheet through the feeder at 300 dpi, 8-bit gray, both sides, full width and length.
Images ScanSheet(ScanBench& bench, uint8_t id, int32_t topUnits = 0) {
  simtest::WindowSetup w;
  w.dpi = kDpi;
  w.widthUnits = bench.FullWidthUnits();
  w.lengthUnits = 16800;
  w.topUnits = topUnits;
  bench.SetWindow(w);
  EXPECT_TRUE(bench.Control({{"op", "paper"}, {"load", 1}}));
  Images images;
  auto started = bench.Scan({id, id});
  EXPECT_TRUE(started.good) << started.SenseText();
  if (!started.good) return images;
  const auto page = bench.ReadPage();
  const size_t lineBytes = simtest::RawBytesPerLine(kWidth, 2, 8, 1);
  for (size_t at = 0; at + lineBytes <= page.size(); at += lineBytes) {
    const auto line = simtest::DecodeOrdinaryLine(page.data() + at, 0, kDpi, kWidth, 2, 1);
    images.front.emplace_back(line[0][0].begin(), line[0][0].end());
    images.back.emplace_back(line[1][0].begin(), line[1][0].end());
  }
  return images;
}

std::vector<int> Column(const std::vector<std::vector<int>>& image, int numerator, int denominator) {
  const size_t column = static_cast<size_t>(kEffectiveWidth * numerator / denominator);
  std::vector<int> profile;
  for (const auto& line : image) profile.push_back(line.at(column));
  return profile;
}

std::vector<uint8_t> RegistrationSet(const int off[3], const int on[3], int offset) {
  std::vector<uint8_t> data(36, 0);
  auto put = [&](size_t at, int value) {
    data[at] = static_cast<uint8_t>(static_cast<uint16_t>(value) >> 8);
    data[at + 1] = static_cast<uint8_t>(value);
  };
  for (int position = 3, at = 0; position >= 1; --position, at += 4) {
    put(at, off[position - 1]);
    put(at + 2, -on[position - 1]);
  }
  put(12, offset);
  return data;
}

void WriteRegistration(ScanBench& bench, const std::vector<uint8_t>& set) {
  ASSERT_TRUE(bench.client.Out(simtest::Client::Vendor(0x48, 0x0200, 36), set).good);
}

TEST(Targets, RegistrationChartGivesTheTrueRegistrationAtEveryPosition) {
  ScanBench bench;
  simtest::LampAnaproAdjustment(bench, false).Run();
  const int start[3] = {kMaxRegist, kMaxRegist, kMaxRegist};
  WriteRegistration(bench, RegistrationSet(start, start, 0));
  // Profile columns per position (front pair, back pair) in 22nds of the image width.
  const int columns[3][4] = {{13, 21, 4, 5}, {4, 18, 10, 12}, {1, 9, 17, 18}};
  const sim::TruthProfile truth;
  int on[3], off[3], offset[3];
  for (int position = 3; position >= 1; --position) {
    SCOPED_TRACE(position);
    ASSERT_TRUE(bench.Control({{"op", "target"}, {"sheet", "registration-chart"}, {"position", position}}));
    const Images images = ScanSheet(bench, static_cast<uint8_t>(245 + position));
    ASSERT_GT(images.front.size(), 100u);
    const int* c = columns[position - 1];
    const int top = (SearchTopEdge(Column(images.front, c[0], 22), 0, 20, 2, 2) +
                     SearchTopEdge(Column(images.front, c[1], 22), 0, 20, 2, 2)) / 2;
    const int bottom = (SearchBtmEdge(Column(images.front, c[0], 22), 1, 20, 2, 2) +
                        SearchBtmEdge(Column(images.front, c[1], 22), 1, 20, 2, 2)) / 2;
    const int backBottom = (SearchBtmEdge(Column(images.back, c[2], 22), 0, 20, 2, 2) +
                            SearchBtmEdge(Column(images.back, c[3], 22), 0, 20, 2, 2)) / 2;
    ASSERT_GT(top, 0);
    ASSERT_GT(bottom, 0);
    ASSERT_GT(backBottom, 0);
    on[position - 1] = kMaxRegist - top * 600 / kDpi;
    off[position - 1] = kMaxRegist - bottom * 600 / kDpi;
    offset[position - 1] = bottom * 600 / kDpi - backBottom * 600 / kDpi;
    const auto& real = truth.registration[position - 1];
    EXPECT_NEAR(on[position - 1], real.on, 3);
    EXPECT_NEAR(off[position - 1], real.off, 4);
    EXPECT_NEAR(offset[position - 1], real.frontToBack, 4);
  }
  WriteRegistration(bench, RegistrationSet(off, on, (offset[0] + offset[1] + offset[2]) / 3));

  // With the result stored the chart's image starts and ends at its edges, on both sides.
  for (int position = 1; position <= 3; ++position) {
    SCOPED_TRACE(position);
    ASSERT_TRUE(bench.Control({{"op", "target"}, {"sheet", "registration-chart"}, {"position", position}}));
    const Images images = ScanSheet(bench, 0);
    ASSERT_GT(images.front.size(), 100u);
    const int* c = columns[position - 1];
    const auto front = Column(images.front, c[0], 22);
    const auto back = Column(images.back, c[2], 22);
    // One front-to-back offset serves all three positions, whose true offsets differ by a
    // few dots, and the searches resolve a line (2 dots): the back ends within 3 lines.
    EXPECT_GT(front[0], 150) << "paper from the first line";
    EXPECT_GT(back[1], 150);
    EXPECT_LT(front[front.size() - 2], 40) << "the black band runs to the last line";
    EXPECT_GT(back[back.size() - 4], 150) << "the back is paper to the end";
    // The chart is 210 mm long; the feed is slightly fast until the scale is adjusted.
    EXPECT_NEAR(static_cast<double>(front.size()), 210.0 / 25.4 * kDpi / (1.0 + truth.feedScaleError), 3.0);
  }
}

double ScaleRatio(ScanBench& bench) {
  const int32_t early = -(kDpi * 100 / 254) * 1200 / kDpi;  // the scan starts 100/254 inch early
  const Images images = ScanSheet(bench, 0, early);
  int measured = INT32_MAX;
  for (int fifth : {4, 1}) {
    const auto profile = Column(images.front, fifth, 5);
    const int t1 = SearchTopEdge(profile, 1, 50, 30, 2);
    const int t2 = SearchTopEdge(profile, 1, 50, t1 + 30, 2);
    const int bd = SearchBtmEdge(profile, 1, 50, 30, 2);
    EXPECT_GT(t1, 0);
    EXPECT_GT(t2, t1 + 30) << "the second bar, not the first";
    measured = std::min(measured, static_cast<int>(profile.size()) - bd - t2);
  }
  return 276.5 / (measured * 25.4 / kDpi);
}

TEST(Targets, ScaleChartMeasuresTheFeedAndTheStoredRateCorrectsIt) {
  ScanBench bench;
  simtest::LampAnaproAdjustment(bench, false).Run();
  ASSERT_TRUE(bench.client.Out(simtest::Client::Vendor(0x44, 0, 2), {0x80, 0x00}).good);
  ASSERT_TRUE(bench.Control({{"op", "target"}, {"sheet", "scale-chart"}}));
  const double ratio = ScaleRatio(bench);
  EXPECT_NEAR(ratio, 1.0 + sim::TruthProfile().feedScaleError, 0.0008);
  const auto rate = static_cast<uint16_t>(ratio * 32768);
  ASSERT_TRUE(bench.client.Out(simtest::Client::Vendor(0x44, 0, 2), simtest::BeBytes16(rate)).good);
  EXPECT_NEAR(ScaleRatio(bench), 1.0, 0.0008) << "the marks are 276.5 mm apart in the image";
}

}  // namespace
