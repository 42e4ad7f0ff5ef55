#pragma once
#include <stdlib.h>

#include <filesystem>
#include <string>
#include <vector>

#include "device/CCommandObject.h"
#include "platform/sti/StiDeviceDirectory.h"
#include "platform/sti/StiPassThroughLayout.h"

namespace transport_test {

// A fresh, empty device directory for the test's duration, so daemons a developer has
// running never show up in a test's device list.
class ScopedDeviceDirectory {
public:
  ScopedDeviceDirectory() {
    std::string pattern = (std::filesystem::temp_directory_path() / "transport-test-XXXXXX").string();
    if (!mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed");
    path_ = pattern;
    sti::SetDeviceDirectoryOverride(path_);
  }
  ~ScopedDeviceDirectory() {
    sti::SetDeviceDirectoryOverride("");
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
  }
  const std::string& Path() const { return path_; }

private:
  std::string path_;
};

class ScopedLayout {
public:
  explicit ScopedLayout(sti::PassThroughLayout layout) { sti::SetPassThroughLayout(layout); }
  ~ScopedLayout() { sti::SetPassThroughLayout(sti::PassThroughLayout::ByValue); }
};

inline void AcceptNames(CCommandObject& transport, std::vector<std::string> names) {
  transport.SetDeviceNameSource([names](size_t index) { return index < names.size() ? names[index] : std::string(); });
}

}  // namespace transport_test
