/*
 * Builds each sensor side's per-pixel illumination, sensitivity, dark level and full well at 600
 * dpi. It uses the truth profile's spreads and NoiseSource draws keyed by the seed, the side and
 * an index. Other resolutions are averaged from that physical row on first request and cached per
 * side and dpi in binned_.
 */
#include "model/SensorPixels.h"

#include <algorithm>
#include <cmath>

#include "model/NoiseSource.h"

namespace sim {

namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr double kRipplePeriod = 180.0;  // pixels between the light guide's bright spots
constexpr int kSegments = 3;

SensorPixels::Row BuildPhysical(const SideTruth& side, uint64_t seed, uint64_t sideIndex) {
  SensorPixels::Row row;
  const size_t n = SensorPixels::kPixels;
  for (auto& plane : row.illumination) plane.resize(n);
  row.sensitivity.resize(n);
  row.dark.resize(n);
  row.saturation.resize(n);
  std::array<double, kSegments> segmentGain{};
  for (int k = 0; k < kSegments; ++k) {
    // Each of the three segments gets one gain. The draw is clamped to ±2, so a segment differs
    // from 1 by at most twice segmentStep. The stream bases 100 to 500, plus the side index, give
    // each property and side its own draws.
    segmentGain[k] = 1.0 + side.segmentStep * std::clamp(NoiseSource::HashGaussian(seed, 100 + sideIndex, k), -2.0, 2.0);
  }
  for (size_t p = 0; p < n; ++p) {
    // u spans pixel centres from just above -1 to just below 1. The quartic falloff keeps the
    // middle near 1 and drops to 1 - illuminationFalloff at the ends, for example 0.8 with a
    // falloff of 0.2.
    const double u = (static_cast<double>(p) + 0.5) / n * 2.0 - 1.0;
    const double falloff = 1.0 - side.illuminationFalloff * u * u * u * u;
    for (size_t c = 0; c < 3; ++c) {
      // The phase depends only on side and colour, so each LED colour's ripple is the same sine
      // shifted along the line.
      const double phase = 2.0 * kPi * NoiseSource::HashUniform(seed, 200 + sideIndex, c);
      const double ripple = 1.0 + side.illuminationRipple * std::sin(2.0 * kPi * p / kRipplePeriod + phase);
      row.illumination[c][p] = static_cast<float>(std::max(0.0, falloff * ripple));
    }
    // Splits the row into thirds. With n = 5104, pixel 1701 gives 5103/5104 = segment 0, and pixel
    // 1702 gives segment 1.
    const size_t segment = std::min<size_t>(kSegments - 1, p * kSegments / n);
    const double fixedPattern = 1.0 + side.sensitivitySpread * NoiseSource::HashGaussian(seed, 300 + sideIndex, p);
    row.sensitivity[p] = static_cast<float>(std::max(0.0, segmentGain[segment] * fixedPattern));
    row.dark[p] = static_cast<float>(std::max(0.0, side.darkLevel + side.darkSpread * NoiseSource::HashGaussian(seed, 400 + sideIndex, p)));
    row.saturation[p] = static_cast<float>(side.saturation * (1.0 + 0.01 * NoiseSource::HashGaussian(seed, 500 + sideIndex, p)));
  }
  return row;
}

}  // namespace

SensorPixels::SensorPixels(const TruthProfile& truth, uint64_t seed) {
  for (int s = 0; s < 2; ++s) physical_[s] = BuildPhysical(truth.sides[s], seed, static_cast<uint64_t>(s));
}

size_t SensorPixels::PixelsAt(int dpi) {
  // Integer division truncates: 300 dpi gives 2552 pixels, and 200 dpi gives 1701.
  return static_cast<size_t>(static_cast<int64_t>(kPixels) * dpi / kOpticalDpi);
}

const SensorPixels::Row& SensorPixels::AtResolution(int side, int dpi) {
  const auto key = std::make_pair(side, dpi);
  auto it = binned_.find(key);
  // std::map does not move its nodes on insertion, so the returned reference stays valid while
  // later resolutions are added.
  if (it == binned_.end()) it = binned_.emplace(key, Bin(physical_.at(side), dpi)).first;
  return it->second;
}

SensorPixels::Row SensorPixels::Bin(const Row& physical, int dpi) const {
  if (dpi == kOpticalDpi) return physical;
  Row row;
  const size_t n = PixelsAt(dpi);
  for (auto& plane : row.illumination) plane.resize(n);
  row.sensitivity.resize(n);
  row.dark.resize(n);
  row.saturation.resize(n);
  // Each output pixel covers 600/dpi physical pixels. At 400 dpi the footprint is 1.5: output
  // pixel 1 spans [1.5, 3), weighting physical pixel 1 by 0.5 and pixel 2 by 1.
  const double footprint = static_cast<double>(kOpticalDpi) / dpi;
  for (size_t j = 0; j < n; ++j) {
    const double x0 = j * footprint;
    const double x1 = std::min<double>(kPixels, (j + 1) * footprint);
    double weightSum = 0.0, sens = 0.0, dark = 0.0, sat = 0.0;
    std::array<double, 3> light{};
    for (size_t p = static_cast<size_t>(x0); p < kPixels && static_cast<double>(p) < x1; ++p) {
      const double w = std::min<double>(p + 1, x1) - std::max<double>(p, x0);
      if (w <= 0.0) continue;
      weightSum += w;
      sens += w * physical.sensitivity[p];
      dark += w * physical.dark[p];
      sat += w * physical.saturation[p];
      for (size_t c = 0; c < 3; ++c) light[c] += w * physical.illumination[c][p];
    }
    // Keeps the division defined when no physical pixel overlaps the footprint; the output is then
    // zero instead of NaN.
    if (weightSum <= 0.0) weightSum = 1.0;
    row.sensitivity[j] = static_cast<float>(sens / weightSum);
    row.dark[j] = static_cast<float>(dark / weightSum);
    row.saturation[j] = static_cast<float>(sat / weightSum);
    for (size_t c = 0; c < 3; ++c) row.illumination[c][j] = static_cast<float>(light[c] / weightSum);
  }
  return row;
}

}  // namespace sim
