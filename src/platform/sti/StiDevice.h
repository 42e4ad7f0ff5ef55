#pragma once
#include <array>
#include <cstdint>
#include <memory>

#include "platform/sti/StillImageDevice.h"

namespace sti {

class StiConnection;

// An open Still Image device as the transport keeps it: the device, the connection it was
// created on (one reference held), and the sense data read after the last failed command.
// Shared by reference count; the last owner releases the device on the worker.
class StiDevice {
public:
  static constexpr size_t kSenseAreaSize = 64;

  StiDevice(StiConnection& connection, std::unique_ptr<StillImageDevice> device);
  ~StiDevice();
  StiDevice(const StiDevice&) = delete;
  StiDevice& operator=(const StiDevice&) = delete;

  StiConnection& Connection() { return connection_; }
  StillImageDevice* Device() { return device_.get(); }
  std::array<uint8_t, kSenseAreaSize>& SenseArea() { return sense_; }

private:
  StiConnection& connection_;
  std::unique_ptr<StillImageDevice> device_;
  std::array<uint8_t, kSenseAreaSize> sense_{};
};

using StiDevicePtr = std::shared_ptr<StiDevice>;

}  // namespace sti
