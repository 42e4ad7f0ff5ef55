#pragma once
// The shared virtual scanner fixture with a fake image source that serves pages made by the
// raw encoder.
#include <memory>

#include "FakeImageSource.h"
#include "support/VirtualScannerFixture.h"

class ScanDeviceFixture : public testsupport::VirtualScannerFixture {
protected:
  // Plugs in a virtual scanner with that image sensor version and opens the scanner in its
  // normal mode; the commands of the opening are not counted. With physics the device's own
  // sensor model serves the pages instead of the fake source.
  void Open(int sensorVersion = 0, bool physics = false);
  void LoadPaper(int sheets = 5) { Control({{"op", "paper"}, {"load", sheets}}); }

  std::shared_ptr<FakeImageSource> source_;
};
