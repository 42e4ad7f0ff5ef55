/*
 * Checks a profile's levels against limits, logging the request and the first limit broken.
 */
#include "adjust/CheckRange.h"

#include <algorithm>

#include "app/Log.h"

bool CheckRange(const CSumBuf& profile, long min, long max, long start, long length) {
  WriteLog("Check Range Min = %d, Max = %d, Start = %d, Length = %d\n", static_cast<int>(min),
           static_cast<int>(max), static_cast<int>(start), static_cast<int>(length));
  // A negative start counts from 0. An empty range passes whenever max is not negative, since it
  // answers 0 as its maximum and kEmptyMin as its minimum.
  const size_t from = static_cast<size_t>(std::max(start, 0L));
  const long highest = static_cast<long>(profile.MaxInRange(from, length).value);
  if (highest > max) {
    WriteLog("Check Range - Max Error = %d\n", static_cast<int>(highest));
    return false;
  }
  const CSumBuf::Extreme lowest = profile.MinInRange(from, length);
  if (static_cast<long>(lowest.value) < min) {
    WriteLog("Check Range - Min Error = %d\n", static_cast<int>(lowest.value));
    return false;
  }
  return true;
}
