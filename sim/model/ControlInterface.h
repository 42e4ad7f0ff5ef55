#pragma once
// The control operations that act on the device's state (paper, cover, keys, sensors,
// faults, events, parts, error log, imprinter, EEPROM), and the JSON views of the paper
// path and the device's volatile state. Operations that change presence or touch the
// state file are the scanner core's.
#include <nlohmann/json.hpp>

namespace sim {

class DeviceState;

class ControlInterface {
public:
  // Throws std::invalid_argument for an unknown operation or a bad field.
  static nlohmann::json Apply(DeviceState& state, const nlohmann::json& request);
  static nlohmann::json PaperJson(const DeviceState& state);
  static nlohmann::json DeviceJson(const DeviceState& state);
};

}  // namespace sim
