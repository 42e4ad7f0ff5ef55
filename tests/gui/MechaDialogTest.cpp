/*
 * Drives the motor check dialog through ModalDriver against the virtual device and checks the
 * device state after each click. The main motor runs at the speed the dialog shows, and each
 * button's caption names what the next click will do. The clutch, shutter and flapper switches
 * each toggle their own bit of one shared output value. Speed-bar changes restart the jog only
 * when the bar is let go or a step ends. The callback given to CMotorDlg receives each pause the
 * dialog takes, so a test can skip the wait or record the state during it.
 */
#include <QSlider>
#include <chrono>
#include <gtest/gtest.h>
#include <vector>

#include "AppHarness.h"
#include "ModalDriver.h"
#include "gui/check/CMotorDlg.h"

namespace {

// Reads the device's current state through its JSON control channel and returns the "paper"
// object. at() throws if either key is missing, so a changed state layout fails loudly instead of
// comparing against null.
nlohmann::json Paper(AppHarness& harness) {
  return harness.Device().Control({{"op", "state"}}).at("state").at("paper");
}

TEST(MechaDialogTest, MainMotorRunsAtTheChosenSpeedAndTheCaptionNamesTheNextAction) {
  AppHarness harness(5);
  harness.DecideAndOpen();
  ModalDriver driver;
  driver.OnDialog("Mecha", [&](CDialog& d) {
    EXPECT_EQ(d.GetDlgItemText(CMotorDlg::kIdSpeedValue), "400");
    d.ClickItem(CMotorDlg::kIdMainMotor);
    EXPECT_EQ(d.GetDlgItemText(CMotorDlg::kIdMainMotor), "&Stop");
    EXPECT_EQ(Paper(harness)["mainMotorSpeed"], 400);
    d.ClickItem(CMotorDlg::kIdMainMotor);
    EXPECT_EQ(d.GetDlgItemText(CMotorDlg::kIdMainMotor), "&Start");
    EXPECT_EQ(Paper(harness)["mainMotorSpeed"], 0);
    d.ClickItem(CMotorDlg::kIdClose);
  });
  // The pause callback does nothing, so the dialog's waits cost no time in this test.
  CMotorDlg dialog([](std::chrono::milliseconds) {});
  dialog.DoModal();
  EXPECT_TRUE(driver.Finished());
}

TEST(MechaDialogTest, SwitchesShareTheOutputByte) {
  AppHarness harness(5);
  harness.DecideAndOpen();
  ModalDriver driver;
  driver.OnDialog("Mecha", [&](CDialog& d) {
    struct Step {
      int button;
      const char* caption;
      int outputBits;
    };
    // Each click flips one bit and leaves the others alone: clutch 0x01, shutter 0x02, flapper
    // 0x04. For example, clutch on gives 0x01 and shutter on adds 0x02 for 0x03. Clutch off then
    // clears 0x01, leaving 0x02. The expected caption is the opposite action, which the next click
    // on that button would take.
    const std::vector<Step> steps = {
        {CMotorDlg::kIdClutch, "Cl&utch Off", 0x01},
        {CMotorDlg::kIdShutter, "Shu&tter Off", 0x03},
        {CMotorDlg::kIdClutch, "Cl&utch On", 0x02},
        {CMotorDlg::kIdFlapper, "&Flapper Off", 0x06},
        {CMotorDlg::kIdFlapper, "&Flapper On", 0x02},
        {CMotorDlg::kIdShutter, "Shu&tter On", 0x00},
    };
    for (const Step& step : steps) {
      SCOPED_TRACE(step.caption);
      d.ClickItem(step.button);
      EXPECT_EQ(d.GetDlgItemText(step.button), step.caption);
      EXPECT_EQ(Paper(harness)["outputBits"], step.outputBits);
    }
    d.ClickItem(CMotorDlg::kIdClose);
  });
  CMotorDlg dialog([](std::chrono::milliseconds) {});
  dialog.DoModal();
  EXPECT_TRUE(driver.Finished());
}

TEST(MechaDialogTest, ReleasingTheSpeedBarRestartsTheJogAndStopEndsIt) {
  AppHarness harness(5);
  harness.DecideAndOpen();
  std::vector<int> jogSpeedsDuringPause;
  ModalDriver driver;
  driver.OnDialog("Mecha", [&](CDialog& d) {
    QSlider* slider = d.TrackBar(CMotorDlg::kIdSpeed).Widget();
    ASSERT_NE(slider, nullptr);
    EXPECT_EQ(slider->minimum(), 400);
    EXPECT_EQ(slider->maximum(), 2000);
    EXPECT_EQ(slider->pageStep(), 160);

    // Dragging only shows the position; letting go starts the jog.
    slider->setSliderDown(true);
    slider->setValue(700);
    EXPECT_EQ(d.GetDlgItemText(CMotorDlg::kIdSpeedValue), "700");
    EXPECT_EQ(Paper(harness)["jogSpeed"], 0);
    slider->setSliderDown(false);
    EXPECT_EQ(Paper(harness)["jogSpeed"], 700);

    slider->setSliderDown(true);
    slider->setValue(1000);
    slider->setSliderDown(false);
    EXPECT_EQ(Paper(harness)["jogSpeed"], 1000);

    // A step of the keyboard or a page click ends at once; the range holds.
    slider->triggerAction(QAbstractSlider::SliderToMaximum);
    EXPECT_EQ(d.GetDlgItemText(CMotorDlg::kIdSpeedValue), "2000");
    EXPECT_EQ(Paper(harness)["jogSpeed"], 2000);
    // A value below the 400 minimum is clamped by the slider, so the jog restarts at 400, not 100.
    slider->setValue(100);
    EXPECT_EQ(Paper(harness)["jogSpeed"], 400);

    d.ClickItem(CMotorDlg::kIdJogStop);
    EXPECT_EQ(Paper(harness)["jogSpeed"], 0);
    d.ClickItem(CMotorDlg::kIdClose);
  });
  // Runs once for each jog restart, with the pause the dialog asks for. Recording jogSpeed here
  // shows whether the feed was already stopped while the dialog waited. The four entries expected
  // below come from the releases at 700 and 1000, the jump to the maximum and the clamped set.
  CMotorDlg dialog([&](std::chrono::milliseconds pause) {
    EXPECT_EQ(pause, std::chrono::milliseconds(300));
    jogSpeedsDuringPause.push_back(Paper(harness)["jogSpeed"].get<int>());
  });
  dialog.DoModal();
  EXPECT_TRUE(driver.Finished());
  // Every restart rested with the feed stopped.
  EXPECT_EQ(jogSpeedsDuringPause, (std::vector<int>{0, 0, 0, 0}));
  EXPECT_FALSE(dialog.IsJogging());
}

}  // namespace
