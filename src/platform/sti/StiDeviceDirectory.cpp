/*
 * Picks the device directory, first match winning. The order is: the value set by
 * SetDeviceDirectoryOverride, then the tool's own directory variable, then kestrel-devices under
 * XDG_RUNTIME_DIR, else a per-user folder in /tmp. For uid 1000 that folder is
 * /tmp/kestrel-devices-1000.
 */
#include "platform/sti/StiDeviceDirectory.h"

#include <unistd.h>

#include <cstdlib>
#include <mutex>

namespace sti {
namespace {
std::mutex g_mutex;
std::string g_override;

// An unset variable and an empty one both come back empty, and both are skipped.
std::string FromEnvironment(const char* name) {
  const char* value = std::getenv(name);
  return value ? std::string(value) : std::string();
}
}  // namespace

std::string GetDeviceDirectory() {
  {
    std::lock_guard lock(g_mutex);
    if (!g_override.empty()) return g_override;
  }
  if (std::string dir = FromEnvironment("KESTREL_DEVICE_DIR"); !dir.empty()) return dir;
  if (std::string runtime = FromEnvironment("XDG_RUNTIME_DIR"); !runtime.empty())
    return runtime + "/kestrel-devices";
  return "/tmp/kestrel-devices-" + std::to_string(getuid());
}

// An empty path removes the override, since GetDeviceDirectory treats empty as unset.
void SetDeviceDirectoryOverride(const std::string& path) {
  std::lock_guard lock(g_mutex);
  g_override = path;
}

}  // namespace sti
