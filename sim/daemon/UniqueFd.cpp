/*
 * Reset closes any descriptor it currently holds before adopting the new one.
 */
#include "daemon/UniqueFd.h"

#include <unistd.h>

namespace simd {

void UniqueFd::Reset(int fd) {
  if (fd_ >= 0) {
    ::close(fd_);
  }
  fd_ = fd;
}

}  // namespace simd
