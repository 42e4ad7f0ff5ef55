/*
 * Inverts the front end's gain and offset curve in integer arithmetic; the register helpers log
 * and clamp to 0...255.
 */
#include "adjust/AnalogRegisters.h"

#include <algorithm>

#include "app/Log.h"

namespace {

int ToRegister(long value) { return static_cast<int>(std::clamp(value, 0L, 255L)); }

}  // namespace

long OffsetCorrection(long level, int gain, int offset, long target) {
  // Example: level 100, gain 0, offset 10, target 48 gives 52*351*156/262400 = 10 after
  // truncation, so offset 20.
  return offset + (level - target) * (351L - gain) * 156L / (gain * 1200L + 262400L);
}

long GainCorrection(long level, int gain, long target) {
  const long a = target * (3L * gain + 656L);
  const long b = level * (351L - gain);
  const long divisor = a + 3 * b;
  // A zero divisor, as with level and target both 0, returns the gain unchanged instead of
  // dividing.
  if (divisor == 0) return gain;
  return (a * 351 - b * 656) / divisor;
}

int GetOffsetRegister(int level, int gain, int offset, int target) {
  WriteLog("\tGetOffsetRegister_Feeder(%d, %d, %d, %d)\n", level, gain, offset, target);
  return ToRegister(OffsetCorrection(level, gain, offset, target));
}

int GetGainRegister(int level, int gain, int target) {
  WriteLog("\tGetGainRegister(%d, %d, %d)\n", level, gain, target);
  return ToRegister(GainCorrection(level, gain, target));
}
