#pragma once
#include <atomic>
#include <memory>
#include <nlohmann/json.hpp>

#include "model/SimConfig.h"
#include "model/VirtualScanner.h"
#include "platform/sti/StiDeviceRegistry.h"

// A virtual scanner plugged into the Still Image stand-in for one test, the way the
// front ends' --simulate plugs in theirs, but with the test's own configuration.
class VirtualDevice {
public:
  explicit VirtualDevice(sim::SimConfig config = DefaultConfig());
  ~VirtualDevice();
  VirtualDevice(const VirtualDevice&) = delete;
  VirtualDevice& operator=(const VirtualDevice&) = delete;

  // KX-M410, no link delays, a short re-enumeration.
  static sim::SimConfig DefaultConfig();

  sim::VirtualScanner& Device() { return *device_; }
  nlohmann::json Control(const nlohmann::json& request);
  // Tells the waiters a device has arrived, as a second plug-in event would.
  void AnnounceArrival();
  // How often the device came back after being away.
  int Returns() const { return returns_.load(); }

private:
  std::unique_ptr<sim::VirtualScanner> device_;
  sti::StiDeviceRegistry::LocalDeviceId id_ = 0;
  std::atomic<int> returns_{0};
};
