/*
 * Finds and loads the bridge library along a fixed search order, calls its release-or-claim entry
 * once, and unloads it. A missing library or entry counts as agreement.
 */
#include "app/CBridgeLibrary.h"

#include <dlfcn.h>

#include <cstdlib>

#include "platform/PrivateProfile.h"

namespace {

using BridgeEntry = int (*)(const char* modelName, int release);

// A missing settings value becomes an empty string, which SearchOrder treats as not configured.
std::string SettingsValue(const std::filesystem::path& file, const char* key) {
  return ReadPrivateProfileValue(file, "Shared Files", key).value_or(std::string());
}

std::string EnvFolder(const char* name) {
  const char* value = std::getenv(name);
  return value ? std::string(value) : std::string();
}

}  // namespace

std::vector<std::string> CBridgeLibrary::SearchOrder(const std::string& libraryName,
                                                     const std::filesystem::path& settingsFile) {
  // A name with a slash skips every other candidate, so a failed load of it means no bridge and
  // the request counts as agreed.
  if (libraryName.find('/') != std::string::npos) return {libraryName};
  std::vector<std::string> order;
  if (std::string full = SettingsValue(settingsFile, libraryName.c_str()); !full.empty()) {
    order.push_back(full);
  }
  if (std::string folder = SettingsValue(settingsFile, "@"); !folder.empty()) {
    order.push_back(folder + "/" + libraryName);
  }
  order.push_back("/opt/Ostra Electronics/Shared Files/" + libraryName);
  if (std::string folder = EnvFolder("PROGRAMFILES_DIR"); !folder.empty()) {
    order.push_back(folder + "/Ostra Electronics/Shared Files/" + libraryName);
  }
  order.push_back("/usr/lib/Ostra Electronics/" + libraryName);
  if (std::string folder = EnvFolder("COMMONFILES_DIR"); !folder.empty()) {
    order.push_back(folder + "/Ostra Electronics/" + libraryName);
  }
  order.push_back(libraryName);
  return order;
}

bool CBridgeLibrary::Request(const std::string& modelName, bool release,
                             const std::string& libraryName,
                             const std::filesystem::path& settingsFile) {
  void* library = nullptr;
  for (const std::string& candidate : SearchOrder(libraryName, settingsFile)) {
    // RTLD_NOW resolves all symbols at load. A candidate with unresolved dependencies therefore
    // fails here, and the next one is tried.
    library = dlopen(candidate.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (library) break;
  }
  if (!library) return true;  // no bridge: nobody objects
  auto entry = reinterpret_cast<BridgeEntry>(dlsym(library, kEntryNew));
  // The newer entry name is preferred; the older one is the fallback.
  if (!entry) entry = reinterpret_cast<BridgeEntry>(dlsym(library, kEntryOld));
  bool agreed = true;
  // Only a return of 0 counts as agreement. dlclose follows either way, so the library stays
  // loaded only for this call.
  if (entry) agreed = entry(modelName.c_str(), release ? 1 : 0) == 0;
  dlclose(library);
  return agreed;
}
