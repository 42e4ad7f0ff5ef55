#pragma once
#include <string>

namespace sti {

// One entry of the device list: the name to create the device by, and the name people see
// (the one the tool's accepted names are matched against).
struct StiDeviceInfo {
  std::string internalName;
  std::string friendlyName;
};

}  // namespace sti
