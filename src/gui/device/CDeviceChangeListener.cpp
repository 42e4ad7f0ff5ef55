/*
 * Queues device notifications under a mutex as they arrive and posts the device-change message for
 * each one; the GUI handler drains the queue with Take. One Take can return several notifications,
 * or none when an earlier Take already emptied it.
 */
#include "gui/device/CDeviceChangeListener.h"

#include "platform/notify/DeviceNotifier.h"

CDeviceChangeListener::CDeviceChangeListener(CMessagePoster poster) : poster_(std::move(poster)) {
  notifier_ = std::make_unique<notify::DeviceNotifier>(
      [this](const notify::DeviceNotification& notification) { Receive(notification); });
}

CDeviceChangeListener::~CDeviceChangeListener() { notifier_.reset(); }

void CDeviceChangeListener::Receive(const notify::DeviceNotification& notification) {
  {
    std::lock_guard lock(mutex_);
    pending_.push_back(notification);
  }
  // Posted after the lock is released.
  poster_.Post(kMessageDeviceChange);
}

std::vector<notify::DeviceNotification> CDeviceChangeListener::Take() {
  std::lock_guard lock(mutex_);
  std::vector<notify::DeviceNotification> taken(pending_.begin(), pending_.end());
  pending_.clear();
  return taken;
}
