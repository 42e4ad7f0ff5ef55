#pragma once
// The two 128-byte service pages: page 0 counters, sensor version and serial number,
// page 1 user settings. All fields big-endian.
#include <array>
#include <cstdint>
#include <string>

namespace sim {

class ServicePages {
public:
  static constexpr size_t kPageSize = 128;
  using Page = std::array<uint8_t, kPageSize>;

  // Page 0
  static constexpr size_t kTotalCount = 4;
  static constexpr size_t kRollerBaseCount = 28;
  static constexpr size_t kJamP01 = 32;
  static constexpr size_t kJamP02 = 36;
  static constexpr size_t kJamP03 = 40;
  static constexpr size_t kSensorVersionFront = 60;
  static constexpr size_t kSensorVersionBack = 62;
  static constexpr size_t kSerial = 108;
  static constexpr size_t kSerialLength = 16;
  // Page 1
  static constexpr size_t kSleepTime = 12;
  static constexpr size_t kMaxDocumentLength = 16;
  static constexpr size_t kScaleRate = 44;

  static constexpr uint32_t kDefaultMaxDocumentLength = 355'600;  // micrometres
  static constexpr uint32_t kDefaultSleepTime = 10'000;
  static constexpr uint16_t kUnityScale = 32768;

  ServicePages();

  Page& page(int index) { return pages_.at(index); }
  const Page& page(int index) const { return pages_.at(index); }

  uint32_t Get32(int page, size_t offset) const;
  void Set32(int page, size_t offset, uint32_t value);
  uint16_t Get16(int page, size_t offset) const;
  void Set16(int page, size_t offset, uint16_t value);

  std::string Serial() const;
  void SetSerial(const std::string& serial);
  // The image sensor version the firmware works with. Written by the tool either as a
  // byte at 60 or as a 16-bit value there; both read the same here.
  int SensorVersion() const;
  void SetSensorVersion(int version);

  // Counters of one fed sheet.
  void CountFedSheet();
  void CountJam(int jamIndex);  // 1..3

private:
  std::array<Page, 2> pages_{};
};

}  // namespace sim
