/*
 * Runs every Still Image call on one worker thread behind a blocking, typed front. Acquire builds
 * the single process-wide connection under g_connectionMutex, starts the worker and has it create
 * the interface. AddRef and Release count owners; the last Release has the worker drop the
 * interface, then stops the worker and deletes the object. Each typed method puts pointers to its
 * arguments in a request's args slots and hands it to Call, which queues it through Post and
 * waits. The worker pops messages in order, and Perform casts the slots back to the types that
 * request type implies.
 */
#include "platform/sti/StiConnection.h"

#include <exception>

namespace sti {

using stiwire::kGeneralFailure;
using stiwire::kInvalidArgument;
using stiwire::kOk;

namespace {
// The one live connection, null when none exists; the mutex guards it and every references_ count.
std::mutex g_connectionMutex;
StiConnection* g_connection = nullptr;

// Reads slot index as a T pointer with no type check, so the slot layout each typed method writes
// must match what Perform reads for that request type.
template <typename T>
T* Arg(const StiRequest& request, size_t index) {
  return static_cast<T*>(request.args[index]);
}
}  // namespace

// Every exit sets result: kOk on success or reuse, kGeneralFailure when the worker cannot start,
// or else the creation call's own result. The whole build runs under the lock, so two first
// callers cannot create two connections.
StiConnection* StiConnection::Acquire(uint32_t* result) {
  std::lock_guard lock(g_connectionMutex);
  if (result) *result = kOk;
  if (g_connection) {
    ++g_connection->references_;
    return g_connection;
  }
  auto* connection = new StiConnection();
  if (!connection->Start()) {
    delete connection;
    if (result) *result = kGeneralFailure;
    return nullptr;
  }
  // The interface is created on the worker, through the queue like every later call, so still_ is
  // only ever touched there.
  StiRequest create;
  create.type = kStiCreateInterface;
  const uint32_t created = connection->Call(create);
  if (created != kOk) {
    connection->Stop();
    delete connection;
    if (result) *result = created;
    return nullptr;
  }
  // The count starts at one only after creation succeeded, so a failed Acquire leaves no
  // connection behind.
  connection->references_ = 1;
  g_connection = connection;
  return connection;
}

void StiConnection::AddRef() {
  std::lock_guard lock(g_connectionMutex);
  ++references_;
}

// Teardown runs under the lock, so a racing Acquire either reuses the connection before the count
// reaches zero or builds a new one afterwards.
void StiConnection::Release() {
  std::lock_guard lock(g_connectionMutex);
  if (--references_ > 0) return;
  // Cleared before teardown so no later Acquire can find an object about to be deleted.
  if (g_connection == this) g_connection = nullptr;
  StiRequest release;
  release.type = kStiReleaseInterface;
  // The interface is released on the worker before the quit message; the result of this release is
  // not checked.
  Call(release);
  Stop();
  delete this;
}

int StiConnection::ReferenceCount() {
  std::lock_guard lock(g_connectionMutex);
  return g_connection ? g_connection->references_ : 0;
}

// accepting_ is raised before the thread exists so Post works as soon as the worker runs. If
// creating the thread fails, accepting_ is lowered again and false is returned.
bool StiConnection::Start() {
  {
    std::lock_guard lock(queueMutex_);
    accepting_ = true;
  }
  try {
    worker_ = std::thread(&StiConnection::WorkerLoop, this);
  } catch (const std::system_error&) {
    std::lock_guard lock(queueMutex_);
    accepting_ = false;
    return false;
  }
  return true;
}

// Without a running worker there is nothing to quit or join. The quit message queues behind any
// pending requests, so those run first.
void StiConnection::Stop() {
  if (!worker_.joinable()) return;
  Post(kMsgQuit, nullptr);
  worker_.join();
}

// False before Start and once the worker has taken the quit message; Call turns that into
// kGeneralFailure.
bool StiConnection::Post(uint32_t code, StiRequest* request) {
  std::lock_guard lock(queueMutex_);
  if (!accepting_) return false;
  queue_.push_back({code, request});
  queueChanged_.notify_one();
  return true;
}

void StiConnection::WorkerLoop() {
  for (;;) {
    Message message;
    {
      std::unique_lock lock(queueMutex_);
      queueChanged_.wait(lock, [this] { return !queue_.empty(); });
      message = queue_.front();
      queue_.pop_front();
      // accepting_ drops under the same lock the quit was popped with, so no Post can land after
      // the queue is drained here.
      if (message.code == kMsgQuit) {
        accepting_ = false;
        // Whoever slipped a request in behind the quit gets the failure instead of a hang.
        for (const Message& left : queue_)
          if (left.request) left.request->Complete(kGeneralFailure);
        queue_.clear();
        break;
      }
    }
    // The request runs outside the queue lock, so other threads can keep posting while a device
    // call is in progress.
    if (message.code == kMsgRequest && message.request) message.request->Complete(Perform(*message.request));
  }
  // Anything the interface still holds is dropped on the worker, not on the thread that joins it.
  still_.reset();
}

// Resetting done and the result lets one request object be called again, and makes a request that
// never runs report kGeneralFailure.
uint32_t StiConnection::Call(StiRequest& request) {
  {
    std::lock_guard lock(request.mutex);
    request.done = false;
    request.result = kGeneralFailure;
  }
  // A request made from the worker itself would wait for itself forever.
  if (std::this_thread::get_id() == worker_.get_id()) {
    request.Complete(Perform(request));
    return request.result;
  }
  if (!Post(kMsgRequest, &request)) return kGeneralFailure;
  request.Wait();
  return request.result;
}

uint32_t StiConnection::Perform(StiRequest& r) {
  try {
    if (r.type == kStiCreateInterface) return StiCreateInstance(StillImage::kVersion, still_);
    if (r.type == kStiReleaseInterface) {
      still_.reset();
      return kOk;
    }
    // Release, lock, unlock and escape work on the device object in slot 0 and do not touch
    // still_, so they are served before the interface check. They still run after the interface is
    // gone; every other type then fails.
    if (r.type == kStiReleaseDevice) {
      // Slot 0 holds the caller's owning pointer; resetting it destroys the device here on the
      // worker and leaves the caller holding null.
      auto* device = Arg<std::unique_ptr<StillImageDevice>>(r, 0);
      if (!device) return kInvalidArgument;
      device->reset();
      return kOk;
    }
    if (r.type == kStiLockDevice || r.type == kStiUnlockDevice || r.type == kStiDeviceEscape) {
      auto* device = Arg<StillImageDevice>(r, 0);
      if (!device) return kInvalidArgument;
      if (r.type == kStiLockDevice) return device->LockDevice(*Arg<uint32_t>(r, 1));
      if (r.type == kStiUnlockDevice) return device->UnLockDevice();
      // Escape slots: 0 device, 1 code, 2 input buffer, 3 its size, 4 output buffer, 5 its size, 6
      // the returned value, as Escape below packs them.
      return device->Escape(*Arg<uint32_t>(r, 1), r.args[2], *Arg<uint32_t>(r, 3), r.args[4],
                            *Arg<uint32_t>(r, 5), Arg<uint32_t>(r, 6));
    }
    if (!still_) return kGeneralFailure;
    switch (r.type) {
      case kStiGetDeviceList:
        return still_->GetDeviceList(0, 0, *Arg<std::vector<StiDeviceInfo>>(r, 0));
      case kStiGetDeviceInfo:
        return still_->GetDeviceInfo(*Arg<const std::string>(r, 0), *Arg<StiDeviceInfo>(r, 1));
      case kStiCreateDevice:
        return still_->CreateDevice(*Arg<const std::string>(r, 0), *Arg<uint32_t>(r, 1),
                                    *Arg<std::unique_ptr<StillImageDevice>>(r, 2));
      case kStiGetDeviceValue:
        return still_->GetDeviceValue(*Arg<const std::string>(r, 0), *Arg<const std::string>(r, 1),
                                      *Arg<std::vector<uint8_t>>(r, 2));
      case kStiSetDeviceValue:
        return still_->SetDeviceValue(*Arg<const std::string>(r, 0), *Arg<const std::string>(r, 1),
                                      *Arg<const std::vector<uint8_t>>(r, 2));
      case kStiGetLaunchInformation:
        return still_->GetLaunchInformation(*Arg<std::string>(r, 0), *Arg<std::string>(r, 1));
      case kStiRegisterLaunchApplication:
        return still_->RegisterLaunchApplication(*Arg<const std::string>(r, 0), *Arg<const std::string>(r, 1));
      case kStiUnregisterLaunchApplication:
        return still_->UnregisterLaunchApplication(*Arg<const std::string>(r, 0));
      case kStiRefreshDeviceBus:
        return still_->RefreshDeviceBus(*Arg<const std::string>(r, 0));
      default:
        return kGeneralFailure;
    }
  } catch (const std::exception&) {
    // Whatever went wrong below, the worker lives on and the caller gets a failure.
    return kGeneralFailure;
  }
}

namespace {
// Drops const so read-only arguments fit the untyped slots; Perform reads them back through const
// types.
void* Ptr(const void* p) { return const_cast<void*>(p); }
}  // namespace

uint32_t StiConnection::GetDeviceList(std::vector<StiDeviceInfo>& devices) {
  StiRequest r;
  r.type = kStiGetDeviceList;
  r.args[0] = &devices;
  return Call(r);
}

uint32_t StiConnection::GetDeviceInfo(const std::string& internalName, StiDeviceInfo& info) {
  StiRequest r;
  r.type = kStiGetDeviceInfo;
  r.args = {Ptr(&internalName), &info};
  return Call(r);
}

uint32_t StiConnection::CreateDevice(const std::string& internalName, uint32_t mode,
                                     std::unique_ptr<StillImageDevice>& device) {
  StiRequest r;
  r.type = kStiCreateDevice;
  // mode is the parameter's own copy, whose address stays valid for the whole blocking call;
  // timeoutMs, code, inSize and outSize work the same way.
  r.args = {Ptr(&internalName), &mode, &device};
  return Call(r);
}

uint32_t StiConnection::GetDeviceValue(const std::string& internalName, const std::string& valueName,
                                       std::vector<uint8_t>& value) {
  StiRequest r;
  r.type = kStiGetDeviceValue;
  r.args = {Ptr(&internalName), Ptr(&valueName), &value};
  return Call(r);
}

uint32_t StiConnection::SetDeviceValue(const std::string& internalName, const std::string& valueName,
                                       const std::vector<uint8_t>& value) {
  StiRequest r;
  r.type = kStiSetDeviceValue;
  r.args = {Ptr(&internalName), Ptr(&valueName), Ptr(&value)};
  return Call(r);
}

uint32_t StiConnection::GetLaunchInformation(std::string& deviceName, std::string& eventName) {
  StiRequest r;
  r.type = kStiGetLaunchInformation;
  r.args = {&deviceName, &eventName};
  return Call(r);
}

uint32_t StiConnection::RegisterLaunchApplication(const std::string& appName, const std::string& commandLine) {
  StiRequest r;
  r.type = kStiRegisterLaunchApplication;
  r.args = {Ptr(&appName), Ptr(&commandLine)};
  return Call(r);
}

uint32_t StiConnection::UnregisterLaunchApplication(const std::string& appName) {
  StiRequest r;
  r.type = kStiUnregisterLaunchApplication;
  r.args[0] = Ptr(&appName);
  return Call(r);
}

uint32_t StiConnection::RefreshDeviceBus(const std::string& internalName) {
  StiRequest r;
  r.type = kStiRefreshDeviceBus;
  r.args[0] = Ptr(&internalName);
  return Call(r);
}

uint32_t StiConnection::ReleaseDevice(std::unique_ptr<StillImageDevice>& device) {
  StiRequest r;
  r.type = kStiReleaseDevice;
  r.args[0] = &device;
  return Call(r);
}

uint32_t StiConnection::LockDevice(StillImageDevice* device, uint32_t timeoutMs) {
  StiRequest r;
  r.type = kStiLockDevice;
  r.args = {device, &timeoutMs};
  return Call(r);
}

uint32_t StiConnection::UnlockDevice(StillImageDevice* device) {
  StiRequest r;
  r.type = kStiUnlockDevice;
  r.args[0] = device;
  return Call(r);
}

uint32_t StiConnection::Escape(StillImageDevice* device, uint32_t code, void* in, uint32_t inSize, void* out,
                               uint32_t outSize, uint32_t* returned) {
  StiRequest r;
  r.type = kStiDeviceEscape;
  // Fills the seven slots in exactly the order Perform reads them for kStiDeviceEscape.
  r.args = {device, &code, in, &inSize, out, &outSize, returned};
  return Call(r);
}

}  // namespace sti
