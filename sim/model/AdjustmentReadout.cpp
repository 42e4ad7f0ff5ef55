/*
 * Derives the raw sample order of adjustment lines from per-sensor mask tables. MaskTable gives
 * the keep/remove runs, and SideRow turns them into a row of image pixel numbers. Plane then cuts
 * the requested window from that row and orders its samples into a RawOrder.
 */
#include "model/AdjustmentReadout.h"

#include <algorithm>

namespace sim {

std::vector<int> AdjustmentReadout::MaskTable(int sensorVersion, int dpi) {
  if (dpi == 300) {
    if (sensorVersion == 2) return {0, 24, 839, 1, 1712, 16};
    if (sensorVersion == 3) return {0, 40, 2552};
    return {0, 11, 925, 234, 1627, 11};
  }
  std::vector<int> table;
  if (sensorVersion == 2) {
    table = {0, 48, 1679, 1, 3424, 32};
  } else if (sensorVersion == 3) {
    table = {0, 80, 5104};
  } else {
    table = {0, 22, 1850, 468, 3254, 22};
  }
  // The tool reads adjustment lines at 300 and 600 dpi only; elsewhere the device keeps the
  // same proportions.
  if (dpi != 600) {
    // Other resolutions scale the 600 dpi counts and truncate the result; at 200 dpi, for example,
    // 1850 becomes 616. The product is taken in 64 bits before dividing.
    for (int& count : table) count = static_cast<int>(static_cast<int64_t>(count) * dpi / 600);
  }
  return table;
}

std::vector<int32_t> AdjustmentReadout::SideRow(int sensorVersion, int dpi, uint32_t fullWidth) {
  std::vector<int32_t> row(fullWidth, -1);
  const auto table = MaskTable(sensorVersion, dpi);
  size_t at = 0;
  int32_t pixel = 0;
  for (size_t i = 0; i < table.size() && at < row.size(); ++i) {
    const bool keep = i % 2 == 0;
    for (int n = 0; n < table[i] && at < row.size(); ++n, ++at) {
      // Kept slots are numbered consecutively from 0; removed slots, and slots beyond the table's
      // total, stay −1.
      if (keep) row[at] = pixel++;
    }
  }
  return row;
}

size_t AdjustmentReadout::KeptPerSide(int sensorVersion, int dpi) {
  const auto table = MaskTable(sensorVersion, dpi);
  size_t kept = 0;
  for (size_t i = 0; i < table.size(); i += 2) kept += static_cast<size_t>(table[i]);
  return kept;
}

RawOrder AdjustmentReadout::Plane(int sensorVersion, int dpi, uint32_t fullWidth, uint32_t leftPx, uint32_t widthPx,
                                  int sides) {
  // The row is made at least as wide as the window's right edge, so the slice always stays in
  // range.
  const auto full = SideRow(sensorVersion, dpi, std::max(fullWidth, leftPx + widthPx));
  std::vector<int32_t> window(full.begin() + leftPx, full.begin() + leftPx + widthPx);
  RawOrder order;
  if (sides == 1) {
    for (int32_t pixel : window) order.Add(0, pixel);
    return order;
  }
  // Both sides: the front row then the back row make six segments 0 … 5 of b pixels.
  const size_t n = 2 * window.size();
  auto at = [&](size_t position) -> std::pair<uint8_t, int32_t> {
    return position < window.size() ? std::make_pair(uint8_t{0}, window[position])
                                    : std::make_pair(uint8_t{1}, window[position - window.size()]);
  };
  const size_t b = n / 6;
  for (size_t k = 0; k < b; ++k) {
    // Taking the segment ends in this order emits segments 5, 3, 1, 4, 2, 0. With a three-pixel
    // window, b = 1, and positions 5, 3, 1, 4, 2, 0 give back 2, back 0, front 1, back 1, front 2,
    // front 0.
    for (size_t segmentEnd : {6 * b, 4 * b, 2 * b, 5 * b, 3 * b, b}) {
      auto [side, pixel] = at(segmentEnd - 1 - k);
      order.Add(side, pixel);
    }
  }
  // A width that does not split into six equal segments sends its rest in pixel order.
  for (size_t position = 6 * b; position < n; ++position) {
    auto [side, pixel] = at(position);
    order.Add(side, pixel);
  }
  return order;
}

}  // namespace sim
