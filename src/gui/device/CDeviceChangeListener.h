#pragma once
#include <deque>
#include <memory>
#include <mutex>
#include <vector>

#include "gui/framework/CMessagePoster.h"
#include "platform/notify/DeviceNotification.h"

namespace notify {
class DeviceNotifier;
}

// The device notifications a dialog registers for: arrivals and removals are collected on
// the notifier's thread and announced to the dialog with the device-change message, whose
// handler takes them on the GUI thread.
class CDeviceChangeListener {
public:
  static constexpr unsigned kMessageDeviceChange = 0x0219;

  explicit CDeviceChangeListener(CMessagePoster poster);
  // When it returns no notification is delivered any more.
  ~CDeviceChangeListener();
  CDeviceChangeListener(const CDeviceChangeListener&) = delete;
  CDeviceChangeListener& operator=(const CDeviceChangeListener&) = delete;

  // The notifications seen since the last call, in order.
  std::vector<notify::DeviceNotification> Take();

private:
  void Receive(const notify::DeviceNotification& notification);

  CMessagePoster poster_;
  std::mutex mutex_;
  std::deque<notify::DeviceNotification> pending_;
  std::unique_ptr<notify::DeviceNotifier> notifier_;
};
