#pragma once
// Small checks shared by the command handlers.
#include <cstdint>
#include <span>
#include <vector>

#include "model/CheckCondition.h"
#include "model/Command.h"

namespace sim {

// A read of a fixed-size record must ask for exactly that size.
inline void RequireTransferLength(const Command& command, uint32_t expected) {
  if (command.TransferLength() != expected) throw CheckCondition{sense::kInvalidCdb};
}

inline std::vector<uint8_t> Bytes(std::span<const uint8_t> data) { return {data.begin(), data.end()}; }

// Standard allocation-length rule for 6-byte blocks: return what fits.
inline std::vector<uint8_t> CutToAllocation(std::vector<uint8_t> data, size_t allocation) {
  if (data.size() > allocation) data.resize(allocation);
  return data;
}

inline void Require(bool condition, const SenseData& failure) {
  if (!condition) throw CheckCondition{failure};
}

}  // namespace sim
