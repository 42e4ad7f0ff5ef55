#pragma once
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/sti/StiDeviceInfo.h"
#include "platform/sti/StiRequest.h"
#include "platform/sti/StillImage.h"

namespace sti {

// The process-wide Still Image connection: one worker thread that performs every Still Image
// call, in the order the requests arrive, so devices are only ever touched from one thread.
// Callers on any thread block until their request has run. Reference counted: the first
// Acquire starts the worker and creates the interface, the last Release tears both down.
class StiConnection {
public:
  // Takes a reference, creating the connection when there is none. nullptr (and the reason
  // in result) when it cannot be created.
  static StiConnection* Acquire(uint32_t* result = nullptr);
  // Takes one more reference on an existing connection.
  void AddRef();
  // Drops a reference; the last one stops the worker (so never call it on the worker).
  void Release();
  // How many references the process-wide connection has (0: none exists).
  static int ReferenceCount();

  // Hands a request to the worker and waits for it; kGeneralFailure when the worker cannot
  // take it. Unknown types answer kGeneralFailure too.
  uint32_t Call(StiRequest& request);

  // Typed forms of the requests.
  uint32_t GetDeviceList(std::vector<StiDeviceInfo>& devices);
  uint32_t GetDeviceInfo(const std::string& internalName, StiDeviceInfo& info);
  uint32_t CreateDevice(const std::string& internalName, uint32_t mode, std::unique_ptr<StillImageDevice>& device);
  uint32_t GetDeviceValue(const std::string& internalName, const std::string& valueName, std::vector<uint8_t>& value);
  uint32_t SetDeviceValue(const std::string& internalName, const std::string& valueName,
                          const std::vector<uint8_t>& value);
  uint32_t GetLaunchInformation(std::string& deviceName, std::string& eventName);
  uint32_t RegisterLaunchApplication(const std::string& appName, const std::string& commandLine);
  uint32_t UnregisterLaunchApplication(const std::string& appName);
  uint32_t RefreshDeviceBus(const std::string& internalName);
  // The device is destroyed on the worker.
  uint32_t ReleaseDevice(std::unique_ptr<StillImageDevice>& device);
  uint32_t LockDevice(StillImageDevice* device, uint32_t timeoutMs);
  uint32_t UnlockDevice(StillImageDevice* device);
  uint32_t Escape(StillImageDevice* device, uint32_t code, void* in, uint32_t inSize, void* out, uint32_t outSize,
                  uint32_t* returned);

  // The worker's thread id (tests check that calls run there).
  std::thread::id WorkerThreadId() const { return worker_.get_id(); }

private:
  // Messages of the worker's queue.
  enum : uint32_t { kMsgQuit = 0x8001, kMsgRequest = 0x8002 };
  struct Message {
    uint32_t code;
    StiRequest* request;
  };

  StiConnection() = default;
  ~StiConnection() = default;
  bool Start();
  void Stop();
  bool Post(uint32_t code, StiRequest* request);
  void WorkerLoop();
  uint32_t Perform(StiRequest& request);

  int references_ = 0;  // guarded by the process-wide connection mutex
  std::thread worker_;
  std::mutex queueMutex_;
  std::condition_variable queueChanged_;
  std::deque<Message> queue_;
  bool accepting_ = false;
  std::unique_ptr<StillImage> still_;  // touched only on the worker
};

}  // namespace sti
