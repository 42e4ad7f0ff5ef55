/*
 * Encodes escape-1 records byte by byte in little-endian, independent of the host's byte order.
 * Both builders validate through CheckCommon and then write the shared head. The native layout
 * adds a length and two addresses, while the by-value layout carries data-out bytes inline. The
 * size functions fix buffer lengths, and NewOutputBuffer zeroes and marks the output buffer.
 */
#include "platform/sti/StiPassThroughRecord.h"

#include <algorithm>
#include <cstring>
#include <stdexcept>

#include "platform/sti/wire/StiWireProtocol.h"

namespace sti {

namespace pt = stiwire::passthrough;

namespace {
// Example: 0x12345678 is stored as 78 56 34 12.
void PutLe32(uint8_t* p, uint32_t v) {
  p[0] = static_cast<uint8_t>(v);
  p[1] = static_cast<uint8_t>(v >> 8);
  p[2] = static_cast<uint8_t>(v >> 16);
  p[3] = static_cast<uint8_t>(v >> 24);
}

void PutLe16(uint8_t* p, uint16_t v) {
  p[0] = static_cast<uint8_t>(v);
  p[1] = static_cast<uint8_t>(v >> 8);
}

uint32_t GetLe32(const uint8_t* p) {
  return uint32_t{p[0]} | (uint32_t{p[1]} << 8) | (uint32_t{p[2]} << 16) | (uint32_t{p[3]} << 24);
}

void CheckCommon(uint32_t direction, std::span<const uint8_t> cdb) {
  if (cdb.size() > StiPassThroughRecord::kMaxCdbLength)
    throw std::invalid_argument("command block longer than 10 bytes");
  if (direction > pt::kDataOut) throw std::invalid_argument("unknown pass-through direction");
}

// The head both layouts share: direction, command block, block length.
void PutHead(uint8_t* record, uint32_t direction, std::span<const uint8_t> cdb) {
  PutLe32(record + pt::kDirectionOffset, direction);
  // Only cdb.size() bytes are copied; the rest of the 10-byte field keeps the record's zero fill.
  std::copy(cdb.begin(), cdb.end(), record + pt::kCdbOffset);
  PutLe16(record + pt::kCdbLengthOffset, static_cast<uint16_t>(cdb.size()));
}
}  // namespace

std::array<uint8_t, StiPassThroughRecord::kNativeSize> StiPassThroughRecord::BuildNative(
    uint32_t direction, std::span<const uint8_t> cdb, uint32_t dataLength, uint32_t dataAddress,
    uint32_t statusAddress) {
  CheckCommon(direction, cdb);
  // Zero-initialised, so the trailing u32 at 28 and the unused command-block bytes are 0.
  std::array<uint8_t, kNativeSize> record{};
  PutHead(record.data(), direction, cdb);
  PutLe32(record.data() + 16, dataLength);
  PutLe32(record.data() + 20, dataAddress);
  PutLe32(record.data() + 24, statusAddress);
  return record;
}

std::vector<uint8_t> StiPassThroughRecord::BuildByValue(uint32_t direction, std::span<const uint8_t> cdb,
                                                        const uint8_t* data, uint32_t dataLength) {
  CheckCommon(direction, cdb);
  // Example: data-out with 3 bytes gives a 28-byte record, with data at 24..26 and byte 27 zero.
  // Data-out with 100 bytes gives 124 bytes.
  std::vector<uint8_t> record(ByValueInputSize(direction, dataLength), 0);
  PutHead(record.data(), direction, cdb);
  PutLe32(record.data() + pt::kReservedOffset, 0);
  PutLe32(record.data() + pt::kDataLengthOffset, dataLength);
  if (direction == pt::kDataOut && dataLength > 0) {
    if (!data) throw std::invalid_argument("data-out record without data");
    std::memcpy(record.data() + pt::kDataOffset, data, dataLength);
  }
  return record;
}

// A short record returns false before native is touched. Otherwise all fields are filled first,
// and false is returned for a bad direction or block length. All 10 command-block bytes are copied
// whatever cdbLength says.
bool StiPassThroughRecord::ParseNative(std::span<const uint8_t> record, Native& native) {
  if (record.size() < kNativeSize) return false;
  native.direction = GetLe32(record.data() + pt::kDirectionOffset);
  std::copy_n(record.data() + pt::kCdbOffset, kMaxCdbLength, native.cdb.begin());
  native.cdbLength = static_cast<uint16_t>(record[pt::kCdbLengthOffset] | (record[pt::kCdbLengthOffset + 1] << 8));
  native.dataLength = GetLe32(record.data() + 16);
  native.dataAddress = GetLe32(record.data() + 20);
  native.statusAddress = GetLe32(record.data() + 24);
  return native.direction <= pt::kDataOut && native.cdbLength <= kMaxCdbLength;
}

// Data-out up to 4 bytes fits the fixed header; longer data-out extends it. Every other direction
// gets the header alone.
uint32_t StiPassThroughRecord::ByValueInputSize(uint32_t direction, uint32_t dataLength) {
  if (direction == pt::kDataOut && dataLength > 4) {
    if (dataLength > UINT32_MAX - pt::kDataOffset) throw std::length_error("data too long");
    return dataLength + pt::kDataOffset;
  }
  return pt::kHeaderSize;
}

// Example: data-in 100 gives 168, data-in 3 gives 72, and any data-out gives 72.
uint32_t StiPassThroughRecord::ByValueOutputSize(uint32_t direction, uint32_t dataLength) {
  if (direction == pt::kDataIn && dataLength >= 4) {
    if (dataLength > UINT32_MAX - pt::kStatusBlockSize) throw std::length_error("data too long");
    return dataLength + pt::kStatusBlockSize;
  }
  return pt::kStatusBlockSize + 4;
}

std::vector<uint8_t> StiPassThroughRecord::NewOutputBuffer(uint32_t direction, uint32_t dataLength) {
  std::vector<uint8_t> out(ByValueOutputSize(direction, dataLength), 0);
  const size_t length = out.size() - pt::kStatusBlockSize;
  if (length >= 512) {
    uint8_t* data = out.data() + pt::kStatusBlockSize;
    data[0] = kMarker;
    data[length - 1] = kMarker;
    // Example: a 1024-byte data part gets markers at 0, 256 and 1023. The loop stops below 768.
    // Parts under 512 bytes stay all zero.
    for (size_t offset = 256; offset < length - 256; offset += 512) data[offset] = kMarker;
  }
  return out;
}

}  // namespace sti
