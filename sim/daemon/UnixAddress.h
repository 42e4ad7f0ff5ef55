#pragma once
// A Unix socket address built from a path, with the length of sun_path checked.
#include <sys/socket.h>
#include <sys/un.h>

#include <string>

#include "daemon/UniqueFd.h"

namespace simd {

class UnixAddress {
public:
  // Throws std::runtime_error for an empty path or one too long for a socket address.
  explicit UnixAddress(const std::string& path);

  const sockaddr* Get() const { return reinterpret_cast<const sockaddr*>(&address_); }
  socklen_t Size() const { return sizeof address_; }

  // A connected stream socket, or an invalid descriptor with errno set.
  UniqueFd Connect() const;

private:
  sockaddr_un address_{};
};

}  // namespace simd
