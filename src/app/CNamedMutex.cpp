/*
 * Implements a per-user named lock as a flock on a file whose path is derived from the name.
 * Create opens the file and locks it without waiting, Release unlocks and closes it, and the
 * destructor releases.
 */
#include "app/CNamedMutex.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cstdlib>

std::string CNamedMutex::PathFor(const std::string& name) {
  const char* runtime = std::getenv("XDG_RUNTIME_DIR");
  const char* temp = std::getenv("TMPDIR");
  // Empty variables count as unset: XDG_RUNTIME_DIR is tried first, then TMPDIR, then /tmp.
  std::string folder = runtime && *runtime ? runtime : (temp && *temp ? temp : "/tmp");
  std::string file;
  for (char c : name) {
    bool safe = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
                c == '-' || c == '_' || c == '.';
    file += safe ? c : '_';
  }
  return folder + "/" + file + ".lock";
}

bool CNamedMutex::Create(const std::string& name) {
  // Any lock already held is dropped first, so one object holds at most one name.
  Release();
  int fd = ::open(PathFor(name).c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
  if (fd < 0) return false;
  // LOCK_NB makes a lock held elsewhere fail at once instead of blocking the caller.
  if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
    ::close(fd);
    return false;
  }
  fd_ = fd;
  return true;
}

void CNamedMutex::Release() {
  if (fd_ < 0) return;
  ::flock(fd_, LOCK_UN);
  ::close(fd_);
  fd_ = -1;
}

CNamedMutex::~CNamedMutex() { Release(); }
