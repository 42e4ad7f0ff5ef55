#pragma once
// The shared virtual scanner fixture as the firmware tests use it: the commands of the
// opening are not counted, only what the firmware code sends afterwards.
#include <cstdint>

#include "SRecordText.h"
#include "support/VirtualScannerFixture.h"

namespace fwtest {

class ScannerFixture : public testsupport::VirtualScannerFixture {
protected:
  void OpenScanner(uint32_t flags = 0) {
    VirtualScannerFixture::OpenScanner(flags);
    TakeHistory();
  }

  // Restarts the open scanner into its boot firmware and opens it again there.
  void RestartIntoBootFirmware() {
    scanner_->Boot();
    WaitForPresence(false);
    WaitForPresence(true);
    scanner_->Close();
    OpenScanner();
    ASSERT_TRUE(scanner_->IsBootMode());
  }
};

}  // namespace fwtest
