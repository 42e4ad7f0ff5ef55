#pragma once
#include <string>
#include <vector>

namespace aspi {

// The calls the SCSI transport makes on Linux SCSI generic devices, behind an interface so
// tests can stand in for the kernel.
class SgDeviceAccess {
public:
  virtual ~SgDeviceAccess() = default;
  // The SCSI generic device nodes, "/dev/sg0", "/dev/sg1", ... in index order.
  virtual std::vector<std::string> ListDevices() = 0;
  // A file descriptor, or -errno.
  virtual int Open(const std::string& path) = 0;
  // 0, or -errno.
  virtual int Ioctl(int fd, unsigned long request, void* argument) = 0;
  virtual void Close(int fd) = 0;
};

}  // namespace aspi
