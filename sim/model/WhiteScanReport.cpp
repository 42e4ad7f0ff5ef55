/*
 * Computes what a uniform white sheet would read with the adjustment the device holds, from its
 * truth profile, a seed and the adjust record bytes. SensorPixels, built from truth and seed,
 * supplies each side's pixel row at 300 dpi, and AdjustSettings, decoded from the bytes, supplies
 * each side's gain, offset and LED. For each side PlaneResponse turns row and reflectance into a
 * level per pixel, and Statistics condenses the levels into min, mean, max and saturated counts
 * for red, green, blue, gray and dark, next to the settings used.
 */
#include "model/WhiteScanReport.h"

#include <algorithm>
#include <cmath>

#include "model/AnalogFrontEnd.h"
#include "model/PlaneResponse.h"
#include "model/SegmentReadout.h"
#include "model/SensorPixels.h"

namespace sim {

namespace {

using nlohmann::json;

// Each level is rounded and clamped to 0...kFullScale before counting, so only a clamped or exact
// full-scale value counts as saturated; with zero pixels the mean divides by 1 and gives 0, while
// min stays kFullScale.
json Statistics(const PlaneResponse& response, const SensorPixels::Row& row, const ReflectanceRow& white,
                size_t pixels) {
  int lowest = AnalogFrontEnd::kFullScale, highest = 0, saturated = 0;
  double sum = 0.0;
  for (size_t j = 0; j < pixels; ++j) {
    double photo = 0.0;
    const double level = response.Level(response.Signal(row, white, j, &photo));
    const int value = static_cast<int>(std::clamp(std::lround(level), 0L, static_cast<long>(AnalogFrontEnd::kFullScale)));
    lowest = std::min(lowest, value);
    highest = std::max(highest, value);
    if (value >= AnalogFrontEnd::kFullScale) ++saturated;
    sum += value;
  }
  return {{"min", lowest}, {"mean", std::lround(sum / std::max<size_t>(pixels, 1))}, {"max", highest},
          {"saturated", saturated}};
}

}  // namespace

json WhiteScanReport::Compute(const TruthProfile& truth, uint64_t seed, std::span<const uint8_t> adjustData) {
  SensorPixels sensor(truth, seed);
  const AdjustSettings settings = AdjustSettings::FromRecord(adjustData);
  // The reflectance row covers every sensor pixel at 300 dpi, but Statistics walks only the first
  // `pixels` indexes, the kept count of side 0.
  const size_t pixels = SegmentReadout::KeptPerSide(0, kDpi);
  ReflectanceRow white;
  white.Resize(SensorPixels::PixelsAt(kDpi));
  for (auto& plane : white.colour) std::fill(plane.begin(), plane.end(), kWhiteSheetReflectance);
  json report{{"reflectance", kWhiteSheetReflectance}, {"dpi", kDpi}, {"pixels", pixels}};
  const char* sideNames[] = {"front", "back"};
  const char* colourNames[] = {"red", "green", "blue"};
  for (int side = 0; side < 2; ++side) {
    const SideAdjustment& adjust = settings.sides[side];
    const SensorPixels::Row& row = sensor.AtResolution(side, kDpi);
    json entry;
    for (int plane = 0; plane < 3; ++plane) {
      // Per the report's layout, mode 3 with a plane index gives one colour's LED alone; below,
      // mode 1 plane 0 gives the gray line with the flag true and the dark line with it false.
      entry[colourNames[plane]] = Statistics(PlaneResponse::Make(truth, side, adjust, 3, plane, true), row, white, pixels);
    }
    entry["gray"] = Statistics(PlaneResponse::Make(truth, side, adjust, 1, 0, true), row, white, pixels);
    entry["dark"] = Statistics(PlaneResponse::Make(truth, side, adjust, 1, 0, false), row, white, pixels);
    entry["settings"] = {{"gain", adjust.gain}, {"offset", adjust.offset}, {"led", adjust.led}};
    report[sideNames[side]] = entry;
  }
  return report;
}

}  // namespace sim
