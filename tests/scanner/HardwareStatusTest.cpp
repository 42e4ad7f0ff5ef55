// The diagnostic code behind a "hardware problem" sense: as the detail of the failing
// command's error, and as the explicit status check.
#include <gtest/gtest.h>

#include <algorithm>

#include "support/VirtualScannerFixture.h"
#include "platform/Translate.h"

using testsupport::VirtualScannerFixture;

namespace {

// The SCSI RECEIVE DIAGNOSTIC RESULTS opcode, looked for in the device's command history.
constexpr int kReceiveDiagnostic = 0x1C;

class HardwareStatus : public VirtualScannerFixture {
protected:
  void SetUp() override {
    VirtualScannerFixture::SetUp();
    Plug();
    OpenScanner();
  }
  // The translator is cleared so that a localised translator from one test does not change the
  // texts of the next.
  void TearDown() override {
    SetTranslator(nullptr);
    VirtualScannerFixture::TearDown();
  }

  // The error of one TEST UNIT READY that the device is told to fail.
  CCmdError FailedCommand(const nlohmann::json& fault) {
    nlohmann::json request = fault;
    // Opcode 0 is TEST UNIT READY, so the fault hits exactly the command sent below. The history
    // is cleared first so that DiagnosticWasRead sees only this command's traffic.
    request["op"] = "fault";
    request["opcode"] = 0;
    Control(request);
    TakeHistory();
    try {
      scanner_->TestUnitReady();
    } catch (const CCmdError& error) {
      return error;
    }
    ADD_FAILURE() << "the command did not fail";
    // A default error lets the calling loop carry on after the failure has been recorded.
    return CCmdError();
  }

  bool DiagnosticWasRead() {
    const std::vector<int> opcodes = TakeOpcodes();
    return std::find(opcodes.begin(), opcodes.end(), kReceiveDiagnostic) != opcodes.end();
  }
};

TEST_F(HardwareStatus, HardwareFaultGetsTheDiagnosticText) {
  struct Case {
    uint32_t code;
    const char* text;
  };
  // Known codes get their name. An unknown code shows as uppercase hex without leading zeros
  // (0x0E34 gives "E34"), and code 0 adds no detail.
  const Case cases[] = {
      {0x0E20, "Scanner hardware problem. - Main Motor Error"},
      {0x0E30, "Scanner hardware problem. - Pickup Motor Error"},
      {0x0E33, "Scanner hardware problem. - Shading Error"},
      {0x0E35, "Scanner hardware problem. - FlatBet Motor Error"},
      {0x0E44, "Scanner hardware problem. - USS Non Response Error"},
      {0x0E86, "Scanner hardware problem. - EEPROM Error"},
      {0x0E34, "Scanner hardware problem. - E34"},
      {0xABCDEF12, "Scanner hardware problem. - ABCDEF12"},
      {0, "Scanner hardware problem."},
  };
  for (const Case& c : cases) {
    const CCmdError error = FailedCommand({{"kind", "hardware"}, {"code", c.code}});
    EXPECT_EQ(error.GetErrorText(), c.text);
    EXPECT_TRUE(DiagnosticWasRead());
  }
}

TEST_F(HardwareStatus, OtherSenseGetsNoDetailAndNoDiagnosticRead) {
  // None of these key/ASC/ASCQ triples is the hardware-problem sense, even the two with sense key
  // 4, so no detail is added and no diagnostic read is sent.
  for (const auto& [key, asc, ascq] : {std::tuple{4, 0x44, 0}, std::tuple{4, 0x80, 0x05}, std::tuple{3, 0x80, 0x04}}) {
    const CCmdError error = FailedCommand({{"kind", "sense"}, {"key", key}, {"asc", asc}, {"ascq", ascq}});
    EXPECT_TRUE(error.GetDetailText().empty()) << key << "/" << asc << "/" << ascq;
    EXPECT_FALSE(DiagnosticWasRead()) << key << "/" << asc << "/" << ascq;
  }
}

TEST_F(HardwareStatus, DetailTextIsLocalised) {
  // Only "Main Motor Error" is translated; every other key passes through unchanged.
  SetTranslator([](std::string_view key) {
    return key == "Main Motor Error" ? std::string("Hauptmotorfehler") : std::string(key);
  });
  const CCmdError error = FailedCommand({{"kind", "hardware"}, {"code", 0x0E20}});
  EXPECT_EQ(error.GetDetailText(), "Hauptmotorfehler");
}

TEST_F(HardwareStatus, FailingDiagnosticReadTravelsOutInstead) {
  // The diagnostic read itself is made to fail, so its sense error, not the hardware error, comes
  // out of the failed command.
  Control({{"op", "fault"}, {"kind", "sense"}, {"opcode", kReceiveDiagnostic}, {"key", 5}, {"asc", 0x2C}});
  const CCmdError error = FailedCommand({{"kind", "hardware"}, {"code", 0x0E20}});
  EXPECT_EQ(error.GetErrorText(), "Command sequence error.");
  // The flag is released: the next hardware fault is decoded again.
  const CCmdError next = FailedCommand({{"kind", "hardware"}, {"code", 0x0E30}});
  EXPECT_EQ(next.GetErrorText(), "Scanner hardware problem. - Pickup Motor Error");
}

TEST_F(HardwareStatus, DiagnosticReadThatItselfReportsHardwareIsNotDecodedAgain) {
  // The diagnostic read reports a hardware fault of its own. That error is returned plain rather
  // than decoded again, so the decoding does not recurse.
  Control({{"op", "fault"}, {"kind", "hardware"}, {"opcode", kReceiveDiagnostic}, {"code", 0x0E86}});
  const CCmdError error = FailedCommand({{"kind", "hardware"}, {"code", 0x0E20}});
  EXPECT_EQ(error.GetErrorText(), "Scanner hardware problem.") << "the diagnostic read's own error, no detail";
}

TEST_F(HardwareStatus, StatusCheckThrowsOnlyForKnownCodes) {
  struct Case {
    uint32_t code;
    const char* thrown;  // nullptr: returns normally
  };
  const Case cases[] = {
      {0x0E86, "EEPROM Error"}, {0x0E20, "Main Motor Error"}, {0x0E34, nullptr}, {0, nullptr}};
  for (const Case& c : cases) {
    // A failed command leaves its code in the device's diagnostic result.
    FailedCommand({{"kind", "hardware"}, {"code", c.code}});
    try {
      scanner_->CheckHardwareStatus();
      EXPECT_EQ(c.thrown, nullptr) << std::hex << c.code;
    } catch (const CCmdError& error) {
      ASSERT_NE(c.thrown, nullptr) << std::hex << c.code;
      EXPECT_EQ(error.GetErrorText(), c.thrown);
      EXPECT_FALSE(error.HasSense());
    }
  }
}

}  // namespace
