// Shading data: SEND / READ of data types 90h (values as they are) and 91h (coefficients).
#include <stdexcept>

#include "device/CCDB_SendShading.h"
#include "scanner/CScanner.h"

namespace {

// ReadShading reuses the SEND block built below and swaps its opcode to this READ code.
constexpr uint8_t kOpRead = 0x28;

// The origin text of a shading request the scanner object cannot serve.
constexpr const char* kShadingTypeError = ".\\Scanner\\Scanner: Software";

// Any type other than raw or coefficient throws CCmdError with the origin text. Each value is 2
// bytes, so count 1000 gives a length of 2000, and the resolution travels in tens: 300 becomes 30
// in byte 5.
CCDB_SendShading ShadingBlock(uint8_t dataType, uint8_t qualifier, uint16_t resolution, size_t count) {
  if (dataType != CScanner::kShadingRaw && dataType != CScanner::kShadingCoefficient)
    throw CCmdError(std::string(kShadingTypeError));
  const size_t length = count * 2;
  if (length > CScanner::kMaxTransferLength) throw std::length_error("shading data too long");
  CCDB_SendShading block;
  block.Set8(2, dataType);
  block.Set8(4, qualifier);
  block.Set8(5, static_cast<uint8_t>(resolution / 10));
  block.Set24(6, static_cast<uint32_t>(length));
  return block;
}

}  // namespace

// Divides 3FFFC000h by the value and clears the low 6 bits. 8000h gives 7FFFh, masked to 7FC0h,
// while 4000h gives FFFFh, masked to FFC0h. Zero yields 0, and any quotient of 10000h or more
// clamps to FFC0h.
uint16_t CScanner::ShadingCoefficient(uint16_t value) {
  if (value == 0) return 0;
  const uint32_t quotient = 0x3FFFC000u / value;
  if (quotient >= 0x10000u) return 0xFFC0;
  return static_cast<uint16_t>(quotient & 0xFFC0u);
}

void CScanner::SendShading(uint8_t dataType, uint8_t qualifier, uint16_t resolution,
                           std::span<const uint16_t> values) {
  const CCDB_SendShading block = ShadingBlock(dataType, qualifier, resolution, values.size());
  CMsgBuffer data(values.size() * 2);
  for (size_t i = 0; i < values.size(); ++i) {
    // Only coefficient data is converted; raw values are sent as given.
    const uint16_t v = dataType == kShadingCoefficient ? ShadingCoefficient(values[i]) : values[i];
    data.Set16(2 * i, v);
  }
  WriteData(block, data);
}

// The words come back as the device holds them, with no reverse coefficient conversion.
std::vector<uint16_t> CScanner::ReadShading(uint8_t dataType, uint8_t qualifier, uint16_t resolution,
                                            size_t count) {
  CCDB_SendShading block = ShadingBlock(dataType, qualifier, resolution, count);
  block.Set8(0, kOpRead);
  CMsgBuffer data(count * 2);
  ReadData(block, data);
  std::vector<uint16_t> values(count);
  for (size_t i = 0; i < count; ++i) values[i] = data.Get16(2 * i);
  return values;
}
