/*
 * Owns the single process-wide profile store. It is created on first use for the tool's key and
 * name, and start-up can move it elsewhere.
 */
#include "app/AppProfile.h"

#include <string>

#include "app/AppNames.h"

CProfileStore& TheProfileStore() {
  static CProfileStore store(CProfileStore::FolderForRegistryKey(kRegistryKey),
                             std::string(kApplicationName));
  return store;
}

void SetRegistryKey(std::string_view registryKey, std::string_view applicationName) {
  TheProfileStore().Relocate(CProfileStore::FolderForRegistryKey(registryKey),
                             std::string(applicationName));
}
