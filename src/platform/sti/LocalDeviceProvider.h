#pragma once
#include <functional>
#include <memory>

#include "platform/sti/wire/StiWireProtocol.h"

namespace sti {

// An in-process device as a front end registers it (the built-in virtual scanner). The
// platform layer knows nothing of what stands behind these calls.
struct LocalDeviceProvider {
  // A new connection; a lock taken through it belongs to it.
  std::function<std::unique_ptr<stiwire::DeviceEndpoint>()> connect;
  std::function<stiwire::Identity()> identify;
  // False while the device is away (restarting); it is then not listed.
  std::function<bool()> isPresent;
};

}  // namespace sti
