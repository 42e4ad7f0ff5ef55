/*
 * Holds three fixed segment layouts at 600 dpi and hands out either the stored one or a copy with
 * every part length scaled to another horizontal resolution. SegmentLayoutAt starts from
 * SegmentLayoutFor's pick, so both functions agree on which table a sensor type selects.
 */
#include "scan/SegmentLayout.h"

#include <algorithm>
#include <cstdint>

namespace {

constexpr SegmentLayout kLayoutA{
    {{{false, 22, true, 1850, 4}, {true, 1404, false, 468, 2}, {true, 1850, false, 22, 5}}},
    {{{false, 22, true, 1850, 0}, {true, 1404, false, 468, 3}, {true, 1850, false, 22, 1}}}};
constexpr SegmentLayout kLayoutB{
    {{{false, 48, true, 1680, 4}, {true, 1728, false, 0, 2}, {true, 1696, false, 32, 5}}},
    {{{false, 48, true, 1680, 0}, {true, 1728, false, 0, 3}, {true, 1696, false, 32, 1}}}};
constexpr SegmentLayout kLayoutC{
    {{{false, 80, true, 1648, 4}, {true, 1728, false, 0, 2}, {true, 1728, false, 0, 5}}},
    {{{false, 80, true, 1648, 0}, {true, 1728, false, 0, 3}, {true, 1728, false, 0, 1}}}};

}  // namespace

const SegmentLayout& SegmentLayoutFor(int sensorLayoutType) {
  switch (sensorLayoutType) {
    case 2: return kLayoutB;
    case 3: return kLayoutC;
    default: return kLayoutA;
  }
}

SegmentLayout SegmentLayoutAt(int sensorLayoutType, int xResolution) {
  SegmentLayout layout = SegmentLayoutFor(sensorLayoutType);
  // At exactly 600 dpi the copy is returned unscaled.
  if (xResolution == 600) return layout;
  // A negative resolution counts as 0, which makes every length 0; the 64-bit value keeps length
  // times resolution from overflowing int.
  const int64_t resolution = std::max(xResolution, 0);
  for (auto* side : {&layout.front, &layout.back})
    for (SegmentEntry& entry : *side) {
      // Truncating division, e.g. 1850 at 200 dpi gives 370000 / 600 = 616; keep flags and raw
      // order are left as they are.
      entry.firstLength = static_cast<int>(entry.firstLength * resolution / 600);
      entry.secondLength = static_cast<int>(entry.secondLength * resolution / 600);
    }
  return layout;
}
