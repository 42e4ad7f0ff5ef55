#pragma once
// The fixed properties of every pixel of both image sensors: how much light reaches it from
// each LED colour, how sensitive it is, its dark signal and its full well. The patterns
// come from the truth's spreads and the seed, at the sensor's optical 600 dpi; a scan at
// another resolution sees each of its pixels as the average of the pixels under it.
#include <array>
#include <cstdint>
#include <map>
#include <utility>
#include <vector>

#include "model/TruthProfile.h"

namespace sim {

class SensorPixels {
public:
  static constexpr int kOpticalDpi = 600;
  static constexpr int kPixels = 5104;  // image pixels per side at 600 dpi

  struct Row {
    std::array<std::vector<float>, 3> illumination;  // relative light per LED colour (about 1)
    std::vector<float> sensitivity;                  // relative (about 1)
    std::vector<float> dark;                         // sensor units
    std::vector<float> saturation;                   // sensor units
    size_t Size() const { return sensitivity.size(); }
  };

  SensorPixels(const TruthProfile& truth, uint64_t seed);

  // Image pixels of one side (0 front, 1 back) at a resolution: as many as the sensor
  // covers at that resolution. Built on first use and kept.
  const Row& AtResolution(int side, int dpi);
  static size_t PixelsAt(int dpi);

private:
  Row Bin(const Row& physical, int dpi) const;

  std::array<Row, 2> physical_;
  std::map<std::pair<int, int>, Row> binned_;
};

}  // namespace sim
