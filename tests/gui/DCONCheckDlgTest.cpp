// The "Dcon Check" panel against the virtual scanner: sensor pictures follow the device,
// motor and lamp controls drive it, and closing drains its events and stops the motors.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QLabel>
#include <string>
#include <vector>

#include "AppHarness.h"
#include "GuiWait.h"
#include "ModalDriver.h"
#include "gui/check/CDCONCheckDlg.h"

namespace {

using Panel = CDCONCheckDlg;

// Sub-command values compared with the byte2 field of the device's command history. The first is
// paired with the main motor fields, the second is the read that the sensor fault targets, and the
// third is paired with the pick (feed) motor fields.
constexpr int kSubDriveMotor = 0x50;
constexpr int kSubSensorWord = 0x52;
constexpr int kSubMotorControl = 0x5E;

class DCONCheckDlgTest : public ::testing::Test {
protected:
  void SetUp() override {
    harness_.DecideAndOpen();
    // Each test starts with no paper on the tray, so the paper sensor reads clear and the first
    // test can expect every picture released.
    harness_.Device().Control({{"op", "paper"}, {"tray", 0}});
  }

  // The device reports its whole state as JSON; Paper narrows it to the object holding the motor,
  // lamp and tray fields the tests check.
  nlohmann::json State() { return harness_.Device().Control({{"op", "state"}}).at("state"); }
  nlohmann::json Paper() { return State().at("paper"); }

  // How many commands with this sub-command the device answered since the last call.
  int TakeCount(int subcode) {
    // State is fetched once, so the running total and the history come from the same snapshot.
    const nlohmann::json state = State();
    const auto answered = state.at("timing").at("commands").get<size_t>();
    const nlohmann::json& history = state.at("history");
    // timing.commands is a running total, but the history may hold fewer entries, so the fresh
    // count is clamped to the history length. For example, seen_ 10, answered 13 and eight history
    // entries scan entries 5 to 7.
    const size_t fresh = std::min(answered - seen_, history.size());
    // Moving seen_ forward before counting means each command is counted by one call only.
    seen_ = answered;
    int count = 0;
    // Only the newest entries are scanned; an entry without byte2 counts as -1, which no
    // sub-command matches.
    for (size_t i = history.size() - fresh; i < history.size(); ++i)
      if (history[i].value("byte2", -1) == subcode) ++count;
    return count;
  }

