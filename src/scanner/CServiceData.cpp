/*
 * Typed access to service page 0 through CPageData's accessors at fixed byte offsets. The jam and
 * replacement getters map an index 1 to 3 onto an offset, the roller count is derived from two of
 * those fields, and the counter clear writes zero to a fixed list of offsets.
 */
#include "scanner/CServiceData.h"

#include <algorithm>
#include <array>
#include <stdexcept>

namespace {
// Every 32-bit counter the clear covers: total, roller base, the three jam counts and the
// three replacement counts with the field that follows each of them.
constexpr std::array<size_t, 11> kClearedCounters = {4, 28, 32, 36, 40, 68, 72, 76, 80, 84, 88};
}  // namespace

uint32_t CServiceData::GetJamCount(int jam) const {
  switch (jam) {
    case 1: return Get32(kJamCountP01Offset);
    case 2: return Get32(kJamCountP02Offset);
    case 3: return Get32(kJamCountP03Offset);
    // Any index outside 1 to 3 throws std::out_of_range instead of reading a field.
    default: throw std::out_of_range("jam counter index");
  }
}

uint32_t CServiceData::GetReplacementCount(int replacement) const {
  switch (replacement) {
    case 1: return Get32(kReplacementCount1Offset);
    case 2: return Get32(kReplacementCount2Offset);
    case 3: return Get32(kReplacementCount3Offset);
    default: throw std::out_of_range("replacement counter index");
  }
}

int64_t CServiceData::GetRollerCount() const {
  // Widened to 64 bits so that a replacement count above the base gives a negative result (100 -
  // 150 = -50) instead of wrapping around.
  return static_cast<int64_t>(GetRollerBaseCount()) - static_cast<int64_t>(GetReplacementCount(1));
}

void CServiceData::ClearCounters() {
  for (size_t offset : kClearedCounters) Set32(offset, 0);
}

std::string CServiceData::GetSerialNumber() const {
  std::string serial;
  for (size_t i = 0; i < kSerialNumberLength; ++i) {
    const uint8_t c = Get8(kSerialNumberOffset + i);
    // A serial number that fills all 16 bytes has no zero terminator, so the loop also stops at
    // the field length.
    if (c == 0) break;
    serial.push_back(static_cast<char>(c));
  }
  return serial;
}

void CServiceData::SetSerialNumber(std::string_view serial) {
  const size_t kept = std::min(serial.size(), kSerialNumberLength);
  for (size_t i = 0; i < kSerialNumberLength; ++i) {
    // Every byte of the field is rewritten, so the trailing characters of a longer previous serial
    // number are cleared.
    Set8(kSerialNumberOffset + i, i < kept ? static_cast<uint8_t>(serial[i]) : 0);
  }
}

void CServiceData::SetSensorVersion(uint8_t version) {
  Set8(kSensorVersionFirstOffset, version);
  Set8(kSensorVersionSecondOffset, version);
}
