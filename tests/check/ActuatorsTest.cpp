// The actuators against the virtual scanner: what each switch does to the device, the
// shared output byte, dropped command errors and the jog restart.
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "check/CClutch.h"
#include "check/CFan.h"
#include "check/CFeedJog.h"
#include "check/CFlapper.h"
#include "check/CFlatBetMotor.h"
#include "check/CLED.h"
#include "check/CMainMotor.h"
#include "check/CPickMotor.h"
#include "check/CShutter.h"
#include "support/VirtualScannerFixture.h"

using testsupport::VirtualScannerFixture;

namespace {

// Opcode that FailNext aims its faults at and that jog history entries carry; a fault fires only
// on a command with this opcode and the given subcode.
constexpr int kVendor = 0xFF;

class Actuators : public VirtualScannerFixture {
protected:
  // Plug, then open, then drain the history, so each test's history begins after the scanner is
  // open and an empty TakeHistory means the test itself sent nothing.
  void SetUp() override {
    VirtualScannerFixture::SetUp();
    Plug();
    OpenScanner();
    TakeHistory();
  }

  // Reads the device state afresh on every call, so each check sees the effect of the last command
  // and never a cached copy.
  nlohmann::json Paper() { return State().at("paper"); }

  // Queues a sense error for the next count commands with the vendor opcode and this subcode; the
  // key and asc values are the same for every fault here.
  void FailNext(int subcode, int count = 1) {
    Control({{"op", "fault"}, {"kind", "sense"}, {"opcode", kVendor}, {"subcode", subcode}, {"key", 5},
             {"asc", 0x26}, {"count", count}});
  }
};

// One table drives every motor-like actuator through the same CMotor calls and checks both the
// object's running flag and what the device reports.
TEST_F(Actuators, MotorsCarryTheirFlagsToTheDevice) {
  struct Case {
    const char* name;
    // Built through the base type, so the loop uses only the CMotor interface whatever the
    // actuator is.
    std::function<std::unique_ptr<CMotor>(CScanner&)> make;
    uint16_t speed;
    bool direction;
    bool mode;
    std::function<void(const nlohmann::json&)> expectOn;
    std::function<void(const nlohmann::json&)> expectOff;
  };
  // Flag values as the cases expect them: main motor direction with mode gives 3; pick motor
  // direction with mode gives 6 and mode alone 4, so for the pick motor direction adds 2.
  const std::vector<Case> cases = {
      {"main motor forwards", [](CScanner& s) { return std::make_unique<CMainMotor>(s); }, 1200, false, false,
       [](const nlohmann::json& p) {
         EXPECT_EQ(p["mainMotorSpeed"], 1200);
         EXPECT_EQ(p["mainMotorFlags"], 0);
       },
       [](const nlohmann::json& p) {
         EXPECT_EQ(p["mainMotorSpeed"], 0);
         EXPECT_EQ(p["mainMotorFlags"], 0);
       }},
      {"main motor backwards in mode", [](CScanner& s) { return std::make_unique<CMainMotor>(s); }, 400, true, true,
       [](const nlohmann::json& p) {
         EXPECT_EQ(p["mainMotorSpeed"], 400);
         EXPECT_EQ(p["mainMotorFlags"], 3);
       },
       [](const nlohmann::json& p) { EXPECT_EQ(p["mainMotorFlags"], 0); }},
      {"pick motor", [](CScanner& s) { return std::make_unique<CPickMotor>(s); }, 777, true, true,
       [](const nlohmann::json& p) {
         EXPECT_EQ(p["pickMotorOn"], true);
         EXPECT_EQ(p["pickMotorFlags"], 6);
       },
       [](const nlohmann::json& p) {
         EXPECT_EQ(p["pickMotorOn"], false);
         EXPECT_EQ(p["pickMotorFlags"], 0);
       }},
      {"pick motor without speed", [](CScanner& s) { return std::make_unique<CPickMotor>(s); }, 0, false, true,
       [](const nlohmann::json& p) {
         // With speed 0 the object still reports running after TurnOn, yet the device shows the
         // pick motor off while keeping its mode flag 4.
         EXPECT_EQ(p["pickMotorOn"], false);
         EXPECT_EQ(p["pickMotorFlags"], 4);
       },
       [](const nlohmann::json& p) { EXPECT_EQ(p["pickMotorOn"], false); }},
      {"flatbed motor", [](CScanner& s) { return std::make_unique<CFlatBetMotor>(s); }, 0, true, false,
       [](const nlohmann::json& p) { EXPECT_EQ(p["flatbedMotorOn"], true); },
       [](const nlohmann::json& p) { EXPECT_EQ(p["flatbedMotorOn"], false); }},
      {"fan", [](CScanner& s) { return std::make_unique<CFan>(s); }, 0, false, false,
       [](const nlohmann::json& p) { EXPECT_EQ(p["fanOn"], true); },
       [](const nlohmann::json& p) { EXPECT_EQ(p["fanOn"], false); }},
  };
  // Each case gets a fresh actuator; speed and flags are set before TurnOn so they travel with the
  // switch-on command.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::unique_ptr<CMotor> motor = c.make(*scanner_);
    motor->SetSpeed(c.speed);
    if (c.direction) motor->SetDirection();
    if (c.mode) motor->SetMode();
    motor->TurnOn();
    EXPECT_TRUE(motor->IsRunning());
    c.expectOn(Paper());
    motor->TurnOff();
    EXPECT_FALSE(motor->IsRunning());
    c.expectOff(Paper());
  }
}

