#pragma once
// The escape-1 pass-through record in its by-value layout: parsing the driver's input
// and building its output (68-byte status block, then the data read).
#include <cstdint>
#include <optional>
#include <vector>

#include "model/Command.h"

namespace sim {

class PassThroughRecord {
public:
  static constexpr uint32_t kMaxDataLength = 16u * 1024u * 1024u;

  // Empty when the record is malformed (the driver then refuses the escape).
  static std::optional<Command> Parse(const std::vector<uint8_t>& in);
  // Status block (first word 1 when good, 0 when the command failed) and data, cut to
  // the caller's output size.
  static std::vector<uint8_t> BuildOutput(bool good, const std::vector<uint8_t>& dataIn, uint32_t outSize);
};

}  // namespace sim
