#pragma once
#include <string_view>

#include "platform/CProfileStore.h"

// The process-wide profile store. Until SetRegistryKey places it, it is placed for the
// tool's own key and application name.
CProfileStore& TheProfileStore();

// Places the process-wide store for a registry-style key and an application name (the
// start-up step that names the key). Reads KESTREL_PROFILE_DIR again.
void SetRegistryKey(std::string_view registryKey, std::string_view applicationName);
