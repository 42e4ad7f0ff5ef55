#include "platform/notify/DeviceDirectoryWatcher.h"

#include <sys/inotify.h>
#include <unistd.h>

#include "platform/notify/VirtualDeviceNotification.h"
#include "platform/sti/StiDeviceDirectory.h"
#include "platform/sti/StiDeviceRegistry.h"

namespace notify {

DeviceDirectoryWatcher::DeviceDirectoryWatcher() {
  inotifyFd_ = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
}

DeviceDirectoryWatcher::~DeviceDirectoryWatcher() {
  if (inotifyFd_ >= 0) close(inotifyFd_);
}

void DeviceDirectoryWatcher::Rewatch(const std::string& directory) {
  if (inotifyFd_ < 0) return;
  if (watch_ >= 0 && directory == watchedDirectory_) return;
  if (watch_ >= 0) inotify_rm_watch(inotifyFd_, watch_);
  // Fails while the directory does not exist; the next poll tries again.
  watch_ = inotify_add_watch(inotifyFd_, directory.c_str(),
                             IN_CREATE | IN_DELETE | IN_MOVED_FROM | IN_MOVED_TO | IN_DELETE_SELF | IN_MOVE_SELF |
                                 IN_ATTRIB);
  watchedDirectory_ = watch_ >= 0 ? directory : std::string();
}

void DeviceDirectoryWatcher::Drain() {
  if (inotifyFd_ < 0) return;
  alignas(inotify_event) char buffer[4096];
  for (;;) {
    const ssize_t n = read(inotifyFd_, buffer, sizeof(buffer));
    if (n <= 0) break;
    // The directory itself went away: its watch is dead, take a new one when it is back.
    for (ssize_t offset = 0; offset < n;) {
      const auto* event = reinterpret_cast<const inotify_event*>(buffer + offset);
      if (event->mask & (IN_IGNORED | IN_DELETE_SELF | IN_MOVE_SELF)) {
        if (event->wd == watch_) {
          inotify_rm_watch(inotifyFd_, watch_);
          watch_ = -1;
          watchedDirectory_.clear();
        }
      }
      offset += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
    }
  }
}

std::map<std::string, std::string> DeviceDirectoryWatcher::Scan(const std::string& directory) {
  std::map<std::string, std::string> found;
  for (const std::string& file : sti::StiDeviceRegistry::SocketFiles(directory)) {
    if (auto it = known_.find(file); it != known_.end() && directory == knownDirectory_) {
      found[file] = it->second;
      continue;
    }
    // A daemon that has bound its socket but does not listen yet is taken on a later poll.
    stiwire::Identity identity;
    if (sti::StiDeviceRegistry::ProbeSocket(directory + "/" + file, identity)) found[file] = identity.friendlyName;
  }
  return found;
}

void DeviceDirectoryWatcher::TakeBaseline() {
  const std::string directory = sti::GetDeviceDirectory();
  Rewatch(directory);
  Drain();
  known_ = Scan(directory);
  knownDirectory_ = directory;
}

std::vector<DeviceNotification> DeviceDirectoryWatcher::Poll() {
  Drain();
  const std::string directory = sti::GetDeviceDirectory();
  Rewatch(directory);
  auto found = Scan(directory);
  // After a change of directory everything known in the old one is gone from view.
  std::vector<DeviceNotification> events;
  for (const auto& [file, name] : known_)
    if (directory != knownDirectory_ || !found.count(file)) events.push_back(VirtualDeviceNotification(false, DeviceNotification::Source::Socket, sti::StiDeviceRegistry::SocketInternalName(file), name));
  for (const auto& [file, name] : found)
    if (directory != knownDirectory_ || !known_.count(file)) events.push_back(VirtualDeviceNotification(true, DeviceNotification::Source::Socket, sti::StiDeviceRegistry::SocketInternalName(file), name));
  known_ = std::move(found);
  knownDirectory_ = directory;
  return events;
}

}  // namespace notify
