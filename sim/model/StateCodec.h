#pragma once
// The persistent part of the device state as a JSON document, and a readable summary of
// a device state for inspection.
#include <nlohmann/json.hpp>

namespace sim {

class DeviceState;

class StateCodec {
public:
  static constexpr const char* kFormat = "kestrel-sim-state";
  static constexpr int kFormatVersion = 1;

  static nlohmann::json Encode(const DeviceState& state);
  // Fills the persistent fields of state from a document; throws std::runtime_error when
  // the document is damaged (the state may then be partly filled: decode into a fresh one).
  static void Decode(const nlohmann::json& document, DeviceState& state);
  // Identity, counters, settings, adjustments and a flash summary in readable form.
  static nlohmann::json Describe(const DeviceState& state);
};

}  // namespace sim
