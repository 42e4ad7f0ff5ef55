#pragma once
// Identity details and logs of the firmware besides the service pages: part versions,
// the error (time) log, pending descriptor events and small vendor settings.
#include <array>
#include <cstdint>
#include <deque>
#include <map>
#include <string>
#include <vector>

namespace sim {

struct PartVersion {
  std::string name;     // at most 16 characters
  std::string version;  // at most 8 characters
};

struct TimeLogRecord {
  uint16_t year = 0;
  uint8_t month = 0, day = 0, hour = 0, minute = 0, second = 0;
  std::string code;  // 4 characters
  std::array<uint8_t, 12> Encode() const;
};

class DeviceInfo {
public:
  static constexpr size_t kMaxParts = 100;
  static constexpr size_t kDescriptorSize = 8;

  DeviceInfo();

  // Parts after "MAIN" (whose version is the running firmware's).
  std::vector<PartVersion> parts;
  // Newest record first.
  std::vector<TimeLogRecord> errorLog;
  std::deque<std::array<uint8_t, kDescriptorSize>> descriptorEvents;
  std::array<uint8_t, kDescriptorSize> descriptorId{};
  bool powerLedBlinking = false;
  bool dfdAdjustMode = false;
  uint32_t diagnosticCode = 0;
  // Imprinter option.
  bool imprinterInstalled = false;
  bool imprinterHeadDetected = false;
  uint8_t imprinterVersion = 0;
  bool imprinterAtExchange = false;
  uint32_t imprinterFlushes = 0;
  uint32_t imprinterDischarges = 0;
  // Vendor settings known only by number; kept so that a read shows what was written.
  std::map<uint8_t, uint8_t> vendorBytes;
  std::vector<uint8_t> lastE9Block;
  uint16_t lastE9Parameter = 0;
  uint8_t control54 = 0;
  // Driver escape values (modes 2/3, values 8000h/8001h).
  uint32_t driverMode = 1;
  uint32_t driverValue = 0x00010002;
};

}  // namespace sim