TEST_F(Actuators, SwitchesShareTheOutputByte) {
  CClutch clutch(*scanner_);
  CShutter shutter(*scanner_);
  CFlapper flapper(*scanner_);
  // The tool's copy of the byte lives as long as the process; start from all off.
  flapper.TurnOff();
  shutter.TurnOff();
  clutch.TurnOff();
  // An ASSERT, because every later expected byte assumes the three bits start at zero.
  ASSERT_EQ(Paper()["outputBits"], 0);

  // From these expectations the clutch owns 0x01, the shutter 0x02 and the flapper 0x04; each
  // switch changes only its own bit, so 0x03 minus the clutch leaves 0x02.
  clutch.TurnOn();
  EXPECT_EQ(Paper()["outputBits"], 0x01);
  shutter.TurnOn();
  EXPECT_EQ(Paper()["outputBits"], 0x03);
  clutch.TurnOff();
  EXPECT_EQ(Paper()["outputBits"], 0x02);
  flapper.TurnOn();
  EXPECT_EQ(Paper()["outputBits"], 0x06);
  shutter.TurnOff();
  flapper.TurnOff();
  EXPECT_EQ(Paper()["outputBits"], 0);
}

// The command error is swallowed: TurnOn neither throws nor reports failure, the object's flag
// flips to running while the device speed stays 0.
TEST_F(Actuators, AFailingActuatorDoesNotMoveButItsFlagFollows) {
  CMainMotor motor(*scanner_);
  motor.SetSpeed(900);
  FailNext(0x50);
  EXPECT_NO_THROW(motor.TurnOn());
  EXPECT_TRUE(motor.IsRunning());
  EXPECT_EQ(Paper()["mainMotorSpeed"], 0);
  // The next press turns it off, as the button's caption promises.
  motor.TurnOff();
  EXPECT_FALSE(motor.IsRunning());

  // Same for the fan under another subcode: no exception, and the device's fan stays off.
  CFan fan(*scanner_);
  FailNext(0xCE);
  EXPECT_NO_THROW(fan.TurnOn());
  EXPECT_FALSE(Paper()["fanOn"].get<bool>());

  // SetFront runs before the fault is queued, so only SetColour's command fails and no lamp
  // lights.
  CLED lamps(*scanner_);
  lamps.SetFront(true);
  FailNext(0x53);
  EXPECT_NO_THROW(lamps.SetColour(0, true));
  EXPECT_EQ(Paper()["lamps"], 0);
}

TEST_F(Actuators, DestroyingARunningMotorSendsNothing) {
  {
    CMainMotor motor(*scanner_);
    motor.SetSpeed(1000);
    motor.TurnOn();
    // Drained inside the scope, so whatever the destructor sends is all that the check after the
    // scope can see.
    TakeHistory();
  }
  EXPECT_TRUE(TakeHistory().empty());
  // The device still has the motor at 1000 because nothing stopped it.
  EXPECT_EQ(Paper()["mainMotorSpeed"], 1000);
}

