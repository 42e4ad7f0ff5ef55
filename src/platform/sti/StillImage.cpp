/*
 * Implements the Still Image service on top of the process-wide device registry. Listing, lookup,
 * device creation and device values are handed to the registry, while launch-application
 * registrations live only in this object's map under its mutex. GetDeviceInfo and RefreshDeviceBus
 * both search a fresh registry listing, and CreateDevice wraps the endpoint the registry connects
 * in a StillImageDevice.
 */
#include "platform/sti/StillImage.h"

#include "platform/sti/StiDeviceRegistry.h"

namespace sti {

using stiwire::kDeviceNotConnected;
using stiwire::kInvalidArgument;
using stiwire::kOk;

// The out-parameter is cleared first, so a version mismatch leaves the caller with no instance and
// kInvalidArgument; only kVersion (2) creates one.
uint32_t StiCreateInstance(uint32_t version, std::unique_ptr<StillImage>& instance) {
  instance.reset();
  if (version != StillImage::kVersion) return kInvalidArgument;
  instance = std::make_unique<StillImage>(StiDeviceRegistry::Instance());
  return kOk;
}

// flags is never read; devices is cleared before the type check, so a refused type answers an
// empty list.
uint32_t StillImage::GetDeviceList(uint32_t deviceType, uint32_t flags, std::vector<StiDeviceInfo>& devices) {
  devices.clear();
  if (deviceType != 0) return kOk;  // scanners are the only kind there is; asking for another finds none
  return registry_.List(devices);
}

// Exact match on the internal name over a full listing; a failing listing passes its code through,
// and a name that is not listed answers kDeviceNotConnected with info untouched.
uint32_t StillImage::GetDeviceInfo(const std::string& internalName, StiDeviceInfo& info) {
  std::vector<StiDeviceInfo> devices;
  if (const uint32_t result = registry_.List(devices); result != kOk) return result;
  for (const auto& device : devices) {
    if (device.internalName == internalName) {
      info = device;
      return kOk;
    }
  }
  return kDeviceNotConnected;
}

uint32_t StillImage::CreateDevice(const std::string& internalName, uint32_t mode,
                                  std::unique_ptr<StillImageDevice>& device) {
  // mode is not read; device is reset first so any failure from the registry's Connect leaves it
  // empty, and on success the new device owns the endpoint.
  device.reset();
  std::unique_ptr<stiwire::DeviceEndpoint> endpoint;
  if (const uint32_t result = registry_.Connect(internalName, endpoint); result != kOk) return result;
  device = std::make_unique<StillImageDevice>(internalName, std::move(endpoint));
  return kOk;
}

uint32_t StillImage::GetDeviceValue(const std::string& internalName, const std::string& valueName,
                                    std::vector<uint8_t>& value) {
  return registry_.GetDeviceValue(internalName, valueName, value);
}

uint32_t StillImage::SetDeviceValue(const std::string& internalName, const std::string& valueName,
                                    const std::vector<uint8_t>& value) {
  return registry_.SetDeviceValue(internalName, valueName, value);
}

uint32_t StillImage::GetLaunchInformation(std::string& deviceName, std::string& eventName) {
  deviceName.clear();
  eventName.clear();
  return kOk;
}

uint32_t StillImage::RegisterLaunchApplication(const std::string& appName, const std::string& commandLine) {
  // An empty name is refused; registering a name again replaces its command line.
  if (appName.empty()) return kInvalidArgument;
  std::lock_guard lock(mutex_);
  launchApplications_[appName] = commandLine;
  return kOk;
}

uint32_t StillImage::UnregisterLaunchApplication(const std::string& appName) {
  std::lock_guard lock(mutex_);
  // erase returns how many entries it removed, so an unknown name answers kInvalidArgument.
  return launchApplications_.erase(appName) ? kOk : kInvalidArgument;
}

uint32_t StillImage::RefreshDeviceBus(const std::string& internalName) {
  StiDeviceInfo info;
  // The info found is discarded; a missing device answers kDeviceNotConnected through
  // GetDeviceInfo.
  return GetDeviceInfo(internalName, info);
}

}  // namespace sti
