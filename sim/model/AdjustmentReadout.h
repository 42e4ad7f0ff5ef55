#pragma once
// Raw line layout of the adjustment reads (window identifiers 253 to 255). Each side's row
// holds the sensor's dummy and gap pixels where the tool's masks remove them (by image
// sensor version and resolution); with both sides, the samples of each colour plane leave
// in groups of six, one from each sensor segment, every segment read from its end toward
// its start. With one side the row leaves in pixel order.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "model/RawOrder.h"

namespace sim {

class AdjustmentReadout {
public:
  // Alternating counts, keep first: keep, remove, keep, remove, ... (pixels of one side).
  static std::vector<int> MaskTable(int sensorVersion, int dpi);
  // One side's raw row of fullWidth pixels: the image pixel in each kept slot, −1 elsewhere.
  static std::vector<int32_t> SideRow(int sensorVersion, int dpi, uint32_t fullWidth);
  // The sample order of one colour plane of a window leftPx … leftPx + widthPx.
  static RawOrder Plane(int sensorVersion, int dpi, uint32_t fullWidth, uint32_t leftPx, uint32_t widthPx, int sides);
  // Image pixels a full row keeps.
  static size_t KeptPerSide(int sensorVersion, int dpi);
};

}  // namespace sim
