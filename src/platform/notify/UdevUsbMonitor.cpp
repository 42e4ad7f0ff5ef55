/*
 * Turns udev USB device events into DeviceNotification values. The constructor opens a netlink
 * monitor filtered to whole USB devices. An owner polls Fd and calls ReadPending, which drains
 * every waiting event through FromEvent. FromEvent keeps only add and remove events whose vendor
 * and product ids parse, and builds the device path with IdText.
 */
#include "platform/notify/UdevUsbMonitor.h"

#include <libudev.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace notify {

namespace {
// A 1-4 digit hex id, nothing else.
bool ParseHexId(const char* text, size_t length, uint16_t& value) {
  // At most four hex digits, so the result always fits 16 bits; an empty field, a sign or a 0x
  // prefix is rejected. For example "4b8" gives 0x04B8.
  if (length == 0 || length > 4) return false;
  unsigned result = 0;
  for (size_t i = 0; i < length; ++i) {
    const char c = text[i];
    unsigned digit;
    if (c >= '0' && c <= '9') digit = c - '0';
    else if (c >= 'a' && c <= 'f') digit = c - 'a' + 10;
    else if (c >= 'A' && c <= 'F') digit = c - 'A' + 10;
    else return false;
    result = result * 16 + digit;
  }
  value = static_cast<uint16_t>(result);
  return true;
}

// The vendor is the text before the first slash, the product the text up to the second slash or
// the end: "f5a0/410/100" gives 0xF5A0 and 0x0410. Without a slash there are no ids.
bool ParseProduct(const char* product, uint16_t& vendorId, uint16_t& productId) {
  const char* slash = std::strchr(product, '/');
  if (!slash) return false;
  const char* second = std::strchr(slash + 1, '/');
  const size_t productLength = second ? static_cast<size_t>(second - slash - 1) : std::strlen(slash + 1);
  return ParseHexId(product, static_cast<size_t>(slash - product), vendorId) &&
         ParseHexId(slash + 1, productLength, productId);
}
}  // namespace

std::string UdevUsbMonitor::IdText(uint16_t vendorId, uint16_t productId) {
  char text[32];
  // %04X pads to four upper-case digits, so product 0x410 prints as PID_0410.
  std::snprintf(text, sizeof(text), "VID_%04X&PID_%04X", vendorId, productId);
  return text;
}

std::optional<DeviceNotification> UdevUsbMonitor::FromEvent(const char* action, const char* product,
                                                            const char* idVendor, const char* idModel,
                                                            const char* sysPath) {
  if (!action) return std::nullopt;
  DeviceNotification n;
  if (std::strcmp(action, "add") == 0) n.arrived = true;
  else if (std::strcmp(action, "remove") != 0) return std::nullopt;
  // PRODUCT wins; the ID_ properties are only tried when PRODUCT is missing or does not parse.
  bool haveIds = product && ParseProduct(product, n.vendorId, n.productId);
  if (!haveIds && idVendor && idModel)
    haveIds = ParseHexId(idVendor, std::strlen(idVendor), n.vendorId) &&
              ParseHexId(idModel, std::strlen(idModel), n.productId);
  if (!haveIds) return std::nullopt;
  n.source = DeviceNotification::Source::Usb;
  // For example "usb#VID_F5A0&PID_0410#" followed by the sysfs path; a missing syspath leaves the
  // path ending in "#".
  n.devicePath = "usb#" + IdText(n.vendorId, n.productId) + "#" + (sysPath ? sysPath : "");
  return n;
}

UdevUsbMonitor::UdevUsbMonitor() {
  udev_ = udev_new();
  if (!udev_) return;
  monitor_ = udev_monitor_new_from_netlink(udev_, "udev");
  // Matching devtype usb_device reports each device once rather than once per interface. On any
  // failure the monitor is dropped but udev_ is kept for the destructor to free, and IsOpen then
  // answers false.
  if (monitor_ && udev_monitor_filter_add_match_subsystem_devtype(monitor_, "usb", "usb_device") >= 0 &&
      udev_monitor_enable_receiving(monitor_) >= 0)
    return;
  if (monitor_) udev_monitor_unref(monitor_);
  monitor_ = nullptr;
}

UdevUsbMonitor::~UdevUsbMonitor() {
  if (monitor_) udev_monitor_unref(monitor_);
  if (udev_) udev_unref(udev_);
}

int UdevUsbMonitor::Fd() const { return monitor_ ? udev_monitor_get_fd(monitor_) : -1; }

std::vector<DeviceNotification> UdevUsbMonitor::ReadPending() {
  std::vector<DeviceNotification> events;
  if (!monitor_) return events;
  // The monitor socket is non-blocking: receive_device answers nullptr when nothing waits.
  while (udev_device* device = udev_monitor_receive_device(monitor_)) {
    auto n = FromEvent(udev_device_get_action(device), udev_device_get_property_value(device, "PRODUCT"),
                       udev_device_get_property_value(device, "ID_VENDOR_ID"),
                       udev_device_get_property_value(device, "ID_MODEL_ID"), udev_device_get_syspath(device));
    // The strings passed to FromEvent belong to the device, so the notification is built from them
    // before the unref.
    udev_device_unref(device);
    if (n) events.push_back(std::move(*n));
  }
  return events;
}

}  // namespace notify
