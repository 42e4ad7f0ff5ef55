#pragma once
#include <array>
#include <cstdint>
#include <span>
#include <vector>

namespace sti {

// The escape-1 record that carries one command block to the scanner's driver, in its two
// layouts, and the output buffer of the by-value layout. Record fields are the driver's own
// (little-endian); the command block inside stays big-endian.
//
// Native layout (32 bytes, handed over by address):
//   0 u32 direction | 4 command block (10) | 14 u16 block length | 16 u32 data length |
//   20 u32 data address | 24 u32 status block address | 28 u32 0
// By-value layout:
//   0 u32 direction | 4 command block (10) | 14 u16 block length | 16 u32 0 |
//   20 u32 data length | 24 data out...
class StiPassThroughRecord {
public:
  static constexpr uint32_t kNativeSize = 32;
  static constexpr uint32_t kMaxCdbLength = 10;
  static constexpr uint8_t kMarker = 0x62;

  struct Native {
    uint32_t direction = 0;
    std::array<uint8_t, kMaxCdbLength> cdb{};
    uint16_t cdbLength = 0;
    uint32_t dataLength = 0;
    uint32_t dataAddress = 0;
    uint32_t statusAddress = 0;
  };

  // Throw std::invalid_argument for a block longer than 10 bytes or an unknown direction.
  static std::array<uint8_t, kNativeSize> BuildNative(uint32_t direction, std::span<const uint8_t> cdb,
                                                      uint32_t dataLength, uint32_t dataAddress,
                                                      uint32_t statusAddress);
  // data is read only for data-out records (dataLength bytes).
  static std::vector<uint8_t> BuildByValue(uint32_t direction, std::span<const uint8_t> cdb,
                                           const uint8_t* data, uint32_t dataLength);
  static bool ParseNative(std::span<const uint8_t> record, Native& native);

  // Data length + 24 for data-out commands longer than 4 bytes, otherwise 28.
  static uint32_t ByValueInputSize(uint32_t direction, uint32_t dataLength);
  // Status block and read data: data length + 68 for data-in (at least 72), 72 otherwise.
  static uint32_t ByValueOutputSize(uint32_t direction, uint32_t dataLength);
  // A zeroed output buffer; when its data part is 512 bytes or longer, 62h at the first and the
  // last data byte and at data offsets 256, 768, ... below (data part - 256). The driver
  // expects them; what it uses them for is its own business.
  static std::vector<uint8_t> NewOutputBuffer(uint32_t direction, uint32_t dataLength);
};

}  // namespace sti
