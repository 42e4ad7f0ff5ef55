/*
 * Wraps a simulated scanner as a local device in the Still Image registry, so application code
 * finds it like plugged-in hardware. It also mirrors the simulator's presence changes into the
 * registry and counts each return.
 */
#include "VirtualDevice.h"

#include <gtest/gtest.h>

sim::SimConfig VirtualDevice::DefaultConfig() {
  sim::SimConfig config;
  config.model = "KX-M410";
  config.realTime = false;
  config.link.latencyMicros = 0;
  config.link.bytesPerSecond = 0;
  config.reenumerationDelayMs = 300;
  return config;
}

// The provider lambdas hold a raw pointer to the simulator, which stays valid as long as device_
// owns it. The registry id is kept for later presence updates and removal.
VirtualDevice::VirtualDevice(sim::SimConfig config)
    : device_(std::make_unique<sim::VirtualScanner>(std::move(config))) {
  sim::VirtualScanner* device = device_.get();
  sti::LocalDeviceProvider provider;
  provider.connect = [device] { return device->Connect(); };
  provider.identify = [device] { return device->Identify(); };
  provider.isPresent = [device] { return device->IsPresent(); };
  auto& registry = sti::StiDeviceRegistry::Instance();
  id_ = registry.AddLocalDevice(std::move(provider));
  const auto id = id_;
  device->SetPresenceListener([this, id](bool present) {
    if (present) ++returns_;
    sti::StiDeviceRegistry::Instance().SetLocalPresence(id, present);
  });
}

VirtualDevice::~VirtualDevice() {
  // The listener is cleared first so that no presence callback reaches this object while it is
  // being torn down.
  device_->SetPresenceListener(nullptr);
  sti::StiDeviceRegistry::Instance().RemoveLocalDevice(id_);
}

void VirtualDevice::AnnounceArrival() { sti::StiDeviceRegistry::Instance().SetLocalPresence(id_, true); }

nlohmann::json VirtualDevice::Control(const nlohmann::json& request) {
  nlohmann::json reply = device_->Control(request);
  // A reply without an ok field counts as a failure.
  EXPECT_TRUE(reply.value("ok", false)) << request.dump() << " -> " << reply.dump();
  return reply;
}
