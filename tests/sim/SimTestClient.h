#pragma once
// Test-side driver for the virtual scanner: builds the by-value pass-through record from a
// raw command block, decodes the status block and, after a failure, fetches the sense with
// REQUEST SENSE as the tool's transport does. Written from the record layout alone.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "StiWireProtocol.h"
#include "model/SimConfig.h"
#include "model/VirtualScanner.h"

namespace simtest {

struct Result {
  uint32_t escapeResult = stiwire::kOk;
  bool good = false;
  std::vector<uint8_t> data;   // data in (also the partial data of a short read)
  std::vector<uint8_t> sense;  // 18 sense bytes when the command failed
  uint8_t Key() const { return sense.size() > 2 ? sense[2] & 0x0F : 0; }
  bool Ili() const { return sense.size() > 2 && (sense[2] & 0x20) != 0; }
  uint8_t Asc() const { return sense.size() > 12 ? sense[12] : 0; }
  uint8_t Ascq() const { return sense.size() > 13 ? sense[13] : 0; }
  uint32_t Information() const;
  std::string SenseText() const;  // "5/24/00"
};

class Client {
public:
  explicit Client(std::unique_ptr<stiwire::DeviceEndpoint> endpoint, bool lock = true);

  Result In(const std::vector<uint8_t>& cdb, uint32_t length);
  Result Out(const std::vector<uint8_t>& cdb, const std::vector<uint8_t>& data);
  Result None(const std::vector<uint8_t>& cdb);
  // Raw escape of a prepared record.
  stiwire::EscapeReply Raw(const std::vector<uint8_t>& record, uint32_t outSize);

  stiwire::DeviceEndpoint& Endpoint() { return *endpoint_; }

  // Command blocks.
  static std::vector<uint8_t> Cdb6(uint8_t op, uint8_t b1, uint8_t b2, uint8_t b3, uint8_t b4, uint8_t b5 = 0);
  // 10-byte block: byte 1, a 32-bit field at bytes 2-5, a 24-bit length at bytes 6-8.
  static std::vector<uint8_t> Cdb10(uint8_t op, uint8_t b1, uint32_t bytes2to5, uint32_t length);
  // READ/SEND style: data type (byte 2), 16-bit qualifier (bytes 4-5), 24-bit length.
  static std::vector<uint8_t> Typed(uint8_t op, uint8_t type, uint16_t qualifier, uint32_t length);
  static std::vector<uint8_t> Vendor(uint8_t sub, uint32_t parameter, uint32_t length);

  // Frequent operations.
  Result ReadMemory(uint32_t address, uint32_t length);
  Result WriteMemory(uint32_t address, const std::vector<uint8_t>& data);
  std::string Revision();  // INQUIRY bytes 32-35

private:
  Result Run(const std::vector<uint8_t>& cdb, uint32_t direction, uint32_t length, const std::vector<uint8_t>& dataOut);
  std::unique_ptr<stiwire::DeviceEndpoint> endpoint_;
};

// A configuration for fast, deterministic tests.
sim::SimConfig TestConfig(const std::string& model = "KX-M410");

uint16_t Be16(const std::vector<uint8_t>& b, size_t at);
uint32_t Be32(const std::vector<uint8_t>& b, size_t at);
std::vector<uint8_t> BeBytes16(uint16_t v);
std::vector<uint8_t> BeBytes32(uint32_t v);

}  // namespace simtest
