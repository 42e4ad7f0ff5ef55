#pragma once
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "platform/sti/LocalDeviceProvider.h"
#include "platform/sti/StiDeviceEvent.h"
#include "platform/sti/StiDeviceInfo.h"
#include "platform/sti/wire/StiWireProtocol.h"

namespace sti {

// The devices the Still Image stand-in knows: in-process devices registered by the front ends
// ("local:<n>") and virtual scanner daemons whose sockets lie in the device directory
// ("socket:<file name>"). A daemon's device socket is named "<something>.sock" (its control
// socket beside it is not a device). Only sockets owned by the current user are considered,
// so another user cannot slip a fake scanner into a shared directory.
class StiDeviceRegistry {
public:
  using LocalDeviceId = uint32_t;
  using ListenerId = uint32_t;
  using Listener = std::function<void(const StiDeviceEvent&)>;

  static StiDeviceRegistry& Instance();

  // Registers an in-process device; announced as an arrival when present. Its friendly name
  // is asked here (and refreshed by every listing), so presence changes, which may be
  // reported from inside the device, never have to call back into it.
  LocalDeviceId AddLocalDevice(LocalDeviceProvider provider);
  // Waits for calls into the provider that are under way, so the caller may destroy what the
  // provider refers to once this returns. Connections handed out earlier are the caller's.
  void RemoveLocalDevice(LocalDeviceId id);
  // The front end forwards the device's presence changes here (any thread).
  void SetLocalPresence(LocalDeviceId id, bool present);
  static std::string LocalInternalName(LocalDeviceId id);
  static std::string SocketInternalName(const std::string& socketFileName);

  // Present devices: local ones in registration order, then the daemons' sockets by file name.
  uint32_t List(std::vector<StiDeviceInfo>& devices);
  // A new connection to the named device.
  uint32_t Connect(const std::string& internalName, std::unique_ptr<stiwire::DeviceEndpoint>& endpoint);
  // Socket files in the device directory that may be daemons (owned by us, sockets, named
  // *.sock), by name.
  static std::vector<std::string> SocketFiles(const std::string& directory);
  // Connects to a daemon's socket and asks who it is, giving up on one that does not answer
  // within a few seconds. False when nobody (sensible) answers.
  static bool ProbeSocket(const std::string& path, stiwire::Identity& identity);
  static constexpr int kProbeTimeoutMs = 5000;

  // Device values, kept per internal name for the life of the process.
  uint32_t GetDeviceValue(const std::string& internalName, const std::string& valueName,
                          std::vector<uint8_t>& value);
  uint32_t SetDeviceValue(const std::string& internalName, const std::string& valueName,
                          const std::vector<uint8_t>& value);

  // Arrivals and removals of local devices (daemon sockets are watched by the notifier).
  // Listeners run on the thread that reported the change. Once RemoveListener returns, the
  // listener is not running and will not run again (unless it removes itself while running).
  ListenerId AddListener(Listener listener);
  void RemoveListener(ListenerId id);

private:
  struct LocalEntry;
  StiDeviceRegistry() = default;
  std::shared_ptr<LocalEntry> FindLocal(const std::string& internalName);
  void Announce(const StiDeviceEvent& event);

  std::mutex mutex_;
  LocalDeviceId nextLocalId_ = 1;
  std::map<LocalDeviceId, std::shared_ptr<LocalEntry>> locals_;
  ListenerId nextListenerId_ = 1;
  std::map<ListenerId, std::shared_ptr<Listener>> listeners_;
  std::recursive_mutex dispatchMutex_;
  std::map<std::string, std::map<std::string, std::vector<uint8_t>>> values_;
};

}  // namespace sti
