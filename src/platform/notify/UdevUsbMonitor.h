#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/notify/DeviceNotification.h"

struct udev;
struct udev_monitor;

namespace notify {

// USB device arrivals and removals from udev. Without udev (containers, no netlink access)
// the monitor stays closed and reports nothing; callers then rely on their other sources.
class UdevUsbMonitor {
public:
  UdevUsbMonitor();
  ~UdevUsbMonitor();
  UdevUsbMonitor(const UdevUsbMonitor&) = delete;
  UdevUsbMonitor& operator=(const UdevUsbMonitor&) = delete;

  bool IsOpen() const { return monitor_ != nullptr; }
  // Readable when events wait; -1 when closed.
  int Fd() const;
  // Every event waiting now (does not block).
  std::vector<DeviceNotification> ReadPending();

  // The notification for one udev event: action "add" or "remove" of a device whose PRODUCT
  // property is "vid/pid/bcd" (hex, no leading zeros) or, failing that, ID_VENDOR_ID and
  // ID_MODEL_ID. Nothing for other actions or without ids.
  static std::optional<DeviceNotification> FromEvent(const char* action, const char* product,
                                                     const char* idVendor, const char* idModel,
                                                     const char* sysPath);
  // "VID_xxxx&PID_xxxx" in upper-case hex.
  static std::string IdText(uint16_t vendorId, uint16_t productId);

private:
  struct udev* udev_ = nullptr;
  struct udev_monitor* monitor_ = nullptr;
};

}  // namespace notify
