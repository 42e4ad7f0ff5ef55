#pragma once
#include <nlohmann/json.hpp>

#include "RecordingOperator.h"
#include "app/AppProfile.h"
#include "app/ProfileLayout.h"
#include "platform/CProfileStore.h"
#include "scan/ScanCodes.h"
#include "support/VirtualScannerFixture.h"

namespace shadingtest {

// A virtual scanner with the given physics (a healthy one by default), opened, with the
// record at 300 dpi in the given colour mode.
class ShadingDeviceFixture : public testsupport::VirtualScannerFixture {
protected:
  void PlugDevice(const nlohmann::json& truth = nlohmann::json::object(), bool colour = false) {
    sim::SimConfig config;
    if (!truth.empty()) {
      config.truthPath = folder_.Write("truth.json", truth.dump()).string();
    }
    Plug(config);
    OpenScanner();
    scanner_->CSetting::Apply(kSetXResolution, 300);
    scanner_->CSetting::Apply(kSetYResolution, 300);
    scanner_->CSetting::Apply(kSetSamplesPerPixel, colour ? 3 : 1);
  }

  static void SetScannerValue(const char* name, int32_t value) {
    ASSERT_TRUE(TheProfileStore().WriteLong(kSectionScanner, name, value));
  }

  RecordingOperator operator_;
};

}  // namespace shadingtest
