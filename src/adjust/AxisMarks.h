#pragma once
#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

// The reference marks of the image sensor's line: dark stretches in a line read against
// white. The mark nearest the middle of the line is the centre mark, the nearest ones on
// either side of it the left and right marks. Each mark is found twice: at the level half
// way between the dark and the white of the line, and "expanded" at the level a quarter
// of the way down from white, which also takes in the mark's soft edges.
class AxisMarks {
public:
  struct Mark {
    long start = 0;  // first dark column
    long end = 0;    // last dark column
    double Center() const { return (start + end) / 2.0; }
  };

  // The ten distances in the order the dialog shows them.
  enum Distance {
    kCenterToRightCenter,
    kCenterToLeftCenter,
    kLeftStartToLeftCenter,
    kLeftEndToLeftCenter,
    kExpandLeftStartToLeftCenter,
    kExpandLeftEndToLeftCenter,
    kExpandRightStartToRightCenter,
    kExpandRightEndToRightCenter,
    kCenterToCenterStart,
    kCenterToCenterEnd,
    kDistanceCount
  };
  // Their labels (the stored values' names).
  static const std::array<const char*, kDistanceCount>& Labels();

  // Marks narrower than this many columns are noise, not marks.
  static constexpr long kMinMarkWidth = 3;

  // Dark stretches below the level, in order.
  static std::vector<Mark> FindDark(std::span<const uint32_t> line, uint32_t level, long minWidth = kMinMarkWidth);

  // Measures the line; a distance whose marks were not found is nullopt.
  static std::array<std::optional<double>, kDistanceCount> Measure(std::span<const uint32_t> line);
  // "%.1f", or "----" for a distance that could not be measured.
  static std::string Text(const std::optional<double>& distance);
};
