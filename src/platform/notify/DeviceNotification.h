#pragma once
#include <cstdint>
#include <string>

namespace notify {

// One arrival or removal.
//  - Usb: a USB device as udev reports it.
//  - Local: an in-process device of the Still Image registry (the built-in virtual scanner).
//  - Socket: a virtual scanner daemon whose socket appeared in or left the device directory.
// devicePath always names the vendor and product as "VID_xxxx&PID_xxxx" (upper-case hex) when
// they are known, so a waiter can match ids in the path the same way for every source.
// Virtual devices carry the ids their model has on USB.
struct DeviceNotification {
  enum class Source { Usb, Local, Socket };

  bool arrived = false;
  Source source = Source::Usb;
  std::string devicePath;
  uint16_t vendorId = 0;  // 0: unknown
  uint16_t productId = 0;
  std::string internalName;  // Local and Socket: the registry's name of the device
  std::string friendlyName;  // Local and Socket, when known
};

}  // namespace notify
