#pragma once
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "platform/sti/StiDeviceInfo.h"
#include "platform/sti/StillImageDevice.h"

namespace sti {

class StiDeviceRegistry;

// The Still Image service's interface as the transport's worker uses it. A view over the
// process-wide device registry; launch applications registered through it last as long as it.
class StillImage {
public:
  static constexpr uint32_t kVersion = 2;
  static constexpr uint32_t kModeStatusAndData = 3;

  explicit StillImage(StiDeviceRegistry& registry) : registry_(registry) {}

  // Device type 0 lists every kind of device; flags are unused.
  uint32_t GetDeviceList(uint32_t deviceType, uint32_t flags, std::vector<StiDeviceInfo>& devices);
  uint32_t GetDeviceInfo(const std::string& internalName, StiDeviceInfo& info);
  uint32_t CreateDevice(const std::string& internalName, uint32_t mode, std::unique_ptr<StillImageDevice>& device);
  uint32_t GetDeviceValue(const std::string& internalName, const std::string& valueName, std::vector<uint8_t>& value);
  uint32_t SetDeviceValue(const std::string& internalName, const std::string& valueName,
                          const std::vector<uint8_t>& value);
  // No device event ever starts this process, so there is never launch information to give.
  uint32_t GetLaunchInformation(std::string& deviceName, std::string& eventName);
  uint32_t RegisterLaunchApplication(const std::string& appName, const std::string& commandLine);
  uint32_t UnregisterLaunchApplication(const std::string& appName);
  // Devices are looked up afresh on every listing; this only answers whether the device is there.
  uint32_t RefreshDeviceBus(const std::string& internalName);

private:
  StiDeviceRegistry& registry_;
  std::mutex mutex_;
  std::map<std::string, std::string> launchApplications_;
};

// Creates the interface (version must be 2).
uint32_t StiCreateInstance(uint32_t version, std::unique_ptr<StillImage>& instance);

}  // namespace sti
