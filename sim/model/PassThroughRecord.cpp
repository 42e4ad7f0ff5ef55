/*
 * Turns the driver's pass-through input into a Command and packs the status block and the read
 * data into the driver's output. Parse answers empty rather than throwing for any malformed
 * record.
 */
#include "model/PassThroughRecord.h"

#include <algorithm>

#include "StiWireProtocol.h"
#include "model/ByteOrder.h"

namespace sim {

namespace pt = stiwire::passthrough;

std::optional<Command> PassThroughRecord::Parse(const std::vector<uint8_t>& in) {
  if (in.size() < pt::kHeaderSize) return std::nullopt;
  const uint32_t direction = GetLe32(in, pt::kDirectionOffset);
  const uint16_t cdbLength = GetLe16(in, pt::kCdbLengthOffset);
  const uint32_t dataLength = GetLe32(in, pt::kDataLengthOffset);
  if (direction > pt::kDataOut) return std::nullopt;
  if (cdbLength != 6 && cdbLength != 10) return std::nullopt;
  // Capping dataLength here also keeps the bounds sum below from overflowing size_t.
  if (dataLength > kMaxDataLength) return std::nullopt;
  std::vector<uint8_t> dataOut;
  if (direction == pt::kDataOut) {
    // For data-out the whole payload must lie inside the input after the data offset, or the
    // record is refused.
    if (in.size() < size_t{pt::kDataOffset} + dataLength) return std::nullopt;
    dataOut.assign(in.begin() + pt::kDataOffset, in.begin() + pt::kDataOffset + dataLength);
  }
  std::span<const uint8_t> cdb(in.data() + pt::kCdbOffset, cdbLength);
  return Command(cdb, static_cast<DataDirection>(direction), dataLength, std::move(dataOut));
}

std::vector<uint8_t> PassThroughRecord::BuildOutput(bool good, const std::vector<uint8_t>& dataIn, uint32_t outSize) {
  std::vector<uint8_t> out(pt::kStatusBlockSize, 0);
  // Only the first status word is set. The rest of the block stays zero, and the data read follows
  // it.
  PutLe32(out, 0, good ? pt::kStatusGood : 0);
  out.insert(out.end(), dataIn.begin(), dataIn.end());
  // An outSize smaller than the status block cuts into the status block itself.
  if (out.size() > outSize) out.resize(outSize);
  return out;
}

}  // namespace sim
