/*
 * Writes Motorola S-records as hex text to the stream given at construction. Callers emit one
 * Header, any number of Data calls and then End. Each public call builds the address-and-data
 * bytes and passes them to Record, which adds the type, the byte count and the checksum.
 */
#include "model/SrecWriter.h"

#include <vector>

namespace sim {

namespace {
constexpr char kHex[] = "0123456789ABCDEF";

void PutHexByte(std::ostream& out, uint8_t b) { out << kHex[b >> 4] << kHex[b & 0x0F]; }

std::vector<uint8_t> Address32(uint32_t address) {
  return {static_cast<uint8_t>(address >> 24), static_cast<uint8_t>(address >> 16), static_cast<uint8_t>(address >> 8),
          static_cast<uint8_t>(address)};
}
}  // namespace

void SrecWriter::Record(char type, std::span<const uint8_t> addressAndData) {
  // The count covers the address, the data and the checksum byte itself, hence the +1. For
  // example, an S3 record with 4 address bytes and 32 data bytes has a count of 37 (25h).
  const auto count = static_cast<uint8_t>(addressAndData.size() + 1);
  uint8_t sum = count;
  out_ << 'S' << type;
  PutHexByte(out_, count);
  for (uint8_t b : addressAndData) {
    PutHexByte(out_, b);
    sum = static_cast<uint8_t>(sum + b);
  }
  // The checksum is the ones' complement of the low byte of the sum of the count and every address
  // and data byte.
  PutHexByte(out_, static_cast<uint8_t>(~sum));
  out_ << '\n';
}

void SrecWriter::Header(const std::string& text) {
  std::vector<uint8_t> bytes = {0, 0};
  bytes.insert(bytes.end(), text.begin(), text.end());
  Record('0', bytes);
}

void SrecWriter::Data(uint32_t address, std::span<const uint8_t> bytes) {
  // Chunks are cut at kBytesPerRecord. For example, 70 bytes at 1000h become records of 32, 32 and
  // 6 bytes at 1000h, 1020h and 1040h.
  for (size_t at = 0; at < bytes.size(); at += kBytesPerRecord) {
    auto record = Address32(address + static_cast<uint32_t>(at));
    auto chunk = bytes.subspan(at, std::min(kBytesPerRecord, bytes.size() - at));
    record.insert(record.end(), chunk.begin(), chunk.end());
    Record('3', record);
  }
}

void SrecWriter::End(uint32_t startAddress) { Record('7', Address32(startAddress)); }

}  // namespace sim
