#pragma once
#include <string>

namespace sti {

// Where virtual scanner daemons put their sockets. Order: the process-wide override (the front
// ends' --device-dir), then $KESTREL_DEVICE_DIR, then $XDG_RUNTIME_DIR/kestrel-devices, then
// /tmp/kestrel-devices-<uid>.
std::string GetDeviceDirectory();
// An empty path removes the override.
void SetDeviceDirectoryOverride(const std::string& path);

}  // namespace sti