TEST_F(Actuators, LampsLightTheFirstThreeColoursOnTheChosenSides) {
  struct Case {
    const char* name;
    std::vector<int> colours;
    bool front;
    bool back;
    int lamps;
  };
  // The expected bytes give the layout: front uses the low nibble with colour 0 at 0x04, 1 at 0x02
  // and 2 at 0x01, back the same bits in the high nibble; both sides with colours 0 to 2 is 0x77.
  const std::vector<Case> cases = {
      {"nothing without a side", {0, 1, 2}, false, false, 0x00},
      {"front first colour", {0}, true, false, 0x04},
      {"back second colour", {1}, false, true, 0x20},
      {"both sides third colour", {2}, true, true, 0x11},
      {"all on both sides", {0, 1, 2}, true, true, 0x77},
      {"further colours switch nothing", {3, 4, 5}, true, true, 0x00},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CLED lamps(*scanner_);
    lamps.SetFront(c.front);
    lamps.SetBack(c.back);
    for (int colour : c.colours) lamps.SetColour(colour, true);
    EXPECT_EQ(Paper()["lamps"], c.lamps);
    // The object's own bits match what the device received.
    EXPECT_EQ(lamps.LampBits(), c.lamps);
  }
}

TEST_F(Actuators, LampModeAndAllOff) {
  CLED lamps(*scanner_);
  lamps.SetFront(true);
  lamps.SetColour(1, true);
  lamps.SetMode(3);
  EXPECT_EQ(Paper()["lampMode"], 1);
  EXPECT_EQ(Paper()["lamps"], 0x02);
  lamps.AllOff();
  EXPECT_EQ(Paper()["lamps"], 0);
  EXPECT_EQ(Paper()["lampMode"], 0);
  // The flags stay: the next change lights the lamps again.
  lamps.SetBack(true);
  // Front and back for colour 1: 0x02 plus 0x20.
  EXPECT_EQ(Paper()["lamps"], 0x22);
}

TEST_F(Actuators, JogRestartStopsRestsAndStartsAtTheNewSpeed) {
  std::vector<std::chrono::milliseconds> pauses;
  int jogSpeedDuringPause = -1;
  // The pause callback stands in for the wait; recording the jog speed here proves the stop
  // reaches the device before the rest.
  CFeedJog jog(*scanner_, [&](std::chrono::milliseconds pause) {
    pauses.push_back(pause);
    jogSpeedDuringPause = Paper()["jogSpeed"].get<int>();
  });
  jog.Start(600);
  EXPECT_EQ(Paper()["jogSpeed"], 600);
  EXPECT_TRUE(jog.IsJogging());

  jog.Restart(1000);
  ASSERT_EQ(pauses.size(), 1u);
  EXPECT_EQ(pauses[0], std::chrono::milliseconds(300));
  // Speed 0 during the pause: the stop was sent first, the new speed only afterwards.
  EXPECT_EQ(jogSpeedDuringPause, 0);
  EXPECT_EQ(Paper()["jogSpeed"], 1000);
  EXPECT_TRUE(jog.IsJogging());

  jog.Stop();
  EXPECT_FALSE(jog.IsJogging());
  EXPECT_EQ(Paper()["jogSpeed"], 0);
  // A stop while not jogging sends nothing.
  TakeHistory();
  jog.Stop();
  EXPECT_TRUE(TakeHistory().empty());
}

// Restart while idle skips the stop and the pause: exactly one vendor command goes out.
TEST_F(Actuators, JogRestartWhileIdleOnlyStarts) {
  CFeedJog jog(*scanner_, [](std::chrono::milliseconds) {});
  TakeHistory();
  jog.Restart(450);
  const auto history = TakeHistory();
  ASSERT_EQ(history.size(), 1u);
  EXPECT_EQ(history[0], std::make_pair(kVendor, 0x5E));
  EXPECT_EQ(Paper()["jogSpeed"], 450);
}

}  // namespace
