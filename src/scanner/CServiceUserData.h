#pragma once
#include <cstdint>

#include "scanner/CPageData.h"

// Service page 1: the user settings (sleep time, maximum document length, scale value).
class CServiceUserData : public CPageData {
public:
  static constexpr uint8_t kQualifier = 1;

  static constexpr size_t kSleepTimeOffset = 12;
  static constexpr size_t kMaxDocumentLengthOffset = 16;
  static constexpr size_t kScaleValueOffset = 44;

  // The sleep time written when sleep mode is switched on; 0 switches it off.
  static constexpr uint32_t kSleepTimeOn = 10000;
  // Bounds of the maximum document length in micrometres (also the two choices the
  // document size dialog offers).
  static constexpr uint32_t kLowerDocumentLength = 355'600;
  static constexpr uint32_t kUpperDocumentLength = 1'000'000;

  CServiceUserData() : CPageData(kQualifier) {}

  uint32_t GetSleepTime() const { return Get32(kSleepTimeOffset); }
  void SetSleepTime(uint32_t time) { Set32(kSleepTimeOffset, time); }
  uint32_t GetMaxDocumentLength() const { return Get32(kMaxDocumentLengthOffset); }
  void SetMaxDocumentLength(uint32_t micrometres) { Set32(kMaxDocumentLengthOffset, micrometres); }
  uint16_t GetScaleValue() const { return Get16(kScaleValueOffset); }
  void SetScaleValue(uint16_t value) { Set16(kScaleValueOffset, value); }
};
