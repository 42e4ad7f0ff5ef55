#pragma once
// One command as the device receives it: the command block and the host's data phase.
#include <array>
#include <cstdint>
#include <span>
#include <vector>

namespace sim {

enum class DataDirection : uint32_t { kNone = 0, kIn = 1, kOut = 2 };

class Command {
public:
  Command(std::span<const uint8_t> cdb, DataDirection direction, uint32_t hostDataLength,
          std::vector<uint8_t> dataOut);

  uint8_t Opcode() const { return cdb_[0]; }
  size_t CdbLength() const { return cdbLength_; }
  uint8_t Byte(size_t at) const { return cdb_[at]; }
  uint16_t Get16(size_t at) const;
  uint32_t Get24(size_t at) const;
  uint32_t Get32(size_t at) const;
  // The 24-bit transfer length of a 10-byte block (bytes 6-8).
  uint32_t TransferLength() const { return Get24(6); }
  // The 32-bit address of a 10-byte block (bytes 2-5).
  uint32_t Address() const { return Get32(2); }

  DataDirection Direction() const { return direction_; }
  uint32_t HostDataLength() const { return hostDataLength_; }
  // Data the host sent; CHECK CONDITION (parameter list length) when it is shorter than
  // the command needs, which is also what a data-out command sent without data gets.
  std::span<const uint8_t> DataOut(size_t needed) const;

private:
  std::array<uint8_t, 16> cdb_{};
  size_t cdbLength_;
  DataDirection direction_;
  uint32_t hostDataLength_;
  std::vector<uint8_t> dataOut_;
};

}  // namespace sim
