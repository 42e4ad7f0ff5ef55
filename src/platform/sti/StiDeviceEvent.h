#pragma once
#include <string>

namespace sti {

// A device of the registry came or went.
struct StiDeviceEvent {
  bool arrived = false;
  std::string internalName;
  std::string friendlyName;  // as last known; a departing device may not answer any more
};

}  // namespace sti
