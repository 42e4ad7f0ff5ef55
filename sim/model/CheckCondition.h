#pragma once
// Thrown by a command handler to end its command with CHECK CONDITION. Data that was
// transferred before the failure (a short read) travels with it.
#include <cstdint>
#include <vector>

#include "model/SenseData.h"

namespace sim {

struct CheckCondition {
  explicit CheckCondition(SenseData failure, std::vector<uint8_t> data = {})
      : sense(failure), transferred(std::move(data)) {}
  SenseData sense;
  std::vector<uint8_t> transferred;
};

}  // namespace sim
