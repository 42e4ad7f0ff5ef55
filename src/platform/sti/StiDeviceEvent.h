#pragma once
#include <string>

namespace sti {

// A device of the registry came or went.
struct StiDeviceEvent {
  bool arrived = false;
  std::string internalName;
};

}  // namespace sti
