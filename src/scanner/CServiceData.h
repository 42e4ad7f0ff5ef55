#pragma once
#include <cstdint>
#include <string>
#include <string_view>

#include "scanner/CPageData.h"

// Service page 0: page counters, jam and replacement counts, sensor version pair and the
// serial number.
class CServiceData : public CPageData {
public:
  static constexpr uint8_t kQualifier = 0;

  static constexpr size_t kTotalCountOffset = 4;
  static constexpr size_t kRollerBaseCountOffset = 28;
  static constexpr size_t kJamCountP01Offset = 32;
  static constexpr size_t kJamCountP02Offset = 36;
  static constexpr size_t kJamCountP03Offset = 40;
  static constexpr size_t kSensorVersionFirstOffset = 60;
  static constexpr size_t kSensorVersionSecondOffset = 62;
  static constexpr size_t kReplacementCount1Offset = 68;
  static constexpr size_t kReplacementCount2Offset = 76;
  static constexpr size_t kReplacementCount3Offset = 84;
  static constexpr size_t kSerialNumberOffset = 108;
  static constexpr size_t kSerialNumberLength = 16;

  CServiceData() : CPageData(kQualifier) {}

  int32_t GetTotalCount() const { return static_cast<int32_t>(Get32(kTotalCountOffset)); }
  void SetTotalCount(int32_t count) { Set32(kTotalCountOffset, static_cast<uint32_t>(count)); }
  uint32_t GetRollerBaseCount() const { return Get32(kRollerBaseCountOffset); }
  // 1 to 3 for P01 to P03.
  uint32_t GetJamCount(int jam) const;
  // 1 to 3.
  uint32_t GetReplacementCount(int replacement) const;
  // What the user sees as the roller count: the base count less the first replacement count.
  int64_t GetRollerCount() const;

  // Zeroes every counter the counter clear covers; the serial number, the sensor versions
  // and the fields the tool only writes through the generic setter stay as they are.
  void ClearCounters();

  // The serial number field as text, up to the first zero byte.
  std::string GetSerialNumber() const;
  // At most 16 characters are kept; a shorter text is padded with zero bytes.
  void SetSerialNumber(std::string_view serial);

  uint8_t GetSensorVersionFirst() const { return Get8(kSensorVersionFirstOffset); }
  uint8_t GetSensorVersionSecond() const { return Get8(kSensorVersionSecondOffset); }
  // The pair is always written with equal values.
  void SetSensorVersion(uint8_t version);
};
