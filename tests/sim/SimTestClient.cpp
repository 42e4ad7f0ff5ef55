/*
 * Turns raw command blocks into pass-through escape records for the device endpoint and decodes
 * the replies into Result values. Run is the one path every command takes. It lays out a
 * little-endian header with the direction, command block and data length, appends any write data
 * and sizes the reply buffer. It then checks the status word and, after a failure, sends REQUEST
 * SENSE through itself to fill in the sense bytes. In, Out and None pick the direction, the static
 * builders lay out 6- and 10-byte blocks, and the big-endian helpers handle the byte order the
 * command data uses.
 */
#include "SimTestClient.h"

#include <cstdio>
#include <stdexcept>

namespace simtest {

namespace pt = stiwire::passthrough;

namespace {
// Header fields are little-endian, unlike the command data, and b must already hold at least at+4
// bytes.
void PutLe32(std::vector<uint8_t>& b, size_t at, uint32_t v) {
  for (int i = 0; i < 4; ++i) b[at + i] = static_cast<uint8_t>(v >> (8 * i));
}
uint32_t GetLe32(const std::vector<uint8_t>& b, size_t at) {
  // The top byte is widened to uint32_t before the shift so it cannot land in the sign bit of int.
  return b[at] | (b[at + 1] << 8) | (b[at + 2] << 16) | (uint32_t(b[at + 3]) << 24);
}
}  // namespace

// Reads sense bytes 3-6 big-endian; with fewer than 7 bytes, including no sense at all, the result
// is 0.
uint32_t Result::Information() const { return sense.size() >= 7 ? Be32(sense, 3) : 0; }

// Key is one hex digit, ASC and ASCQ two each: key 5, ASC 0x24 and ASCQ 0 give "5/24/00". A Result
// without sense gives "0/00/00".
std::string Result::SenseText() const {
  char text[16];
  std::snprintf(text, sizeof text, "%X/%02X/%02X", Key(), Asc(), Ascq());
  return text;
}

// When lock is true, a failed Lock(1000) throws, so the Client is never constructed without the
// lock.
Client::Client(std::unique_ptr<stiwire::DeviceEndpoint> endpoint, bool lock) : endpoint_(std::move(endpoint)) {
  if (lock && endpoint_->Lock(1000) != stiwire::kOk) throw std::runtime_error("cannot lock the device");
}

stiwire::EscapeReply Client::Raw(const std::vector<uint8_t>& record, uint32_t outSize) {
  return endpoint_->Escape(stiwire::kEscapePassThrough, record, outSize);
}

Result Client::Run(const std::vector<uint8_t>& cdb, uint32_t direction, uint32_t length,
                   const std::vector<uint8_t>& dataOut) {
  // Input: header, and the data for writes (at least 28 bytes in all, like the driver).
  std::vector<uint8_t> record(pt::kHeaderSize, 0);
  // The record starts as kHeaderSize zero bytes, so unused command bytes and fields stay 0.
  PutLe32(record, pt::kDirectionOffset, direction);
  // At most 10 command bytes are copied, while the length byte records cdb.size() as given.
  for (size_t i = 0; i < cdb.size() && i < 10; ++i) record[pt::kCdbOffset + i] = cdb[i];
  record[pt::kCdbLengthOffset] = static_cast<uint8_t>(cdb.size());
  PutLe32(record, pt::kDataLengthOffset, length);
  if (direction == pt::kDataOut) {
    // The record grows to hold the data at kDataOffset but never drops below the header size: a
    // 1-byte write gives kDataOffset + 1 bytes, or kHeaderSize if that is larger.
    record.resize(std::max<size_t>(pt::kHeaderSize, pt::kDataOffset + dataOut.size()), 0);
    std::copy(dataOut.begin(), dataOut.end(), record.begin() + pt::kDataOffset);
  }
  // A read reserves the status block plus the requested length, with at least 4 data bytes, so a
  // zero-length read still asks for 4. Other directions use a fixed 72 bytes.
  const uint32_t outSize = direction == pt::kDataIn ? std::max<uint32_t>(length, 4) + pt::kStatusBlockSize : 72;
  Result result;
  auto reply = endpoint_->Escape(stiwire::kEscapePassThrough, record, outSize);
  result.escapeResult = reply.result;
  // A failed escape returns with good false and with no data or sense.
  if (reply.result != stiwire::kOk) return result;
  if (reply.out.size() < pt::kStatusBlockSize) throw std::runtime_error("status block too short");
  // The first 4 reply bytes are the status word; any value other than kStatusGood counts as
  // failure.
  result.good = GetLe32(reply.out, 0) == pt::kStatusGood;
  // Everything after the status block is data, so a short or failed read still keeps the bytes
  // that came back.
  if (direction == pt::kDataIn) result.data.assign(reply.out.begin() + pt::kStatusBlockSize, reply.out.end());
  if (!result.good) {
    // The 18 bytes returned by REQUEST SENSE become the failed command's sense; if that sense read
    // itself fails, Run throws.
    Result sense = Run(Cdb6(0x03, 0, 0, 0, 18), pt::kDataIn, 18, {});
    if (!sense.good) throw std::runtime_error("REQUEST SENSE failed");
    result.sense = sense.data;
  }
  return result;
}

Result Client::In(const std::vector<uint8_t>& cdb, uint32_t length) { return Run(cdb, pt::kDataIn, length, {}); }
Result Client::Out(const std::vector<uint8_t>& cdb, const std::vector<uint8_t>& data) {
  return Run(cdb, pt::kDataOut, static_cast<uint32_t>(data.size()), data);
}
Result Client::None(const std::vector<uint8_t>& cdb) { return Run(cdb, pt::kNoData, 0, {}); }

std::vector<uint8_t> Client::Cdb6(uint8_t op, uint8_t b1, uint8_t b2, uint8_t b3, uint8_t b4, uint8_t b5) {
  return {op, b1, b2, b3, b4, b5};
}

// The field goes in bytes 2-5 and the length in bytes 6-8, both big-endian, so length bits above
// 24 are dropped; byte 9 is 0.
std::vector<uint8_t> Client::Cdb10(uint8_t op, uint8_t b1, uint32_t f, uint32_t length) {
  return {op,
          b1,
          static_cast<uint8_t>(f >> 24),
          static_cast<uint8_t>(f >> 16),
          static_cast<uint8_t>(f >> 8),
          static_cast<uint8_t>(f),
          static_cast<uint8_t>(length >> 16),
          static_cast<uint8_t>(length >> 8),
          static_cast<uint8_t>(length),
          0};
}

std::vector<uint8_t> Client::Typed(uint8_t op, uint8_t type, uint16_t qualifier, uint32_t length) {
  // The type becomes byte 2 and the qualifier bytes 4-5, with byte 3 zero: Typed(0x28, 0x8C, 0,
  // 128) gives 28 00 8C 00 00 00 00 00 80 00.
  return Cdb10(op, 0, (uint32_t{type} << 24) | qualifier, length);
}

std::vector<uint8_t> Client::Vendor(uint8_t sub, uint32_t parameter, uint32_t length) {
  // Opcode 0xFF with the sub-command in byte 2 and the low 24 bits of the parameter in bytes 3-5:
  // Vendor(0x80, 0x51, 1) gives FF 00 80 00 00 51 00 00 01 00.
  return Cdb10(0xFF, 0, (uint32_t{sub} << 24) | (parameter & 0xFFFFFF), length);
}

// The length goes both into the block and into the expected data size.
Result Client::ReadMemory(uint32_t address, uint32_t length) { return In(Cdb10(0x3B, 0, address, length), length); }

Result Client::WriteMemory(uint32_t address, const std::vector<uint8_t>& data) {
  return Out(Cdb10(0x3C, 0, address, static_cast<uint32_t>(data.size())), data);
}

std::string Client::Revision() {
  auto r = In(Cdb6(0x12, 0, 0, 0, 36), 36);
  // Bytes 32-35 of the 36-byte reply are the revision; a failed or short reply throws.
  if (!r.good || r.data.size() < 36) throw std::runtime_error("INQUIRY failed");
  return std::string(r.data.begin() + 32, r.data.begin() + 36);
}

sim::SimConfig TestConfig(const std::string& model) {
  sim::SimConfig config;
  config.model = model;
  // Simulation without real time and a 20 re-enumeration delay keep the tests quick and
  // repeatable.
  config.realTime = false;
  config.reenumerationDelayMs = 20;
  return config;
}

// at() throws std::out_of_range on short input instead of reading past the end.
uint16_t Be16(const std::vector<uint8_t>& b, size_t at) { return static_cast<uint16_t>((b.at(at) << 8) | b.at(at + 1)); }
uint32_t Be32(const std::vector<uint8_t>& b, size_t at) {
  return (uint32_t(b.at(at)) << 24) | (b.at(at + 1) << 16) | (b.at(at + 2) << 8) | b.at(at + 3);
}
std::vector<uint8_t> BeBytes16(uint16_t v) { return {static_cast<uint8_t>(v >> 8), static_cast<uint8_t>(v)}; }
std::vector<uint8_t> BeBytes32(uint32_t v) {
  return {static_cast<uint8_t>(v >> 24), static_cast<uint8_t>(v >> 16), static_cast<uint8_t>(v >> 8),
          static_cast<uint8_t>(v)};
}

}  // namespace simtest
