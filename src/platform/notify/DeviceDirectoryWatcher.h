#pragma once
#include <map>
#include <set>
#include <string>
#include <vector>

#include "platform/notify/DeviceNotification.h"

namespace notify {

// Watches the device directory for virtual scanner daemons coming and going. A daemon has
// arrived once its socket file is there and it answers; it has left when its file is gone.
// inotify wakes the owner early; Poll() is also meant to run on a short period, which covers a
// directory that does not exist yet or changes (the front ends' override).
class DeviceDirectoryWatcher {
public:
  DeviceDirectoryWatcher();
  ~DeviceDirectoryWatcher();
  DeviceDirectoryWatcher(const DeviceDirectoryWatcher&) = delete;
  DeviceDirectoryWatcher& operator=(const DeviceDirectoryWatcher&) = delete;

  // Readable after a change in the directory; -1 without inotify.
  int Fd() const { return inotifyFd_; }
  // The daemons that are there now count as known: they are not reported as arrivals.
  void TakeBaseline();
  // Arrivals and removals since the last call.
  std::vector<DeviceNotification> Poll();

private:
  void Rewatch(const std::string& directory);
  void Drain();
  std::map<std::string, std::string> Scan(const std::string& directory);

  int inotifyFd_ = -1;
  int watch_ = -1;
  std::string watchedDirectory_;
  std::string knownDirectory_;
  std::map<std::string, std::string> known_;  // file name -> friendly name
};

}  // namespace notify
