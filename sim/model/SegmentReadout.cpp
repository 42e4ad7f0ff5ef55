#include "model/SegmentReadout.h"

#include <vector>

namespace sim {

std::array<SegmentReadout::SideTable, 2> SegmentReadout::Table(int sensorVersion) {
  if (sensorVersion == 2) {
    return {{{{{false, 48, true, 1680, 4}, {true, 1728, false, 0, 2}, {true, 1696, false, 32, 5}}},
             {{{false, 48, true, 1680, 0}, {true, 1728, false, 0, 3}, {true, 1696, false, 32, 1}}}}};
  }
  if (sensorVersion == 3) {
    return {{{{{false, 80, true, 1648, 4}, {true, 1728, false, 0, 2}, {true, 1728, false, 0, 5}}},
             {{{false, 80, true, 1648, 0}, {true, 1728, false, 0, 3}, {true, 1728, false, 0, 1}}}}};
  }
  return {{{{{false, 22, true, 1850, 4}, {true, 1404, false, 468, 2}, {true, 1850, false, 22, 5}}},
           {{{false, 22, true, 1850, 0}, {true, 1404, false, 468, 3}, {true, 1850, false, 22, 1}}}}};
}

SegmentReadout::Entry SegmentReadout::Scaled(const Entry& entry, int dpi) {
  Entry scaled = entry;
  scaled.firstLength = static_cast<int>(static_cast<int64_t>(entry.firstLength) * dpi / 600);
  scaled.secondLength = static_cast<int>(static_cast<int64_t>(entry.secondLength) * dpi / 600);
  return scaled;
}

size_t SegmentReadout::KeptPerSide(int sensorVersion, int dpi) {
  size_t kept = 0;
  const auto tables = Table(sensorVersion);
  for (const Entry& raw : tables[0]) {
    const Entry e = Scaled(raw, dpi);
    kept += (e.keepFirst ? e.firstLength : 0) + (e.keepSecond ? e.secondLength : 0);
  }
  return kept;
}

RawOrder SegmentReadout::Plane(int sensorVersion, int dpi, uint32_t widthPx, int sides) {
  const auto tables = Table(sensorVersion);
  const size_t positions = widthPx / 3;
  // Per raw order: the side and the image pixel at every position of that segment.
  std::array<std::vector<int32_t>, 6> segment;
  std::array<uint8_t, 6> segmentSide{};
  std::array<bool, 6> present{};
  const int32_t keptBack = static_cast<int32_t>(KeptPerSide(sensorVersion, dpi));
  for (int side = 0; side < sides; ++side) {
    int32_t next = 0;  // kept samples so far on this side, in table order
    for (const Entry& raw : tables[side]) {
      const Entry e = Scaled(raw, dpi);
      std::vector<int32_t> slots(positions, -1);
      for (size_t t = 0; t < positions; ++t) {
        const bool inFirst = t < static_cast<size_t>(e.firstLength);
        const bool inSecond = !inFirst && t < static_cast<size_t>(e.firstLength + e.secondLength);
        if ((inFirst && e.keepFirst) || (inSecond && e.keepSecond)) {
          // The back's kept run is mirrored after reading: its first sample is the last pixel.
          slots[t] = side == 0 ? next : keptBack - 1 - next;
          ++next;
        }
      }
      segment[e.rawOrder] = std::move(slots);
      segmentSide[e.rawOrder] = static_cast<uint8_t>(side);
      present[e.rawOrder] = true;
    }
  }
  RawOrder order;
  for (size_t t = 0; t < positions; ++t) {
    for (int o = 0; o < 6; ++o) {
      if (present[o]) order.Add(segmentSide[o], segment[o][t]);
    }
  }
  // A width that does not divide into three segments leaves a few samples at the end.
  const size_t total = static_cast<size_t>(widthPx) * sides;
  while (order.Size() < total) order.Add(0, -1);
  return order;
}

}  // namespace sim
