#pragma once
#include <memory>
#include <string>
#include <vector>

#include "platform/sti/StiDeviceRegistry.h"

class CScanner;
namespace sim {
class VirtualScanner;
}

// Where the front ends' global options say the scanner is.
struct DeviceSelection {
  // A model ("KX-M410" or "KX-M400"): the built-in virtual scanner of that model is used.
  std::string simulateModel;
  // State file of the built-in virtual scanner, so its changes last from run to run; empty:
  // a fresh device each time.
  std::string simStatePath;
  // Narrows the accepted device names (NarrowDeviceNames); empty: both models.
  std::string deviceName;
  // Folder in which virtual scanner daemons put their sockets; empty: the default.
  std::string deviceDir;
};

// The device side of one run of a front end: registers the built-in virtual scanner with the
// Still Image stand-in when asked for, points it at a device directory, and opens the
// scanner object on the accepted names like a real device. The scanner must be closed
// before the session ends, because the simulated device goes away with the session.
class ToolSession {
public:
  // Throws std::invalid_argument for an unknown model or a device name that narrows the
  // accepted names to nothing; the virtual scanner's own failures (an unreadable state
  // file) come through as its exceptions.
  explicit ToolSession(const DeviceSelection& selection);
  ~ToolSession();
  ToolSession(const ToolSession&) = delete;
  ToolSession& operator=(const ToolSession&) = delete;

  const std::vector<std::string>& AcceptedNames() const { return acceptedNames_; }

  // Loads the scanner's persistent settings, hands it the accepted names and opens it.
  // False when no such device is there.
  bool OpenScanner(CScanner& scanner);

  // The built-in virtual scanner, or nullptr when a real or daemon device is used.
  sim::VirtualScanner* SimulatedScanner() { return simulated_.get(); }

private:
  std::vector<std::string> acceptedNames_;
  std::unique_ptr<sim::VirtualScanner> simulated_;
  sti::StiDeviceRegistry::LocalDeviceId localId_ = 0;
  bool deviceDirSet_ = false;
};
