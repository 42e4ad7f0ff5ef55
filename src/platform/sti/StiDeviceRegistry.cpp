#include "platform/sti/StiDeviceRegistry.h"

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>

#include "platform/sti/StiDeviceDirectory.h"
#include "platform/sti/StiSocketEndpoint.h"

namespace sti {

using stiwire::kDeviceNotConnected;
using stiwire::kGeneralFailure;
using stiwire::kInvalidArgument;
using stiwire::kOk;

namespace {
constexpr const char kLocalPrefix[] = "local:";
constexpr const char kSocketPrefix[] = "socket:";

// A text shorter than the prefix compares unequal, so "loc" is not taken for "local:".
bool StartsWith(const std::string& text, const std::string& prefix) {
  return text.compare(0, prefix.size(), prefix) == 0;
}

constexpr const char kSocketSuffix[] = ".sock";

// A socket file name taken from an internal name must stay inside the device directory, and
// only device sockets are wanted.
bool IsDeviceSocketName(const std::string& name) {
  // Example: "scan.sock" passes, while ".sock" (nothing before the suffix), "scan.ctl" and
  // "../x.sock" (contains '/') are refused.
  const std::string suffix = kSocketSuffix;
  return name.size() > suffix.size() && name.find('/') == std::string::npos &&
         name.compare(name.size() - suffix.size(), suffix.size(), suffix) == 0;
}

// Accepts only a socket owned by the real user id; a missing file or another user's socket gives
// false.
bool IsOwnSocket(const std::string& path) {
  struct stat st {};
  // lstat: a symlink planted in the directory is not followed.
  return lstat(path.c_str(), &st) == 0 && S_ISSOCK(st.st_mode) && st.st_uid == getuid();
}
}  // namespace

// Calls into a provider are made under callMutex, so removal can wait for them to finish.
struct StiDeviceRegistry::LocalEntry {
  // Emptied by RemoveLocalDevice while callMutex is held, so its captured state is gone once
  // removal returns.
  LocalDeviceProvider provider;
  std::mutex callMutex;
  // Set on removal, so List and Connect calls that copied the entry before it left locals_ skip
  // it.
  bool removed = false;
  std::string friendlyName;  // guarded by the registry's mutex
};

StiDeviceRegistry& StiDeviceRegistry::Instance() {
  static StiDeviceRegistry registry;
  return registry;
}

std::string StiDeviceRegistry::LocalInternalName(LocalDeviceId id) {
  return kLocalPrefix + std::to_string(id);
}

// The entry enters locals_ before the provider is asked anything, so the id is already valid if
// the provider reports presence during registration. The provider runs with only callMutex held.
StiDeviceRegistry::LocalDeviceId StiDeviceRegistry::AddLocalDevice(LocalDeviceProvider provider) {
  auto entry = std::make_shared<LocalEntry>();
  entry->provider = std::move(provider);
  LocalDeviceId id;
  {
    std::lock_guard lock(mutex_);
    id = nextLocalId_++;
    locals_[id] = entry;
  }
  bool present = false;
  std::string friendlyName;
  {
    std::lock_guard call(entry->callMutex);
    // A provider without isPresent counts as absent here and gets no arrival event.
    present = entry->provider.isPresent && entry->provider.isPresent();
    if (entry->provider.identify) {
      const stiwire::Identity identity = entry->provider.identify();
      if (identity.result == kOk) friendlyName = identity.friendlyName;
    }
  }
  {
    std::lock_guard lock(mutex_);
    entry->friendlyName = friendlyName;
  }
  if (present) Announce({true, LocalInternalName(id), friendlyName});
  return id;
}

// Erasing from locals_ first hides the id from FindLocal and later snapshots. Taking callMutex
// then waits for any List or Connect still inside the provider. An unknown or already removed id
// returns at once.
void StiDeviceRegistry::RemoveLocalDevice(LocalDeviceId id) {
  std::shared_ptr<LocalEntry> entry;
  {
    std::lock_guard lock(mutex_);
    auto it = locals_.find(id);
    if (it == locals_.end()) return;
    entry = it->second;
    locals_.erase(it);
  }
  bool wasPresent = false;
  {
    std::lock_guard call(entry->callMutex);
    entry->removed = true;
    wasPresent = entry->provider.isPresent && entry->provider.isPresent();
    entry->provider = {};
  }
  std::string friendlyName;
  {
    std::lock_guard lock(mutex_);
    friendlyName = entry->friendlyName;
  }
  if (wasPresent) Announce({false, LocalInternalName(id), friendlyName});
}

// Announces whatever is reported, even a repeat of the current state. It uses the cached name and
// does not call the provider; unknown ids are ignored.
void StiDeviceRegistry::SetLocalPresence(LocalDeviceId id, bool present) {
  std::string friendlyName;
  {
    std::lock_guard lock(mutex_);
    auto it = locals_.find(id);
    if (it == locals_.end()) return;
    friendlyName = it->second->friendlyName;
  }
  Announce({present, LocalInternalName(id), friendlyName});
}

std::shared_ptr<StiDeviceRegistry::LocalEntry> StiDeviceRegistry::FindLocal(const std::string& internalName) {
  if (!StartsWith(internalName, kLocalPrefix)) return nullptr;
  // sizeof counts the terminating zero, so this skips the 6 characters of "local:".
  const std::string number = internalName.substr(sizeof(kLocalPrefix) - 1);
  // At most nine digits keeps stoul below the uint32 maximum, so the cast cannot wrap. Leading
  // zeros are accepted: "local:007" finds id 7.
  if (number.empty() || number.size() > 9 ||
      !std::all_of(number.begin(), number.end(), [](char c) { return c >= '0' && c <= '9'; }))
    return nullptr;
  std::lock_guard lock(mutex_);
  auto it = locals_.find(static_cast<LocalDeviceId>(std::stoul(number)));
  return it == locals_.end() ? nullptr : it->second;
}

std::string StiDeviceRegistry::SocketInternalName(const std::string& socketFileName) {
  return kSocketPrefix + socketFileName;
}

// A directory that cannot be opened gives an empty list, and "." and ".." fail the name test.
// Sorting makes the listing follow file-name order.
std::vector<std::string> StiDeviceRegistry::SocketFiles(const std::string& directory) {
  std::vector<std::string> names;
  DIR* dir = opendir(directory.c_str());
  if (!dir) return names;
  while (const dirent* entry = readdir(dir)) {
    const std::string name = entry->d_name;
    if (IsDeviceSocketName(name) && IsOwnSocket(directory + "/" + name)) names.push_back(name);
  }
  closedir(dir);
  std::sort(names.begin(), names.end());
  return names;
}

// Snapshots locals_ under mutex_, then queries each provider under only its callMutex. Locals come
// out in id, that is registration, order, followed by the sockets that answer a probe. Providers
// lacking isPresent or identify, or failing to identify, are left out. Always returns kOk.
uint32_t StiDeviceRegistry::List(std::vector<StiDeviceInfo>& devices) {
  devices.clear();
  std::vector<std::pair<LocalDeviceId, std::shared_ptr<LocalEntry>>> locals;
  {
    std::lock_guard lock(mutex_);
    locals.assign(locals_.begin(), locals_.end());
  }
  for (auto& [id, entry] : locals) {
    std::lock_guard call(entry->callMutex);
    if (entry->removed || !entry->provider.isPresent || !entry->provider.identify) continue;
    if (!entry->provider.isPresent()) continue;
    const stiwire::Identity identity = entry->provider.identify();
    if (identity.result != kOk) continue;
    {
      std::lock_guard lock(mutex_);
      // Refreshes the cached name that later presence events and departures carry.
      entry->friendlyName = identity.friendlyName;
    }
    devices.push_back({LocalInternalName(id), identity.friendlyName});
  }

  const std::string directory = GetDeviceDirectory();
  // Sockets are probed one after another, each over a new connection, so a daemon that accepts but
  // never replies delays the listing by up to kProbeTimeoutMs.
  for (const std::string& name : SocketFiles(directory)) {
    stiwire::Identity identity;
    if (ProbeSocket(directory + "/" + name, identity))
      devices.push_back({SocketInternalName(name), identity.friendlyName});
  }
  return kOk;
}

bool StiDeviceRegistry::ProbeSocket(const std::string& path, stiwire::Identity& identity) {
  // A stale socket file (daemon killed) refuses the connection.
  auto endpoint = StiSocketEndpoint::Connect(path);
  if (!endpoint) return false;
  endpoint->SetReplyTimeout(kProbeTimeoutMs);
  identity = endpoint->Identify();
  return identity.result == kOk;
}

// Clears endpoint first, so it is null on every failure. A name with neither prefix falls through
// to FindLocal and yields kInvalidArgument.
uint32_t StiDeviceRegistry::Connect(const std::string& internalName,
                                    std::unique_ptr<stiwire::DeviceEndpoint>& endpoint) {
  endpoint.reset();
  if (StartsWith(internalName, kSocketPrefix)) {
    const std::string name = internalName.substr(sizeof(kSocketPrefix) - 1);
    // The name comes from the caller, so the scan's checks are repeated here. Ownership is checked
    // again because the directory may have changed since listing.
    if (!IsDeviceSocketName(name)) return kInvalidArgument;
    const std::string path = GetDeviceDirectory() + "/" + name;
    if (!IsOwnSocket(path)) return kDeviceNotConnected;
    endpoint = StiSocketEndpoint::Connect(path);
    return endpoint ? kOk : kDeviceNotConnected;
  }
  auto entry = FindLocal(internalName);
  if (!entry) return kInvalidArgument;
  // Held across connect, so RemoveLocalDevice waits until this call is done.
  std::lock_guard call(entry->callMutex);
  if (entry->removed || !entry->provider.connect) return kDeviceNotConnected;
  // Unlike List, a provider without isPresent is treated as present here.
  if (entry->provider.isPresent && !entry->provider.isPresent()) return kDeviceNotConnected;
  endpoint = entry->provider.connect();
  return endpoint ? kOk : kGeneralFailure;
}

uint32_t StiDeviceRegistry::GetDeviceValue(const std::string& internalName, const std::string& valueName,
                                           std::vector<uint8_t>& value) {
  std::lock_guard lock(mutex_);
  auto device = values_.find(internalName);
  if (device == values_.end()) return kInvalidArgument;
  auto it = device->second.find(valueName);
  if (it == device->second.end()) return kInvalidArgument;
  value = it->second;
  return kOk;
}

uint32_t StiDeviceRegistry::SetDeviceValue(const std::string& internalName, const std::string& valueName,
                                           const std::vector<uint8_t>& value) {
  if (internalName.empty() || valueName.empty()) return kInvalidArgument;
  std::lock_guard lock(mutex_);
  values_[internalName][valueName] = value;
  return kOk;
}

StiDeviceRegistry::ListenerId StiDeviceRegistry::AddListener(Listener listener) {
  std::lock_guard lock(mutex_);
  const ListenerId id = nextListenerId_++;
  // Held by shared_ptr so that an Announce snapshot keeps the function alive after RemoveListener
  // erases it.
  listeners_[id] = std::make_shared<Listener>(std::move(listener));
  return id;
}

void StiDeviceRegistry::RemoveListener(ListenerId id) {
  {
    std::lock_guard lock(mutex_);
    listeners_.erase(id);
  }
  // Wait out a dispatch in progress on another thread; recursive so a listener may remove
  // itself.
  std::lock_guard wait(dispatchMutex_);
}

void StiDeviceRegistry::Announce(const StiDeviceEvent& event) {
  // Held for the whole dispatch, so events from different threads reach listeners one at a time
  // and whole.
  std::lock_guard dispatch(dispatchMutex_);
  std::vector<std::pair<ListenerId, std::shared_ptr<Listener>>> listeners;
  {
    std::lock_guard lock(mutex_);
    // mutex_ is released before listeners run, so they may call back into the registry. Listeners
    // added meanwhile miss this event.
    listeners.assign(listeners_.begin(), listeners_.end());
  }
  for (auto& [id, listener] : listeners) {
    {
      std::lock_guard lock(mutex_);
      if (!listeners_.count(id)) continue;  // removed by an earlier listener
    }
    (*listener)(event);
  }
}

}  // namespace sti
