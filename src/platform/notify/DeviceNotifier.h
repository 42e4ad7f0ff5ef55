#pragma once
#include <deque>
#include <functional>
#include <mutex>
#include <string>
#include <thread>

#include "platform/notify/DeviceNotification.h"

namespace notify {

// Tells its owner about device arrivals and removals while it lives: USB devices (udev),
// in-process devices of the Still Image registry, and virtual scanner daemons in the device
// directory. A wait dialog creates one when it opens and destroys it when it closes.
// The callback runs on the notifier's own thread, one notification at a time, in the order
// they were seen; it must not destroy the notifier.
class DeviceNotifier {
public:
  using Callback = std::function<void(const DeviceNotification&)>;
  struct Sources {
    bool usb = true;
    bool registry = true;
    bool deviceDirectory = true;
  };

  explicit DeviceNotifier(Callback callback) : DeviceNotifier(std::move(callback), Sources{}) {}
  DeviceNotifier(Callback callback, Sources sources);
  // When it returns the callback is not running and will not run again.
  ~DeviceNotifier();
  DeviceNotifier(const DeviceNotifier&) = delete;
  DeviceNotifier& operator=(const DeviceNotifier&) = delete;

  // Whether USB devices are watched (udev may be out of reach, e.g. in a container).
  bool WatchesUsb() const { return watchesUsb_; }

private:
  void Wake();

  Callback callback_;
  Sources sources_;
  bool watchesUsb_ = false;
  int wakeFd_ = -1;
  uint32_t registryListener_ = 0;
  std::mutex mutex_;
  std::deque<DeviceNotification> registryEvents_;
  bool stopping_ = false;
  std::thread thread_;
};

}  // namespace notify
