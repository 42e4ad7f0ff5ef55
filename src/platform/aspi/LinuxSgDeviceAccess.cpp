#include "platform/aspi/LinuxSgDeviceAccess.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>

namespace aspi {

std::vector<std::string> LinuxSgDeviceAccess::ListDevices() {
  std::vector<std::pair<unsigned long, std::string>> found;
  if (DIR* dir = opendir("/dev")) {
    while (const dirent* entry = readdir(dir)) {
      const std::string name = entry->d_name;
      if (name.size() < 3 || name.compare(0, 2, "sg") != 0) continue;
      if (!std::all_of(name.begin() + 2, name.end(), [](char c) { return c >= '0' && c <= '9'; })) continue;
      found.emplace_back(std::strtoul(name.c_str() + 2, nullptr, 10), "/dev/" + name);
    }
    closedir(dir);
  }
  std::sort(found.begin(), found.end());
  std::vector<std::string> paths;
  for (auto& [index, path] : found) paths.push_back(std::move(path));
  return paths;
}

int LinuxSgDeviceAccess::Open(const std::string& path) {
  // Non-blocking so an exclusively held device does not stall the bus walk; SG_IO itself
  // still waits for the command.
  int fd;
  do {
    fd = open(path.c_str(), O_RDWR | O_NONBLOCK | O_CLOEXEC);
  } while (fd < 0 && errno == EINTR);
  return fd >= 0 ? fd : -errno;
}

int LinuxSgDeviceAccess::Ioctl(int fd, unsigned long request, void* argument) {
  // Not repeated on EINTR: a command that may have reached the device must not be sent twice.
  return ioctl(fd, request, argument) < 0 ? -errno : 0;
}

void LinuxSgDeviceAccess::Close(int fd) { close(fd); }

}  // namespace aspi
