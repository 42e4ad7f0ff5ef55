#pragma once
// What a white sheet would read with the adjustment the device holds: per side the levels
// of each colour plane (its LED alone), of a gray line (all LEDs) and of a dark line, over
// the image pixels of a 300-dpi line, without temporal noise. Lets a test judge an
// adjustment from the device's truth instead of from the tool's own measurements.
#include <cstdint>
#include <span>

#include <nlohmann/json.hpp>

#include "model/TruthProfile.h"

namespace sim {

class WhiteScanReport {
public:
  static constexpr float kWhiteSheetReflectance = 0.86f;
  static constexpr int kDpi = 300;

  // {"front": {"red": {"min","mean","max","saturated"}, "green", "blue", "gray", "dark",
  //  "settings": {"gain", "offset", "led"}}, "back": {...}, "reflectance", "dpi", "pixels"}
  static nlohmann::json Compute(const TruthProfile& truth, uint64_t seed, std::span<const uint8_t> adjustData);
};

}  // namespace sim
