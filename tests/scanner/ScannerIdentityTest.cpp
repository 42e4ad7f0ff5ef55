// Opening and identifying the scanner through the Still Image stand-in: transport choice,
// accepted names, identity in normal and boot mode, geometry and the line width rule, the
// setting record the options give.
#include <gtest/gtest.h>

#include "support/VirtualScannerFixture.h"
#include "app/AppProfile.h"

using testsupport::VirtualScannerFixture;

namespace {

using ScannerIdentity = VirtualScannerFixture;

// Checks, against the fixture's virtual scanner, how opening chooses a transport and device name
// and what identity, mode, geometry and setting record follow. With no device plugged, Open falls
// back to the other transport selector and fails; a presence check that finds no match empties the
// name list, and one that finds a match keeps only that name. After Boot and a restart, the
// revision starts with 'B', boot mode is set and no geometry is read, so the line width is 0. Line
// width follows sensor version, a mode of 0 to 3 only and x resolution: 5104 at 600 and 2552 at
// 300.
TEST_F(ScannerIdentity, OpensTheKxM410ThroughStillImage) {
  Plug();
  OpenScanner();
  EXPECT_EQ(scanner_->GetTransportSelector(), CScanner::kSelectStillImage);
  EXPECT_EQ(scanner_->GetOpenedDeviceName(), kM410Name);
  EXPECT_EQ(scanner_->GetIdentityText().substr(0, 24), "OSTRA   KX-M410         ");
  EXPECT_EQ(scanner_->GetRevision(), State().at("revision").get<std::string>());
  EXPECT_EQ(scanner_->GetIdentityText().substr(24), scanner_->GetRevision());
  EXPECT_EQ(scanner_->GetModelName(), "KX-M410");
  EXPECT_FALSE(scanner_->IsBootMode());
  EXPECT_EQ(scanner_->GetPartNumber("MAIN"), "QR7-3367");
  EXPECT_EQ(scanner_->GetPartNumber("SUB"), "QT2-5045");
  EXPECT_EQ(State().at("device").at("measurementUnit"), 1200);
  ASSERT_NE(scanner_->GetFlashMap(), nullptr);
  EXPECT_EQ(scanner_->GetFlashMap()->FirstEraseAddress(), 0x10060000u);
}

TEST_F(ScannerIdentity, TheKxM400MatchesTheSecondName) {
  sim::SimConfig config;
  config.model = "KX-M400";
  Plug(config);
  OpenScanner();
  EXPECT_EQ(scanner_->GetOpenedDeviceName(), kM400Name);
  EXPECT_EQ(scanner_->GetModelName(), "KX-M400");
  EXPECT_EQ(scanner_->GetPartNumber("MAIN"), "QR7-3367");
}

TEST_F(ScannerIdentity, WithoutADeviceTheFallbackIsTriedAndOpeningFails) {
  scanner_->SetDeviceNames({kM410Name, kM400Name});
  EXPECT_FALSE(scanner_->Open());
  EXPECT_EQ(scanner_->GetTransportSelector(), CScanner::kSelectAspi);
  EXPECT_TRUE(scanner_->GetOpenedDeviceName().empty());
}

TEST_F(ScannerIdentity, OnlyAcceptedNamesAreOpened) {
  Plug();
  scanner_->SetDeviceNames({kM400Name});
  EXPECT_FALSE(scanner_->Open());
  EXPECT_FALSE(scanner_->IsDevicePresent({"STI\\ostra KX-M410 USB"}));
  EXPECT_TRUE(scanner_->GetDeviceNames().empty()) << "a failed presence check empties the list";
  EXPECT_TRUE(scanner_->IsDevicePresent({kM410Name}));
  EXPECT_EQ(scanner_->GetDeviceNames(), std::vector<std::string>{kM410Name});
}

TEST_F(ScannerIdentity, BootLoaderRevisionOpensInBootMode) {
  Plug();
  OpenScanner();
  const int restarts = State().at("timing").at("restarts").get<int>();
  scanner_->Boot();
  scanner_->Close();
  WaitForRestart(restarts);
  ASSERT_TRUE(State().at("bootMode").get<bool>());

  OpenScanner();
  EXPECT_TRUE(scanner_->IsBootMode());
  EXPECT_EQ(scanner_->GetRevision().front(), 'B');
  EXPECT_EQ(scanner_->GetGeometry().maxWidth, 0u) << "no geometry is read in boot mode";
  EXPECT_EQ(scanner_->GetMaxWidth(), 0);
}

TEST_F(ScannerIdentity, SkippingTheIdentitySendsNoCommand) {
  Plug();
  for (const uint32_t flags : {CScanner::kOpenSkipIdentity | CScanner::kOpenBootMode, CScanner::kOpenSkipIdentity}) {
    TakeHistory();
    OpenScanner(flags);
    EXPECT_EQ(scanner_->IsBootMode(), (flags & CScanner::kOpenBootMode) != 0);
    EXPECT_TRUE(TakeHistory().empty()) << "flags " << flags;
    scanner_->Close();
  }
}

TEST_F(ScannerIdentity, GeometryAndLineWidthFollowSensorVersionAndMode) {
  struct Case {
    int sensorVersion;
    int lineWidthMode;
    uint16_t resolution;
    uint32_t deviceWidth;
    int32_t lineWidth;
  };
  const Case cases[] = {
      {0, 0, 600, 11232, 5104}, {0, 2, 600, 11232, 5536}, {0, 0, 300, 11232, 2552},
      {1, 3, 300, 11232, 2768}, {0, 0, 200, 11232, 1872}, {2, 2, 600, 10368, 5104},
      {3, 0, 600, 10368, 4672}, {3, 3, 300, 10368, 2552},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "sensor " << c.sensorVersion << " mode " << c.lineWidthMode << " at "
                                    << c.resolution);
    sim::SimConfig config;
    config.sensorVersion = c.sensorVersion;
    Plug(config);
    OpenScanner();
    EXPECT_EQ(scanner_->GetGeometry().baseResolution, 1200);
    EXPECT_EQ(scanner_->GetGeometry().maxWidth, c.deviceWidth);
    scanner_->SetLineWidthMode(c.lineWidthMode);
    scanner_->Record().xResolution = c.resolution;
    EXPECT_EQ(scanner_->GetMaxWidth(), c.lineWidth);
    Unplug();
  }
}

