/*
 * Times repeated reads of one buffer at a fixed address with a steady clock, so changes to the
 * wall clock do not skew the result.
 */
#include "app/ReadSpeedMeasurement.h"

#include <chrono>

#include "device/CByteArray.h"
#include "scanner/ScannerMemoryAccess.h"

namespace {
constexpr uint32_t kReadAddress = 0x10000000;
}

int64_t MeasureReadMilliseconds(CScanner& scanner, size_t size, int count) {
  CByteArray buffer(size);
  const auto start = std::chrono::steady_clock::now();
  // A count of zero or less reads nothing and returns about 0.
  for (int i = 0; i < count; ++i) ReadMemoryBlock(scanner, kReadAddress, buffer);
  return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start).count();
}
