/*
 * Encodes an error-log record into its 12-byte form and sets the default part versions listed
 * after the MAIN entry.
 */
#include "model/DeviceInfo.h"

#include "model/ByteOrder.h"

namespace sim {

// Year is big-endian in bytes 0-1, month through second fill bytes 2-6, and byte 7 stays zero. The
// code fills bytes 8-11: a shorter code is zero-padded and a longer one is cut to 4 characters.
std::array<uint8_t, 12> TimeLogRecord::Encode() const {
  std::array<uint8_t, 12> bytes{};
  PutBe16(bytes, 0, year);
  bytes[2] = month;
  bytes[3] = day;
  bytes[4] = hour;
  bytes[5] = minute;
  bytes[6] = second;
  for (size_t i = 0; i < 4 && i < code.size(); ++i) bytes[8 + i] = static_cast<uint8_t>(code[i]);
  return bytes;
}

DeviceInfo::DeviceInfo() {
  parts = {{"SUB", "0.21"}, {"DFD SUB", "1.02"}, {"FPGA", "0003"}};
}

}  // namespace sim
