// The "Sensor Check" dialog against the virtual scanner: pictures follow the sensors, the
// marks follow the check's phases, and the verdict comes at closing.
#include <gtest/gtest.h>

#include <string>

#include "AppHarness.h"
#include "GuiWait.h"
#include "ModalDriver.h"
#include "check/SensorWord.h"
#include "gui/check/CSensorCheck.h"

namespace {

// Index of a bit among the dialog's sensors.
int IndexOf(int bit) {
  const auto bits = CheckedSensorBits();
  for (size_t i = 0; i < bits.size(); ++i)
    if (bits[i].bit == bit) return static_cast<int>(i);
  return -1;
}

bool OnMarkShown(CDialog& d, int bit) { return d.IsItemVisible(CSensorCheck::kIdOnMarkFirst + IndexOf(bit)); }
bool OffMarkShown(CDialog& d, int bit) { return d.IsItemVisible(CSensorCheck::kIdOffMarkFirst + IndexOf(bit)); }

class SensorCheckTest : public ::testing::Test {
protected:
  void SetUp() override {
    harness_.DecideAndOpen();
    harness_.Device().Control({{"op", "paper"}, {"tray", 0}});
  }
  AppHarness harness_{1};
};

TEST_F(SensorCheckTest, KeysCoverAndPaperShowAndEveryOneActuatedPasses) {
  ModalDriver driver;
  driver.OnDialog("Sensor Check", [&](CDialog& d) {
    auto& check = static_cast<CSensorCheck&>(d);
    // Everything released first: every OFF mark, then the request to work each one.
    ASSERT_TRUE(WaitFor([&] { return d.GetDlgItemText(CSensorCheck::kIdStatus).find("Press") == 0; }));
    for (const SensorBitInfo& info : CheckedSensorBits()) EXPECT_FALSE(OnMarkShown(d, info.bit)) << info.name;

    // A key pressed in the simulator: its picture shows it and it gets its ON mark.
    harness_.Device().Control({{"op", "key"}, {"key", "start"}});
    EXPECT_TRUE(WaitFor([&] { return (check.ShownWord() >> 31) & 1u; }));
    EXPECT_TRUE(WaitFor([&] { return OnMarkShown(d, 31); }));
    harness_.Device().Control({{"op", "key"}, {"key", "start"}, {"pressed", false}});
    EXPECT_TRUE(WaitFor([&] { return !((check.ShownWord() >> 31) & 1u); }));
    EXPECT_TRUE(OnMarkShown(d, 31)) << "the mark stays once earned";

    // The cover opened and a sheet loaded.
    harness_.Device().Control({{"op", "cover"}, {"open", true}});
    harness_.Device().Control({{"op", "paper"}, {"tray", 2}});
    EXPECT_TRUE(WaitFor([&] { return OnMarkShown(d, 26) && OnMarkShown(d, 24); }));
    EXPECT_FALSE(OnMarkShown(d, 0));

    // The rest, all at once.
    nlohmann::json bits = nlohmann::json::object();
    for (const SensorBitInfo& info : CheckedSensorBits()) bits[std::to_string(info.bit)] = true;
    harness_.Device().Control({{"op", "sensor"}, {"bits", bits}});
    EXPECT_TRUE(WaitFor([&] {
      for (const SensorBitInfo& info : CheckedSensorBits())
        if (!OnMarkShown(d, info.bit)) return false;
      return true;
    }));
    d.ClickItem(CSensorCheck::kIdClose);
  });
  CSensorCheck dialog;
  dialog.DoModal();
  EXPECT_TRUE(driver.Finished());
  EXPECT_TRUE(dialog.Passed());
}

TEST_F(SensorCheckTest, AnOpenCoverHoldsTheReleasedPhaseAndClosingThenFails) {
  harness_.Device().Control({{"op", "cover"}, {"open", true}});
  ModalDriver driver;
  driver.OnDialog("Sensor Check", [&](CDialog& d) {
    auto& check = static_cast<CSensorCheck&>(d);
    EXPECT_TRUE(WaitFor([&] { return OffMarkShown(d, 31) && OffMarkShown(d, 0); }));
    EXPECT_TRUE((check.ShownWord() >> 26) & 1u) << "the cover's picture shows it open";
    EXPECT_FALSE(OffMarkShown(d, 26));
    EXPECT_EQ(d.GetDlgItemText(CSensorCheck::kIdStatus).find("Release"), 0u);
    d.ClickItem(CSensorCheck::kIdClose);
  });
  EXPECT_FALSE(RunSensorCheck());
  EXPECT_TRUE(driver.Finished());
}

}  // namespace
