/*
 * Builds the notification for a registry device, with the path "sti#" plus the internal name. When
 * the friendly name maps to a known model, the notification gets the primary vendor id (never the
 * legacy one) and that model's product id. The ids are also appended to the path, as in
 * "sti#name#VID_F5A0&PID_0410"; otherwise both ids stay 0.
 */
#include "platform/notify/VirtualDeviceNotification.h"

#include "platform/notify/UdevUsbMonitor.h"
#include "platform/notify/UsbIds.h"

namespace notify {

DeviceNotification VirtualDeviceNotification(bool arrived, DeviceNotification::Source source,
                                             const std::string& internalName, const std::string& friendlyName) {
  DeviceNotification n;
  n.arrived = arrived;
  n.source = source;
  n.internalName = internalName;
  n.friendlyName = friendlyName;
  n.devicePath = "sti#" + internalName;
  if (auto productId = ProductIdForFriendlyName(friendlyName)) {
    n.vendorId = kMakerVendorId;
    n.productId = *productId;
    n.devicePath += "#" + UdevUsbMonitor::IdText(n.vendorId, n.productId);
  }
  return n;
}

}  // namespace notify
