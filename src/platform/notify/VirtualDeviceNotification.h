#pragma once
#include <string>

#include "platform/notify/DeviceNotification.h"

namespace notify {

// The notification for a device of the Still Image registry. A virtual scanner carries the
// USB ids its model has, so waiters match it exactly like the real one.
DeviceNotification VirtualDeviceNotification(bool arrived, DeviceNotification::Source source,
                                             const std::string& internalName, const std::string& friendlyName);

}  // namespace notify
