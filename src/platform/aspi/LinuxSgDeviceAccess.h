#pragma once
#include "platform/aspi/SgDeviceAccess.h"

namespace aspi {

// The real thing: /dev/sg* nodes and the kernel's ioctls.
class LinuxSgDeviceAccess : public SgDeviceAccess {
public:
  std::vector<std::string> ListDevices() override;
  int Open(const std::string& path) override;
  int Ioctl(int fd, unsigned long request, void* argument) override;
  void Close(int fd) override;
};

}  // namespace aspi
