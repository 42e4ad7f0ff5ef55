/*
 * Builds a checked AF_UNIX address from a path and opens a connected stream socket to it. Bad
 * paths throw in the constructor, while Connect reports failure through an invalid descriptor and
 * errno instead of throwing.
 */
#include "daemon/UnixAddress.h"

#include <cerrno>
#include <cstring>
#include <stdexcept>

namespace simd {

UnixAddress::UnixAddress(const std::string& path) {
  if (path.empty()) {
    throw std::runtime_error("empty socket path");
  }
  if (path.find('\0') != std::string::npos) {
    throw std::runtime_error("socket path contains a NUL byte");
  }
  // The zero-filled sun_path must keep at least one trailing zero byte, so a path may use one byte
  // less than the field's size.
  if (path.size() >= sizeof address_.sun_path) {
    throw std::runtime_error("socket path too long (at most " +
                             std::to_string(sizeof address_.sun_path - 1) + " bytes): " + path);
  }
  address_.sun_family = AF_UNIX;
  std::memcpy(address_.sun_path, path.data(), path.size());
}

UniqueFd UnixAddress::Connect() const {
  UniqueFd fd(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0));
  if (!fd.Valid()) {
    return fd;
  }
  int rc;
  do {
    rc = ::connect(fd.Get(), Get(), Size());
  } while (rc < 0 && errno == EINTR);
  if (rc < 0) {
    // Closing the socket in Reset could overwrite errno, so the connect error is saved and put
    // back for the caller.
    int saved = errno;
    fd.Reset();
    errno = saved;
  }
  return fd;
}

}  // namespace simd
