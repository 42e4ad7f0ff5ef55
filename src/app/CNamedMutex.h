#pragma once
#include <string>

// A system-wide named lock object, held by whoever created it first: a lock file in the
// user's runtime folder ($XDG_RUNTIME_DIR, else the temporary folder) locked with flock, so
// the lock goes with the process that holds it.
class CNamedMutex {
public:
  CNamedMutex() = default;
  ~CNamedMutex();
  CNamedMutex(const CNamedMutex&) = delete;
  CNamedMutex& operator=(const CNamedMutex&) = delete;

  // Creates the object owned by this process. False when another holder already has it
  // (nothing is then held).
  bool Create(const std::string& name);
  void Release();
  bool IsHeld() const { return fd_ >= 0; }

  // The lock file of a name ('/' and other unsafe characters become '_').
  static std::string PathFor(const std::string& name);

private:
  int fd_ = -1;
};
