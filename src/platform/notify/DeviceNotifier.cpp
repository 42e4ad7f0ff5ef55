#include "platform/notify/DeviceNotifier.h"

#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <memory>
#include <stdexcept>
#include <vector>

#include "platform/notify/DeviceDirectoryWatcher.h"
#include "platform/notify/UdevUsbMonitor.h"
#include "platform/notify/VirtualDeviceNotification.h"
#include "platform/sti/StiDeviceRegistry.h"

namespace notify {

namespace {
// Also how often the device directory is rescanned when inotify says nothing (a directory
// that does not exist yet, a file system without inotify).
constexpr int kPollPeriodMs = 250;
}  // namespace

DeviceNotifier::DeviceNotifier(Callback callback, Sources sources)
    : callback_(std::move(callback)), sources_(sources) {
  wakeFd_ = eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
  if (wakeFd_ < 0) throw std::runtime_error("device notifier: no eventfd");
  // Sources that need a baseline or a subscription are set up before the constructor returns,
  // so nothing that happens after it is missed.
  auto usb = sources_.usb ? std::make_shared<UdevUsbMonitor>() : nullptr;
  watchesUsb_ = usb && usb->IsOpen();
  auto directory = sources_.deviceDirectory ? std::make_shared<DeviceDirectoryWatcher>() : nullptr;
  if (directory) directory->TakeBaseline();
  if (sources_.registry) {
    registryListener_ = sti::StiDeviceRegistry::Instance().AddListener([this](const sti::StiDeviceEvent& event) {
      {
        std::lock_guard lock(mutex_);
        registryEvents_.push_back(
            VirtualDeviceNotification(event.arrived, DeviceNotification::Source::Local, event.internalName,
                                      event.friendlyName));
      }
      Wake();
    });
  }
  auto loop = [this, usb, directory] {
    std::vector<pollfd> fds{{wakeFd_, POLLIN, 0}};
    if (watchesUsb_) fds.push_back({usb->Fd(), POLLIN, 0});
    if (directory && directory->Fd() >= 0) fds.push_back({directory->Fd(), POLLIN, 0});
    for (;;) {
      poll(fds.data(), fds.size(), kPollPeriodMs);
      uint64_t count;
      while (read(wakeFd_, &count, sizeof(count)) > 0) {
      }
      std::vector<DeviceNotification> notifications;
      {
        std::lock_guard lock(mutex_);
        if (stopping_) break;
        notifications.assign(registryEvents_.begin(), registryEvents_.end());
        registryEvents_.clear();
      }
      if (watchesUsb_)
        for (auto& n : usb->ReadPending()) notifications.push_back(std::move(n));
      if (directory)
        for (auto& n : directory->Poll()) notifications.push_back(std::move(n));
      for (const auto& n : notifications) {
        {
          std::lock_guard lock(mutex_);
          if (stopping_) return;
        }
        callback_(n);
      }
    }
  };
  try {
    thread_ = std::thread(std::move(loop));
  } catch (...) {
    if (registryListener_) sti::StiDeviceRegistry::Instance().RemoveListener(registryListener_);
    close(wakeFd_);
    throw;
  }
}

DeviceNotifier::~DeviceNotifier() {
  if (registryListener_) sti::StiDeviceRegistry::Instance().RemoveListener(registryListener_);
  {
    std::lock_guard lock(mutex_);
    stopping_ = true;
  }
  Wake();
  if (thread_.joinable()) thread_.join();
  close(wakeFd_);
}

void DeviceNotifier::Wake() {
  const uint64_t one = 1;
  // A full counter already means "wake up"; nothing to do when the write fails.
  [[maybe_unused]] ssize_t n = write(wakeFd_, &one, sizeof(one));
}

}  // namespace notify
