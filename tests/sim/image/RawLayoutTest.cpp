// The raw lines the device sends are undone by decoders written from the layouts alone:
// every image pixel the physics made comes back in its place, for every sensor version,
// resolution, one or both sides, gray or colour.
#include <gtest/gtest.h>

#include <string>

#include "ScanBench.h"

namespace {

using simtest::ScanBench;
using simtest::WindowSetup;

// One configuration of the sweep: sides is 1 or 2, and colour selects three planes instead of one.
struct Case {
  int sensorVersion;
  int dpi;
  int sides;
  bool colour;
};

// Builds the SCOPED_TRACE label so a failing check names its case, e.g. {2, 600, 2, true} reads
// "version 2, 600 dpi, duplex, colour".
std::string Name(const Case& c) {
  return "version " + std::to_string(c.sensorVersion) + ", " + std::to_string(c.dpi) + " dpi, " +
         (c.sides == 2 ? "duplex" : "simplex") + (c.colour ? ", colour" : ", gray");
}

// Starts from the shared test configuration and changes only the sensor version.
sim::SimConfig ConfigFor(int sensorVersion) {
  auto config = simtest::TestConfig();
  config.sensorVersion = sensorVersion;
  return config;
}

// Crosses sensor versions 0 to 3 with the given resolutions, one and two sides, and gray and
// colour: four resolutions give 4 * 4 * 2 * 2 = 64 cases.
std::vector<Case> AllCases(const std::vector<int>& resolutions) {
  std::vector<Case> cases;
  for (int version = 0; version <= 3; ++version) {
    for (int dpi : resolutions) {
      for (int sides : {1, 2}) {
        for (bool colour : {false, true}) cases.push_back({version, dpi, sides, colour});
      }
    }
  }
  return cases;
}

// Counts the image pixels whose decoded value differs from what the physics made.
size_t Mismatches(const simtest::DecodedLine& decoded, const ScanBench& bench, size_t line, int sides, int planes,
                  int shift, size_t* compared) {
  // The recorded levels are shifted right by shift before comparing, so 8-bit output is checked
  // with shift 4 (made >> 4) and 12-bit output with shift 0.
  size_t wrong = 0;
  for (int s = 0; s < sides; ++s) {
    for (int p = 0; p < planes; ++p) {
      const auto& made = bench.levels.at(line)[s][p];
      const auto& got = decoded[s][p];
      // A decoded row longer than the recorded one returns SIZE_MAX at once rather than reading
      // past the recorded row.
      if (got.size() > made.size()) return SIZE_MAX;
      for (size_t j = 0; j < got.size(); ++j) {
        // Counts every pixel checked, so the caller can prove the decoder returned as many pixels
        // as the layout keeps, not only that those it returned agree.
        ++*compared;
        if (got[j] != (made[j] >> shift)) ++wrong;
      }
    }
  }
  return wrong;
}

TEST(RawLayout, OrdinaryScansFollowTheSegmentTables) {
  for (const Case& c : AllCases({100, 200, 300, 600})) {
    SCOPED_TRACE(Name(c));
    // true turns on level recording, which is what fills bench.levels for the comparison.
    ScanBench bench(ConfigFor(c.sensorVersion), true);
    ASSERT_TRUE(bench.Control({{"op", "paper"}, {"load", 1}}));
    WindowSetup w;
    w.dpi = static_cast<uint16_t>(c.dpi);
    w.widthUnits = bench.FullWidthUnits();
    // Length is in 1200ths of an inch: 12 lines take 12 * 1200 / dpi units, e.g. 48 at 300 dpi and
    // 24 at 600 dpi.
    w.lengthUnits = 12 * 1200 / c.dpi;  // 12 lines
    w.composition = c.colour ? 5 : 2;
    bench.SetWindow(w);
    // One window identifier per side: {0} for simplex, {0, 1} for duplex.
    ASSERT_TRUE(bench.Scan(c.sides == 2 ? std::vector<uint8_t>{0, 1} : std::vector<uint8_t>{0}).good);
    const auto page = bench.ReadPage();
    // Pixels per line from the window width, e.g. 11232 units at 300 dpi give 2808 pixels.
    const size_t width = static_cast<size_t>(w.widthUnits) * c.dpi / 1200;
    const int planes = c.colour ? 3 : 1;
    const size_t lineBytes = simtest::RawBytesPerLine(width, c.sides, 8, planes);
    // The page must hold exactly the 12 raw lines, with nothing left over.
    ASSERT_EQ(page.size(), 12 * lineBytes);
    ASSERT_EQ(bench.levels.size(), 12u);
    // The recorded row per side holds only the kept pixels, so its length must match
    // OrdinaryKeptPerSide.
    ASSERT_EQ(bench.levels[0][0][0].size(), simtest::OrdinaryKeptPerSide(c.sensorVersion, c.dpi));
    size_t compared = 0, wrong = 0;
    for (size_t line = 0; line < 12; ++line) {
      auto decoded = simtest::DecodeOrdinaryLine(page.data() + line * lineBytes, c.sensorVersion, c.dpi, width, c.sides,
                                                 planes);
      wrong += Mismatches(decoded, bench, line, c.sides, planes, 4, &compared);
    }
    EXPECT_EQ(wrong, 0u);
    // The total checked must equal every kept pixel of every line, side and plane, which catches a
    // decoder that drops pixels.
    EXPECT_EQ(compared, 12u * c.sides * planes * simtest::OrdinaryKeptPerSide(c.sensorVersion, c.dpi));
  }
}

TEST(RawLayout, AdjustmentReadsFollowTheFeederOrderAndMasks) {
  for (const Case& c : AllCases({300, 600})) {
    SCOPED_TRACE(Name(c));
    ScanBench bench(ConfigFor(c.sensorVersion), true);
    WindowSetup w;
    w.dpi = static_cast<uint16_t>(c.dpi);
    w.widthUnits = bench.FullWidthUnits();
    w.lengthUnits = 4 * 1200 / c.dpi;
    w.composition = c.colour ? 5 : 2;
    // Adjustment reads here are 12-bit, so the levels are compared unshifted (shift 0 below).
    w.bits = 12;
    bench.SetWindow(w);
    // Identifier 254, one per side, selects an adjustment read rather than an ordinary scan.
    ASSERT_TRUE(bench.Scan(std::vector<uint8_t>(c.sides, 254)).good);
    const auto page = bench.ReadPage();
    const size_t width = static_cast<size_t>(w.widthUnits) * c.dpi / 1200;
    const int planes = c.colour ? 3 : 1;
    const size_t lineBytes = simtest::RawBytesPerLine(width, c.sides, 12, planes);
    ASSERT_EQ(page.size(), 4 * lineBytes);
    size_t compared = 0, wrong = 0;
    for (size_t line = 0; line < 4; ++line) {
      auto decoded =
          simtest::DecodeAdjustmentLine(page.data() + line * lineBytes, c.sensorVersion, c.dpi, width, c.sides, planes);
      wrong += Mismatches(decoded, bench, line, c.sides, planes, 0, &compared);
    }
    EXPECT_EQ(wrong, 0u);
    size_t kept = 0;
    const auto table = simtest::PixelMaskTable(c.sensorVersion, c.dpi);
    // Only the even-indexed entries of the mask table are summed as kept pixel counts; the entries
    // between them are not counted.
    for (size_t i = 0; i < table.size(); i += 2) kept += table[i];
    EXPECT_EQ(compared, 4u * c.sides * planes * kept);
  }
}

TEST(RawLayout, MaskedPixelsCarryOnlyTheDarkSignal) {
  // The pixels the masks remove are shielded: lit or not, they read like a dark pixel, so
  // a decoder that kept them would see a dark notch in a white profile.
  ScanBench bench;
  // Fixed gain 60, offset 20 and LEDs 3000 on both sides, written before the scan so the lit level
  // is known to be well above the dark one.
  simtest::AdjustRecord adjust;
  adjust.SetSide(0, 60, 20, 3000, 3000, 3000);
  adjust.SetSide(1, 60, 20, 3000, 3000, 3000);
  bench.WriteAdjust(adjust);
  WindowSetup w;
  w.widthUnits = bench.FullWidthUnits();
  w.lengthUnits = 4 * 1200 / 300;
  w.bits = 12;
  bench.SetWindow(w);
  ASSERT_TRUE(bench.Scan({254}).good);
  const auto page = bench.ReadPage();
  // The full row at 300 dpi; the 12-bit page is expanded to one 16-bit sample per pixel.
  const size_t width = 2808;
  const auto samples = simtest::Expand12To16Bit(page.data(), width);
  // Simplex: the row in pixel order. Dummy run 0-10, image 11-935, gap 936-1169, image on.
  for (size_t dummy : {0u, 10u, 936u, 1169u, 2797u}) EXPECT_LT(samples[dummy], 400) << dummy;
  // Each index sits on a boundary named above, so a layout shifted by one pixel fails on one side
  // of the threshold.
  for (size_t image : {11u, 935u, 1170u, 2796u}) EXPECT_GT(samples[image], 1500) << image;
}

TEST(RawLayout, NarrowWindowsComeInPixelOrder) {
  ScanBench bench(simtest::TestConfig(), true);
  ASSERT_TRUE(bench.Control({{"op", "paper"}, {"load", 1}}));
  WindowSetup w;
  w.leftUnits = 1200;   // one inch in
  w.widthUnits = 2400;  // two inches: 600 pixels
  w.lengthUnits = 40;   // 10 lines
  bench.SetWindow(w);
  ASSERT_TRUE(bench.Scan({0, 1}).good);
  const auto page = bench.ReadPage();
  // 10 lines, each two sides of 600 one-byte pixels: 1200 bytes per line, front then back.
  ASSERT_EQ(page.size(), 10u * 1200);
  for (size_t line = 0; line < 10; ++line) {
    for (int side = 0; side < 2; ++side) {
      for (size_t j = 0; j < 600; j += 37) {
        // 300 is the one-inch left margin at 300 dpi; every 37th pixel is sampled, and the 8-bit
        // value is the level >> 4.
        EXPECT_EQ(page[line * 1200 + side * 600 + j], bench.levels[line][side][0].at(300 + j) >> 4);
      }
    }
  }
}

TEST(RawLayout, BitDepthsPackTheSameLevels) {
  // 1, 12 and 16 bits carry the same pixels as 8: one narrow simplex window per depth.
  struct Depth {
    uint8_t bits;
    // Bytes per line of 300 pixels: 38 at 1 bit (300 / 8 rounded up), 450 at 12 bits and 600 at 16
    // bits.
    size_t lineBytes;
  } depths[] = {{1, 38}, {12, 450}, {16, 600}};
  for (const Depth& d : depths) {
    SCOPED_TRACE(int(d.bits));
    ScanBench bench(simtest::TestConfig(), true);
    ASSERT_TRUE(bench.Control({{"op", "paper"}, {"load", 1}}));
    WindowSetup w;
    w.widthUnits = 1200;  // 300 pixels
    w.lengthUnits = 16;   // 4 lines
    w.bits = d.bits;
    bench.SetWindow(w);
    ASSERT_TRUE(bench.Scan({0}).good);
    const auto page = bench.ReadPage();
    ASSERT_EQ(page.size(), 4 * d.lineBytes);
    for (size_t line = 0; line < 4; ++line) {
      const uint8_t* raw = page.data() + line * d.lineBytes;
      const auto& made = bench.levels[line][0][0];
      const auto unpacked = d.bits == 12 ? simtest::Expand12To16Bit(raw, 300) : std::vector<uint16_t>{};
      for (size_t j = 0; j < 300; ++j) {
        if (d.bits == 1) {
          // 1-bit pixels are packed most significant bit first, and a level below 2048 reads as 1.
          EXPECT_EQ((raw[j / 8] >> (7 - j % 8)) & 1, made[j] < 2048 ? 1 : 0) << j;
        } else if (d.bits == 12) {
          EXPECT_EQ(unpacked[j], made[j]) << j;
        } else {
          // 16-bit samples are big-endian, high byte first.
          EXPECT_EQ(raw[2 * j] * 256 + raw[2 * j + 1], made[j]) << j;
        }
      }
    }
  }
}

}  // namespace