TEST_F(ScannerIdentity, LineWidthModeIgnoresValuesOutsideZeroToThree) {
  scanner_->SetLineWidthMode(2);
  scanner_->SetLineWidthMode(4);
  scanner_->SetLineWidthMode(-1);
  EXPECT_EQ(scanner_->GetLineWidthMode(), 2);
}

TEST_F(ScannerIdentity, WithoutStoredOptionsTheRecordHasTheDefaults) {
  Plug();
  OpenScanner();
  const tagSETTING& r = scanner_->Record();
  EXPECT_EQ(r.xResolution, 600);
  EXPECT_EQ(r.yResolution, 600);
  EXPECT_EQ(r.width, 5104);
  EXPECT_EQ(r.length, 1000);
  EXPECT_EQ(r.bytesPerLine, 5104);
  EXPECT_EQ(r.duplex, 1);
  EXPECT_EQ(r.bitsPerSample, 12);
  EXPECT_EQ(r.samplesPerPixel, 1);
  EXPECT_EQ(scanner_->Extras().composition, 2);
  EXPECT_EQ(scanner_->Extras().sensorFormat, 16);
  EXPECT_EQ(scanner_->Extras().recordSize, 596u);
  // Analog defaults: gain 15 in the three channels, offset 3 front and back, LEDs 1023.
  EXPECT_EQ(r.gain[0][0], 15);
  EXPECT_EQ(r.gain[0][2], 15);
  EXPECT_EQ(r.offset[0][1], 3);
  EXPECT_EQ(r.offset[0][2], 0);
  EXPECT_EQ(r.frontLed[0], 1023);
  EXPECT_EQ(r.backLed[2], 1023);
  EXPECT_EQ(scanner_->Extras().adjustedBackLed[2], 1023);
}

TEST_F(ScannerIdentity, StoredOptionsShapeTheRecordAndAreStoredBack) {
  CProfileStore& profile = TheProfileStore();
  ASSERT_TRUE(profile.WriteLong("Scanner", "XResolution", 300));
  ASSERT_TRUE(profile.WriteLong("Scanner", "Window Width Default", 2551));
  ASSERT_TRUE(profile.WriteLong("Scanner", "Scanning Side", 0));
  Plug();
  OpenScanner();
  EXPECT_EQ(scanner_->Record().xResolution, 300);
  EXPECT_EQ(scanner_->Record().width, 2551);
  EXPECT_EQ(scanner_->Record().bytesPerLine, 2552) << "rounded up to even";
  EXPECT_EQ(scanner_->Record().duplex, 0);

  scanner_->Record().yResolution = 200;
  scanner_->Record().length = 777;
  scanner_->Extras().sensorFormat = 32;
  scanner_->StoreSettingAsOptions();
  EXPECT_EQ(profile.ReadLong("Scanner", "YResolution"), 200);
  EXPECT_EQ(profile.ReadLong("Scanner", "Window Length Default"), 777);
  EXPECT_EQ(profile.ReadLong("Scanner", "RGB Defalut Value"), 32);
  EXPECT_EQ(profile.ReadLong("Scanner", "XResolution"), 300);
}

TEST_F(ScannerIdentity, ResetIntoADestinationCopiesTheWholeRecord) {
  Plug();
  OpenScanner();
  scanner_->Record().top = 42;
  CSetting copy;
  scanner_->ResetSettingFromOptions(copy);
  EXPECT_EQ(copy.Record(), scanner_->Record());
}

}  // namespace
