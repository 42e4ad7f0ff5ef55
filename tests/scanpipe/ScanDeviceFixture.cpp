/*
 * Plugs in a simulated scanner, gives it the fake page source unless physics is asked for, opens
 * it, then clears the command history.
 */
#include "ScanDeviceFixture.h"

void ScanDeviceFixture::Open(int sensorVersion, bool physics) {
  sim::SimConfig config;
  config.sensorVersion = sensorVersion;
  Plug(std::move(config));
  source_ = std::make_shared<FakeImageSource>();
  if (!physics) device_->SetImageSource(source_);
  OpenScanner();
  ASSERT_TRUE(scanner_->IsNormalMode());
  TakeHistory();
}
