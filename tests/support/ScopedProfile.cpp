#include "support/ScopedProfile.h"

#include <string>

#include "app/AppNames.h"
#include "app/AppProfile.h"

namespace testsupport {

ScopedProfile::ScopedProfile() : env_("KESTREL_PROFILE_DIR", folder_.Path().string()) {
  SetRegistryKey(kRegistryKey, kApplicationName);
}

ScopedProfile::~ScopedProfile() {
  // Never let a later test fall through to the user's real profile.
  TheProfileStore().Relocate(folder_.Path() / "gone", std::string(kApplicationName));
}

CProfileStore& ScopedProfile::Store() const { return TheProfileStore(); }

}  // namespace testsupport
