/*
 * The constructor checks the selection, may set the device directory override and, for a simulated
 * model, registers the VirtualScanner with the StiDeviceRegistry. The registry reaches the device
 * through lambdas that hold a raw pointer to it, and presence changes are forwarded to the
 * registry by local id. The destructor undoes these steps in reverse: it detaches the listener and
 * removes the registry entry before the device is destroyed, so no callback reaches a freed
 * object.
 */
#include "app/ToolSession.h"

#include <stdexcept>

#include "app/AcceptedDeviceNames.h"
#include "model/VirtualScanner.h"
#include "platform/sti/StiDeviceDirectory.h"
#include "scanner/CScanner.h"

namespace {

bool IsKnownModel(const std::string& model) { return model == "KX-M410" || model == "KX-M400"; }

}  // namespace

ToolSession::ToolSession(const DeviceSelection& selection)
    : acceptedNames_(NarrowDeviceNames(AcceptedDeviceNames(), selection.deviceName)) {
  // Both checks throw before any process-wide state is touched, so a rejected selection leaves the
  // registry and the directory override unchanged.
  if (acceptedNames_.empty()) {
    throw std::invalid_argument("no supported device has the name \"" + selection.deviceName + "\"");
  }
  if (!selection.simulateModel.empty() && !IsKnownModel(selection.simulateModel)) {
    throw std::invalid_argument("the virtual scanner is a KX-M410 or a KX-M400, not \"" +
                                selection.simulateModel + "\"");
  }
  if (!selection.deviceDir.empty()) {
    sti::SetDeviceDirectoryOverride(selection.deviceDir);
    deviceDirSet_ = true;
  }
  // Without a model, simulated_ stays null and localId_ stays 0, and the destructor then only
  // undoes the directory override.
  if (selection.simulateModel.empty()) return;

  sim::SimConfig config;
  config.model = selection.simulateModel;
  config.statePath = selection.simStatePath;
  simulated_ = std::make_unique<sim::VirtualScanner>(std::move(config));

  sim::VirtualScanner* device = simulated_.get();
  sti::LocalDeviceProvider provider;
  provider.connect = [device] { return device->Connect(); };
  provider.identify = [device] { return device->Identify(); };
  provider.isPresent = [device] { return device->IsPresent(); };
  sti::StiDeviceRegistry& registry = sti::StiDeviceRegistry::Instance();
  localId_ = registry.AddLocalDevice(std::move(provider));
  // The listener captures the id by value rather than this, so it never refers to the session
  // object.
  const auto id = localId_;
  device->SetPresenceListener(
      [id](bool present) { sti::StiDeviceRegistry::Instance().SetLocalPresence(id, present); });
}

ToolSession::~ToolSession() {
  if (simulated_) {
    simulated_->SetPresenceListener(nullptr);
    sti::StiDeviceRegistry::Instance().RemoveLocalDevice(localId_);
    // Saves the device state when a state file was given.
    simulated_.reset();
  }
  // Clears only an override this session set itself; a session without deviceDir leaves any
  // existing override alone.
  if (deviceDirSet_) sti::SetDeviceDirectoryOverride("");
}

bool ToolSession::OpenScanner(CScanner& scanner) {
  scanner.LoadOptions();
  scanner.SetDeviceNames(acceptedNames_);
  return scanner.Open();
}
