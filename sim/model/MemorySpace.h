#pragma once
// The device's address space as the memory read/write commands see it:
//   00004000h-0000BFFFh, 10000000h-1010FFFFh  program flash (read only here)
//   05FFFE00h-05FFFFFFh  CPU on-chip I/O registers (port B data at 05FFFFC2h)
//   0E000000h-0E0000FFh  scanner ASIC registers (bypass mode at 0E000056h)
//   30000000h-3003FFFFh  work RAM; 30018DE8h-30018EE7h mirror the serial EEPROM
//   FFF0B000h-FFF0B0FFh  port block; the 32-bit register at FFF0B004h drives the EEPROM
//                        pins (chip select 80h, clock 40h, data in 20h; data out 10h)
// An access must lie within one region.
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace sim {

class FlashMemory;
class SerialEeprom;

class MemorySpace {
public:
  static constexpr uint32_t kRamBase = 0x30000000u;
  static constexpr uint32_t kRamSize = 0x40000u;
  static constexpr uint32_t kEepromWindow = 0x30018DE8u;
  static constexpr uint32_t kIoBase = 0x05FFFE00u;
  static constexpr uint32_t kIoSize = 0x200u;
  static constexpr uint32_t kAsicBase = 0x0E000000u;
  static constexpr uint32_t kAsicSize = 0x100u;
  static constexpr uint32_t kPortBase = 0xFFF0B000u;
  static constexpr uint32_t kPortSize = 0x100u;
  static constexpr uint32_t kEepromPort = 0xFFF0B004u;
  static constexpr uint32_t kPortChipSelect = 0x80;
  static constexpr uint32_t kPortClock = 0x40;
  static constexpr uint32_t kPortDataIn = 0x20;
  static constexpr uint32_t kPortDataOut = 0x10;

  MemorySpace();

  // Empty when the range is not mapped.
  std::optional<std::vector<uint8_t>> Read(uint32_t address, uint32_t length, const FlashMemory& flash,
                                           const SerialEeprom& eeprom) const;
  // False when the range is not mapped or not writable.
  bool Write(uint32_t address, std::span<const uint8_t> data, SerialEeprom& eeprom);
  void PowerOn();

private:
  enum class Region { kNone, kFlash, kRam, kIo, kAsic, kPort };
  static Region RegionOf(uint32_t address, uint32_t length);

  std::vector<uint8_t> ram_;
  std::vector<uint8_t> io_;
  std::vector<uint8_t> asic_;
  std::vector<uint8_t> port_;
};

}  // namespace sim
