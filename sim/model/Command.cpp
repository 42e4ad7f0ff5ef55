/*
 * Builds a Command from a raw command block and the host's data phase, and gives handlers
 * big-endian field reads and a length-checked view of the bytes the host sent.
 */
#include "model/Command.h"

#include <algorithm>

#include "model/ByteOrder.h"
#include "model/CheckCondition.h"

namespace sim {

Command::Command(std::span<const uint8_t> cdb, DataDirection direction, uint32_t hostDataLength,
                 std::vector<uint8_t> dataOut)
    : cdbLength_(std::min(cdb.size(), cdb_.size())),
      direction_(direction),
      hostDataLength_(hostDataLength),
      dataOut_(std::move(dataOut)) {
  std::copy_n(cdb.begin(), cdbLength_, cdb_.begin());
}

uint16_t Command::Get16(size_t at) const { return GetBe16(cdb_, at); }
uint32_t Command::Get24(size_t at) const { return GetBe24(cdb_, at); }
uint32_t Command::Get32(size_t at) const { return GetBe32(cdb_, at); }

// Returns exactly the first needed bytes and ignores any extra the host sent. With needed 10 and
// 12 bytes sent, bytes 0-9 come back.
std::span<const uint8_t> Command::DataOut(size_t needed) const {
  // This check comes before the direction check, so a zero length succeeds even for a command
  // without data-out.
  if (needed == 0) return {};  // a zero transfer length means no data phase at all
  if (direction_ != DataDirection::kOut || dataOut_.size() < needed) {
    throw CheckCondition{sense::kParameterListLength};
  }
  return std::span<const uint8_t>(dataOut_).first(needed);
}

}  // namespace sim
