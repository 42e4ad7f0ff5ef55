#include "adjust/EdgeSearch.h"

#include <algorithm>

#include "app/Log.h"

namespace {

// The profile is too short to compare anything at that distance.
bool TooShort(std::span<const uint8_t> profile, int distance) {
  return distance < 0 || static_cast<long>(profile.size()) < 2L * distance + 1;
}

// b - a for the two samples around i, or nothing when the direction is unknown.
bool Difference(std::span<const uint8_t> p, long i, int distance, int direction, bool fromTop, int& diff) {
  const int before = p[static_cast<size_t>(i - distance)];
  const int after = p[static_cast<size_t>(i + distance)];
  // From the top, direction 0 looks for a rise; from the bottom the same direction looks
  // for a rise seen from the other end.
  const int a = fromTop ? before : after;
  const int b = fromTop ? after : before;
  if (direction == 0) diff = b - a;
  else if (direction == 1) diff = a - b;
  else return false;
  return true;
}

}  // namespace

int SearchTopEdge(std::span<const uint8_t> profile, int direction, int threshold, int margin, int distance) {
  if (TooShort(profile, distance)) return 0;
  const long n = static_cast<long>(profile.size());
  // Positions m + 2 up to n - m - 1, kept where both compared samples exist.
  const long first = std::max<long>(long{margin} + 2, distance);
  const long last = std::min<long>(n - margin - 1, n - 1 - distance);
  for (long i = first; i <= last; ++i) {
    int diff = 0;
    if (!Difference(profile, i, distance, direction, true, diff)) break;
    if (diff > threshold) {
      WriteLog("SearchTopEdge found an edge %d(diff = %d).\n", static_cast<int>(i), diff);
      return static_cast<int>(i + distance);
    }
  }
  WriteLog("SearchTopEdge failed\n");
  return 0;
}

int SearchBtmEdge(std::span<const uint8_t> profile, int direction, int threshold, int margin, int distance) {
  if (TooShort(profile, distance)) return 0;
  const long n = static_cast<long>(profile.size());
  // Positions n - m - 1 down to m, kept where both compared samples exist.
  const long first = std::min<long>(n - margin - 1, n - 1 - distance);
  const long last = std::max<long>(margin, distance);
  for (long i = first; i >= last; --i) {
    int diff = 0;
    if (!Difference(profile, i, distance, direction, false, diff)) break;
    if (diff > threshold) {
      WriteLog("SearchBtmEdge found an edge %d(diff = %d).\n", static_cast<int>(i), diff);
      return static_cast<int>(n - i);
    }
  }
  WriteLog("SearchBtmEdge failed\n");
  return 0;
}

int SearchTopEdgePair(std::span<const uint8_t> first, std::span<const uint8_t> second, int direction,
                      int threshold, int margin, int distance) {
  return (SearchTopEdge(first, direction, threshold, margin, distance) +
          SearchTopEdge(second, direction, threshold, margin, distance)) / 2;
}

int SearchBtmEdgePair(std::span<const uint8_t> first, std::span<const uint8_t> second, int direction,
                      int threshold, int margin, int distance) {
  return (SearchBtmEdge(first, direction, threshold, margin, distance) +
          SearchBtmEdge(second, direction, threshold, margin, distance)) / 2;
}
