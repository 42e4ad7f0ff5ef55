#pragma once
#include "platform/CProfileStore.h"
#include "support/ScopedEnv.h"
#include "support/TestFolder.h"

namespace testsupport {

// Points the process-wide profile store at an empty folder of its own for one test.
class ScopedProfile {
public:
  ScopedProfile();
  ~ScopedProfile();
  ScopedProfile(const ScopedProfile&) = delete;
  ScopedProfile& operator=(const ScopedProfile&) = delete;

  const TestFolder& Folder() const { return folder_; }
  CProfileStore& Store() const;

private:
  TestFolder folder_;
  ScopedEnv env_;
};

}  // namespace testsupport
