/*
 * Forwards every public call to one ScannerCore held by shared pointer; Connect builds each
 * ScannerConnection from that same pointer, so connections and this object share one device state,
 * timing and fault set.
 */
#include "model/VirtualScanner.h"

#include "model/ScannerConnection.h"
#include "model/ScannerCore.h"

namespace sim {

VirtualScanner::VirtualScanner(SimConfig config) : core_(std::make_shared<ScannerCore>(std::move(config))) {}

// Shutdown is run on the core here rather than left to the pointer's release, because connections
// may still hold the core after this object is destroyed.
VirtualScanner::~VirtualScanner() { core_->Shutdown(); }

std::unique_ptr<stiwire::DeviceEndpoint> VirtualScanner::Connect() {
  return std::make_unique<ScannerConnection>(core_);
}

stiwire::Identity VirtualScanner::Identify() const { return core_->Identity(nullptr); }

bool VirtualScanner::IsPresent() const { return core_->IsPresent(); }

void VirtualScanner::SetPresenceListener(std::function<void(bool present)> listener) {
  core_->SetPresenceListener(std::move(listener));
}

bool VirtualScanner::WaitUntilPresent(bool present, std::chrono::milliseconds timeout) const {
  return core_->WaitUntilPresent(present, timeout);
}

nlohmann::json VirtualScanner::Control(const nlohmann::json& request) { return core_->Control(request); }

nlohmann::json VirtualScanner::StateJson() const { return core_->StateJson(); }

void VirtualScanner::SaveState() const { core_->SaveState(); }

void VirtualScanner::SetImageSource(std::shared_ptr<ImageSource> source) { core_->SetImageSource(std::move(source)); }

}  // namespace sim
