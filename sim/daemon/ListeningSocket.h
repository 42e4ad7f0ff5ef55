#pragma once
// A listening Unix stream socket and the socket file it owns.
//
// The file is created owner-only (0600): whoever can connect can drive the device. The
// parent directory must already exist, and anything at the path that is not a socket is
// left alone. A socket file nobody answers on (left by a daemon that died) is replaced;
// one with a live listener is not.
#include <sys/types.h>

#include <string>

#include "daemon/UniqueFd.h"

namespace simd {

class ListeningSocket {
public:
  ListeningSocket() = default;
  ~ListeningSocket() { Close(); }
  ListeningSocket(ListeningSocket&& other) noexcept;
  ListeningSocket& operator=(ListeningSocket&& other) noexcept;
  ListeningSocket(const ListeningSocket&) = delete;
  ListeningSocket& operator=(const ListeningSocket&) = delete;

  // Throws std::runtime_error with a message fit for the user.
  static ListeningSocket Bind(const std::string& path);

  bool IsOpen() const { return fd_.Valid(); }
  int Fd() const { return fd_.Get(); }
  const std::string& Path() const { return path_; }

  // Stops listening and removes the socket file, unless something else has taken the
  // path meanwhile.
  void Close();

private:
  UniqueFd fd_;
  std::string path_;
  dev_t device_ = 0;
  ino_t inode_ = 0;
};

}  // namespace simd
