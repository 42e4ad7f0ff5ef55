#pragma once
// The virtual scanner: one device with state, timing and faults, reachable through any
// number of connections (each a stiwire::DeviceEndpoint).
#include <chrono>
#include <functional>
#include <memory>

#include <nlohmann/json.hpp>

#include "StiWireProtocol.h"
#include "model/SimConfig.h"

namespace sim {

class ImageSource;
class ScannerCore;

class VirtualScanner {
public:
  explicit VirtualScanner(SimConfig config);  // loads statePath if it exists
  ~VirtualScanner();                          // saves state when statePath is set
  VirtualScanner(const VirtualScanner&) = delete;
  VirtualScanner& operator=(const VirtualScanner&) = delete;

  // One connection (a lock belongs to its connection). Connections may outlive the
  // scanner object; they then report the device as gone.
  std::unique_ptr<stiwire::DeviceEndpoint> Connect();
  stiwire::Identity Identify() const;  // friendly name "OSTRA KX-M410 USB" / "OSTRA KX-M400 USB"
  bool IsPresent() const;              // false during re-enumeration after a restart
  // Called (from any thread) when the device leaves (false) and comes back (true).
  void SetPresenceListener(std::function<void(bool present)> listener);
  // Control interface: one JSON request object -> one JSON reply object
  // ({"ok":true,...} or {"ok":false,"error":"..."}). Ops are documented in sim/README.md.
  nlohmann::json Control(const nlohmann::json& request);
  nlohmann::json StateJson() const;
  void SaveState() const;  // throws std::runtime_error when the file cannot be written

  // Blocks until the device is (or is not) present, at most timeout; false on time-out.
  bool WaitUntilPresent(bool present, std::chrono::milliseconds timeout) const;
  // Where READ image data, sensor data and the device's shading run get their bytes: the
  // sensor physics unless replaced; nullptr leaves the device without a source.
  void SetImageSource(std::shared_ptr<ImageSource> source);

private:
  std::shared_ptr<ScannerCore> core_;
};

}  // namespace sim