  AppHarness harness_{1};
  // Running command total already consumed by TakeCount. It starts at zero, so a first call also
  // counts whatever opening the panel sent.
  size_t seen_ = 0;
};

// Whether a sensor's picture shows the bitmap for its bit set (or clear).
bool Shows(Panel& panel, int row, bool set) {
  // Pixmap cache keys are compared rather than images, so the label must hold the very pixmap the
  // panel hands out for that row and state. A control that is not a QLabel gives false.
  auto* label = qobject_cast<QLabel*>(panel.GetDlgItem(Panel::kSensorPictures[static_cast<size_t>(row)].control));
  return label && label->pixmap().cacheKey() == panel.SensorBitmap(row, set).cacheKey();
}

// Maps a sensor-word bit to its picture row by searching the panel's table; gives -1 when no row
// has that bit.
int RowOf(int bit) {
  for (int row = 0; row < Panel::kSensorCount; ++row)
    if (Panel::kSensorPictures[static_cast<size_t>(row)].bit == bit) return row;
  return -1;
}

void Choose(CDialog& d, int listId, int index) {
  QComboBox* combo = d.ComboBox(listId).Widget();
  ASSERT_NE(combo, nullptr);
  combo->setCurrentIndex(index);
  // setCurrentIndex alone does not emit activated, the signal Qt reserves for user choices, so it
  // is emitted by hand to reach the panel's handler.
  emit combo->activated(index);
}

TEST_F(DCONCheckDlgTest, SensorsAndKeysShowOnTheirPicturesAndAFailedReadShowsAllClear) {
  ModalDriver driver;
  driver.OnDialog("Dcon Check", [&](CDialog& d) {
    auto& panel = static_cast<Panel&>(d);
    // On open every picture is visible and shows its clear bitmap.
    for (int row = 0; row < Panel::kSensorCount; ++row) {
      EXPECT_TRUE(Shows(panel, row, false)) << row;
      EXPECT_TRUE(d.IsItemVisible(Panel::kSensorPictures[static_cast<size_t>(row)].control)) << row;
    }

    struct Case {
      const char* what;
      nlohmann::json actuate;
      nlohmann::json release;
      int bit;
    };
    // Each case sets one device input, expects only its own picture to turn set, then releases it.
    // bit is the sensor-word bit that the panel's table maps to a row.
    const std::vector<Case> cases = {
        {"start key", {{"op", "key"}, {"key", "start"}}, {{"op", "key"}, {"key", "start"}, {"pressed", false}}, 31},
        {"cover", {{"op", "cover"}, {"open", true}}, {{"op", "cover"}, {"open", false}}, 26},
        {"paper on the tray", {{"op", "paper"}, {"tray", 2}}, {{"op", "paper"}, {"tray", 0}}, 24},
        {"power key", {{"op", "sensor"}, {"bits", {{"0", true}}}}, {{"op", "sensor"}, {"bits", {{"0", false}}}}, 0},
        {"skew sensor", {{"op", "sensor"}, {"bits", {{"1", true}}}}, {{"op", "sensor"}, {"bits", {{"1", false}}}}, 1},
    };
    for (const Case& c : cases) {
      SCOPED_TRACE(c.what);
      const int row = RowOf(c.bit);
      harness_.Device().Control(c.actuate);
      // The panel reads the device on its own, so the picture is waited for instead of checked
      // once.
      EXPECT_TRUE(WaitFor([&] { return Shows(panel, row, true); }));
      // Only the actuated one changed.
      for (int other = 0; other < Panel::kSensorCount; ++other)
        if (other != row) EXPECT_TRUE(Shows(panel, other, false)) << other;
      harness_.Device().Control(c.release);
      EXPECT_TRUE(WaitFor([&] { return Shows(panel, row, false); }));
    }

    // While the sensor word cannot be read every picture shows released.
    const int start = RowOf(31);
    harness_.Device().Control({{"op", "key"}, {"key", "start"}});
    ASSERT_TRUE(WaitFor([&] { return Shows(panel, start, true); }));
    // A sense error injected on the sensor-word read makes that read fail. The start key is still
    // held, yet its picture must fall back to clear.
    harness_.Device().Control({{"op", "fault"}, {"kind", "sense"}, {"subcode", kSubSensorWord}, {"count", 0},
                               {"key", 2}, {"asc", 4}});
    EXPECT_TRUE(WaitFor([&] { return Shows(panel, start, false); }));
    // Clearing the fault lets the next read succeed, and the still-pressed key shows set again.
    harness_.Device().Control({{"op", "clear-faults"}});
    EXPECT_TRUE(WaitFor([&] { return Shows(panel, start, true); }));
    d.ClickItem(Panel::kIdClose);
  });
  // The panel is created only after the handlers are registered. DoModal blocks while the handler
  // drives it, and Finished confirms every registered handler ran.
  Panel panel;
  panel.DoModal();
  EXPECT_TRUE(driver.Finished());
}

TEST_F(DCONCheckDlgTest, MotorControlsDriveTheDeviceAndRestartARunningMotor) {
  // One control action, what the panel shows and what the device then does.
  struct Step {
    const char* what;
    int control;
    int listIndex;  // -1: a button press
    const char* caption;
    int subcode;
    int commands;  // of that sub-command
    const char* field;
    int value;
  };
  // A toggle's caption names the choice its next press selects. A change while the motor runs
  // costs two drive commands; a change while stopped costs none and shows only at the next start,
  // which runs at 600 from list index 4. Main flags go 0x02 after the direction toggle, 0x03 after
  // the colour toggle and back to 0x02 from colour list index 0. Feed flags go 0x02, then 0x06,
  // then 0x04 as the direction returns to Forward.
  const std::vector<Step> steps = {
      {"main start", Panel::kIdMainStart, -1, "&Stop", kSubDriveMotor, 1, "mainMotorSpeed", 100},
      {"main speed while running", Panel::kIdMainSpeed, 2, nullptr, kSubDriveMotor, 2, "mainMotorSpeed", 300},
      {"main direction toggle", Panel::kIdMainDirectionToggle, -1, "Forward(&Y)", kSubDriveMotor, 2,
       "mainMotorFlags", 0x02},
      {"main colour toggle", Panel::kIdMainColorToggle, -1, "Gray(&Y)", kSubDriveMotor, 2, "mainMotorFlags", 0x03},
      {"main colour list", Panel::kIdMainColor, 0, nullptr, kSubDriveMotor, 2, "mainMotorFlags", 0x02},
      {"main stop", Panel::kIdMainStart, -1, "&Start", kSubDriveMotor, 1, "mainMotorSpeed", 0},
      {"main colour toggle while stopped", Panel::kIdMainColorToggle, -1, "Gray(&Y)", kSubDriveMotor, 0,
       "mainMotorSpeed", 0},
      {"main speed while stopped", Panel::kIdMainSpeed, 4, nullptr, kSubDriveMotor, 0, "mainMotorSpeed", 0},
      {"main start again", Panel::kIdMainStart, -1, "&Stop", kSubDriveMotor, 1, "mainMotorSpeed", 600},
      {"main keeps its flags", Panel::kIdMainStart, -1, "&Start", kSubDriveMotor, 1, "mainMotorFlags", 0},
      {"feed start", Panel::kIdFeedStart, -1, "S&top", kSubMotorControl, 1, "pickMotorOn", 1},
      {"feed direction list", Panel::kIdFeedDirection, 1, nullptr, kSubMotorControl, 2, "pickMotorFlags", 0x02},
      {"feed colour toggle", Panel::kIdFeedColorToggle, -1, "Gray(&Y)", kSubMotorControl, 2, "pickMotorFlags", 0x06},
      {"feed direction toggle", Panel::kIdFeedDirectionToggle, -1, "Reverse(&Y)", kSubMotorControl, 2,
       "pickMotorFlags", 0x04},
      {"feed stop", Panel::kIdFeedStart, -1, "S&tart", kSubMotorControl, 1, "pickMotorOn", 0},
  };
  ModalDriver driver;
  driver.OnDialog("Dcon Check", [&](CDialog& d) {
    EXPECT_EQ(d.ComboBox(Panel::kIdMainSpeed).GetItemText(4), "600");
    EXPECT_EQ(d.ComboBox(Panel::kIdFeedColor).GetItemText(d.ComboBox(Panel::kIdFeedColor).GetCurSel()), "Gray");
    EXPECT_EQ(d.ComboBox(Panel::kIdFeedDirection).GetItemText(d.ComboBox(Panel::kIdFeedDirection).GetCurSel()),
              "Forward");
    // Discards the commands sent while the panel opened, so each step counts only what its own
    // action sent.
    TakeCount(kSubDriveMotor);
    for (const Step& step : steps) {
      SCOPED_TRACE(step.what);
      if (step.listIndex < 0) {
        ASSERT_TRUE(d.ClickItem(step.control));
      } else {
        Choose(d, step.control, step.listIndex);
      }
      // List choices have no caption to check, so only buttons are compared.
      if (step.caption) EXPECT_EQ(d.GetDlgItemText(step.control), step.caption);
      EXPECT_EQ(TakeCount(step.subcode), step.commands);
      EXPECT_EQ(Paper()[step.field].get<int>(), step.value);
    }
    // The lists follow the toggles.
    EXPECT_EQ(d.ComboBox(Panel::kIdFeedColor).GetCurSel(), 1);
    // The feed lists were moved by the toggles, not chosen: colour left Gray for index 1, and
    // direction went back to Forward at index 0.
    EXPECT_EQ(d.ComboBox(Panel::kIdFeedDirection).GetCurSel(), 0);
    d.ClickItem(Panel::kIdClose);
  });
  Panel panel;
  panel.DoModal();
  EXPECT_TRUE(driver.Finished());
}

TEST_F(DCONCheckDlgTest, LampsOpenOffAndCombineEveryColourWithEverySide) {
  // Lamps left on by someone else go off when the panel opens.
  harness_.Scanner().ControlActuators(0x77, false);
  struct Step {
    int button;
    bool checked;
    int lamps;
  };
  // lamps is a bitmask with one bit per colour and side. Red alone lights nothing; front adds 0x04
  // and back 0x40; blue then lights 0x01 and 0x10, and green 0x02 and 0x20, for 0x77. Unticking
  // front leaves 0x70, and unticking red leaves 0x30.
  const std::vector<Step> steps = {
      {Panel::kIdLampRed, true, 0x00},   {Panel::kIdLampFront, true, 0x04}, {Panel::kIdLampBack, true, 0x44},
      {Panel::kIdLampBlue, true, 0x55},  {Panel::kIdLampGreen, true, 0x77}, {Panel::kIdLampFront, false, 0x70},
      {Panel::kIdLampRed, false, 0x30},
  };
  ModalDriver driver;
  driver.OnDialog("Dcon Check", [&](CDialog& d) {
    // Opening leaves every lamp off and neither side ticked.
    EXPECT_EQ(Paper()["lamps"], 0);
    EXPECT_FALSE(d.IsItemChecked(Panel::kIdLampFront));
    EXPECT_FALSE(d.IsItemChecked(Panel::kIdLampBack));
    for (const Step& step : steps) {
      SCOPED_TRACE(step.button);
      d.ClickItem(step.button);
      EXPECT_EQ(d.IsItemChecked(step.button), step.checked);
      EXPECT_EQ(Paper()["lamps"], step.lamps);
    }
    d.ClickItem(Panel::kIdClose);
  });
  Panel panel;
  panel.DoModal();
  EXPECT_TRUE(driver.Finished());
}

TEST_F(DCONCheckDlgTest, ButtonsOpenTheAnalogMonitorAndTheAdjustmentDialogs) {
  ModalDriver driver;
  // Each button opens its child dialog by name. The driver alternates between the panel and that
  // child, which is cancelled to return to the panel.
  const std::vector<std::pair<int, std::string>> opened = {
      {Panel::kIdAnalog, "Analog"},
      {Panel::kIdDfdSetting, "Double Feed Detection"},
      {Panel::kIdFeedSensor, "Feed Sensor Adjustment"},
  };
  for (const auto& [button, name] : opened) {
    // C++17 lambdas cannot capture a structured binding, so button is copied in with an
    // init-capture; the copy also outlives the loop variable.
    driver.OnDialog("Dcon Check", [button = button](CDialog& d) { d.ClickItem(button); })
        .OnDialog(name, [](CDialog& d) { d.EndDialog(kIdCancel); });
  }
  // After the last child the panel is closed, which ends DoModal.
  driver.OnDialog("Dcon Check", [](CDialog& d) { d.ClickItem(Panel::kIdClose); });
  Panel panel;
  panel.DoModal();
  EXPECT_TRUE(driver.Finished());
}

TEST_F(DCONCheckDlgTest, ClosingDrainsTheEventsAndStopsTheRunningMotors) {
  // Three events are queued on the device before the panel opens.
  for (const char* text : {"SCAN", "PAGE", "STOP"}) harness_.Device().Control({{"op", "event"}, {"text", text}});
  ModalDriver driver;
  driver.OnDialog("Dcon Check", [&](CDialog& d) {
    // Both motors are started so that closing has something to stop.
    d.ClickItem(Panel::kIdMainStart);
    d.ClickItem(Panel::kIdFeedStart);
    EXPECT_EQ(Paper()["mainMotorSpeed"], 100);
    EXPECT_EQ(Paper()["pickMotorOn"], true);
    d.ClickItem(Panel::kIdClose);
  });
  {
    // The panel lives in its own block, so the motor fields below are read after it has been
    // destroyed.
    Panel panel;
    EXPECT_EQ(panel.DoModal(), kIdCancel);
    // The events are already drained when DoModal returns, before the panel is destroyed.
    EXPECT_EQ(State()["device"]["pendingEvents"], 0);
    EXPECT_EQ(panel.ChataCount(), 10);
  }
  EXPECT_TRUE(driver.Finished());
  EXPECT_EQ(Paper()["mainMotorSpeed"], 0);
  EXPECT_EQ(Paper()["pickMotorOn"], false);
  EXPECT_EQ(Paper()["flatbedMotorOn"], false);
}

}  // namespace
