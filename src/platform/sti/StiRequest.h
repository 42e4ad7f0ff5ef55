#pragma once
#include <array>
#include <condition_variable>
#include <cstdint>
#include <mutex>

#include "platform/sti/wire/StiWireProtocol.h"

namespace sti {

// Request types performed by the connection's worker thread.
enum StiRequestType : uint32_t {
  kStiCreateInterface = 0,
  kStiReleaseInterface = 1,
  kStiGetDeviceList = 2,
  kStiGetDeviceInfo = 3,
  kStiCreateDevice = 4,
  kStiGetDeviceValue = 5,
  kStiSetDeviceValue = 6,
  kStiGetLaunchInformation = 7,
  kStiRegisterLaunchApplication = 8,
  kStiUnregisterLaunchApplication = 9,
  kStiRefreshDeviceBus = 10,
  kStiReleaseDevice = 11,
  kStiLockDevice = 12,
  kStiUnlockDevice = 13,
  kStiDeviceEscape = 14,
};

// One call handed to the worker: type, up to seven arguments (what each points at depends on
// the type, see StiConnection), and the completion the caller waits on. Lives on the caller's
// stack until completed.
struct StiRequest {
  uint32_t type = 0;
  std::array<void*, 7> args{};
  uint32_t result = stiwire::kGeneralFailure;

  void Complete(uint32_t value) {
    std::lock_guard lock(mutex);
    result = value;
    done = true;
    completed.notify_all();
  }
  void Wait() {
    std::unique_lock lock(mutex);
    completed.wait(lock, [this] { return done; });
  }

  std::mutex mutex;
  std::condition_variable completed;
  bool done = false;
};

}  // namespace sti
