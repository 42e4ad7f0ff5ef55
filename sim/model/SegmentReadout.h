#pragma once
// Raw line layout of ordinary scans over the full sensor width. Each side's sensor has three
// segments; a segment's first and second part are kept or are dummy and gap pixels, by the
// sensor layout (A for image sensor versions 0 and 1, B for 2, C for 3). For every position
// along the segments, one sample of each segment leaves in the segments' raw order (0 … 5
// with both sides; the front segments 2, 4 and 5 alone with one side). The back segments
// carry the back image mirrored. Part lengths are given at 600 dpi and shrink with the
// resolution (exactly halved at 300 dpi).
#include <array>
#include <cstddef>
#include <cstdint>

#include "model/RawOrder.h"

namespace sim {

class SegmentReadout {
public:
  struct Entry {
    bool keepFirst;
    int firstLength;
    bool keepSecond;
    int secondLength;
    int rawOrder;
  };
  using SideTable = std::array<Entry, 3>;

  static std::array<SideTable, 2> Table(int sensorVersion);  // [front, back] at 600 dpi
  static Entry Scaled(const Entry& entry, int dpi);
  static size_t KeptPerSide(int sensorVersion, int dpi);
  // Sample order of one colour plane of a full-width line of widthPx pixels per side.
  static RawOrder Plane(int sensorVersion, int dpi, uint32_t widthPx, int sides);
};

}  // namespace sim
