/*
 * These tests cover the AD converter monitor dialog against the virtual device. Each test opens
 * the app at level 5 and sets sensor values or faults through the device's control channel. It
 * then drives the modal dialog from a ModalDriver callback that reads items and clicks buttons.
 * Channel displays are compared with the device's own reported state rather than with fixed
 * strings, and the averaging count is checked through the stored profile archive.
 */
#include <QLineEdit>
#include <gtest/gtest.h>
#include <string>

#include "AppHarness.h"
#include "GuiWait.h"
#include "KeyInput.h"
#include "ModalDriver.h"
#include "app/KdvArchiveStore.h"
#include "app/ProfileLayout.h"
#include "gui/check/CADConDlg.h"

namespace {

// Sets channels 0 to 15 to base through base+15. With base 0x30 the last channel is 0x3F, which is
// why channel 15 shows "3Fh".
void FixChannels(AppHarness& harness, int base) {
  nlohmann::json adc = nlohmann::json::object();
  for (int n = 0; n < 16; ++n) adc[std::to_string(n)] = base + n;
  harness.Device().Control({{"op", "sensor"}, {"adc", adc}});
}

// The device reports all channels as one string, and the tests expect ShownChannels to equal it.
std::string DeviceChannels(AppHarness& harness) {
  return harness.Device().Control({{"op", "state"}}).at("state").at("paper").at("adc");
}

// Joins the two characters before the 'h' of each of the 16 fields. If any field is not exactly
// two characters plus 'h', the result is empty, so a partly filled dialog never matches.
std::string ShownChannels(CDialog& d) {
  std::string shown;
  for (int n = 0; n < 16; ++n) {
    const std::string text = d.GetDlgItemText(CADConDlg::kIdFirstChannel + n);
    if (text.size() != 3 || text[2] != 'h') return {};
    shown += text.substr(0, 2);
  }
  return shown;
}

bool DfdAdjustMode(AppHarness& harness) {
  return harness.Device().Control({{"op", "state"}}).at("state").at("device").at("dfdAdjustMode").get<bool>();
}

// The dialog reads this stored count when it opens; the first test sees "1" in the average field
// after storing 1.
void SetStoredCount(int32_t count) {
  CKdvArchiveLong archive;
  LoadArchiveLong(archive, profile::kAdConverterChataCount);
  archive = count;
  StoreArchiveLong(archive);
}

// Reads back the count the dialog stored, which the second test checks after Close.
int32_t StoredCount() {
  CKdvArchiveLong archive;
  return LoadArchiveLong(archive, profile::kAdConverterChataCount);
}

TEST(ADConDialogTest, ShowsTheDevicesChannelsAndFollowsThem) {
  AppHarness harness(5);
  harness.DecideAndOpen();
  SetStoredCount(1);
  FixChannels(harness, 0x30);
  ModalDriver driver;
  driver.OnDialog("AD Converter Monitor", [&](CDialog& d) {
    EXPECT_EQ(d.GetDlgItemText(CADConDlg::kIdAverage), "1");
    const std::string device = DeviceChannels(harness);
    // WaitFor retries because the readings reach the dialog some time after the device changes.
    ASSERT_TRUE(WaitFor([&] { return ShownChannels(d) == device; })) << ShownChannels(d);
    EXPECT_EQ(d.GetDlgItemText(CADConDlg::kIdFirstChannel + 15), "3Fh");
    // With the count 1 each channel shows the last reading.
    FixChannels(harness, 0xA0);
    const std::string changed = DeviceChannels(harness);
    EXPECT_TRUE(WaitFor([&] { return ShownChannels(d) == changed; })) << ShownChannels(d);
    d.ClickItem(CADConDlg::kIdClose);
  });
  CADConDlg dialog;
  dialog.DoModal();
  EXPECT_TRUE(driver.Finished());
}

TEST(ADConDialogTest, CountOutsideTheLimitsGivesWayAndTheCountIsKept) {
  AppHarness harness(5);
  harness.DecideAndOpen();
  SetStoredCount(7);
  ModalDriver driver;
  driver.OnDialog("AD Converter Monitor", [&](CDialog& d) {
    auto* edit = qobject_cast<QLineEdit*>(d.GetDlgItem(CADConDlg::kIdAverage));
    ASSERT_NE(edit, nullptr);
    EXPECT_EQ(edit->text().toStdString(), "7");
    // selectAll makes each typed string replace the whole field instead of appending to it.
    for (const char* typed : {"0", "31"}) {
      SCOPED_TRACE(typed);
      edit->selectAll();
      TypeText(edit, QString::fromLatin1(typed));
      EXPECT_EQ(edit->text().toStdString(), typed == std::string("31") ? "3" : "7");
    }
    // "31": the "3" counted, then the "1" was refused; the count in force came back.
    edit->selectAll();
    TypeText(edit, QStringLiteral("12"));
    EXPECT_EQ(edit->text().toStdString(), "12");
    d.ClickItem(CADConDlg::kIdClose);
  });
  CADConDlg dialog;
  dialog.DoModal();
  EXPECT_TRUE(driver.Finished());
  // The value in the field at Close, 12 here, is what ends up in the profile.
  EXPECT_EQ(StoredCount(), 12);
}

TEST(ADConDialogTest, DfdAdjustSwitchesTheModeAndClosingSwitchesItOff) {
  AppHarness harness(5);
  harness.DecideAndOpen();
  ModalDriver driver;
  driver.OnDialog("AD Converter Monitor", [&](CDialog& d) {
    d.ClickItem(CADConDlg::kIdDfdAdjust);
    EXPECT_TRUE(d.IsItemChecked(CADConDlg::kIdDfdAdjust));
    EXPECT_TRUE(DfdAdjustMode(harness));
    d.ClickItem(CADConDlg::kIdDfdAdjust);
    EXPECT_FALSE(d.IsItemChecked(CADConDlg::kIdDfdAdjust));
    EXPECT_FALSE(DfdAdjustMode(harness));

    // A refused switch leaves the box as it was.
    harness.Device().Control(
        {{"op", "fault"}, {"kind", "sense"}, {"opcode", 0xFF}, {"subcode", 0xC9}, {"key", 5}, {"asc", 0x26}});
    d.ClickItem(CADConDlg::kIdDfdAdjust);
    EXPECT_FALSE(d.IsItemChecked(CADConDlg::kIdDfdAdjust));
    EXPECT_FALSE(DfdAdjustMode(harness));

    // The fault does not last, so the following click switches the mode on again.
    d.ClickItem(CADConDlg::kIdDfdAdjust);
    EXPECT_TRUE(DfdAdjustMode(harness));
    d.ClickItem(CADConDlg::kIdClose);
  });
  CADConDlg dialog;
  dialog.DoModal();
  EXPECT_TRUE(driver.Finished());
  // Closing the dialog must leave the device's mode switched off even though it was on.
  EXPECT_FALSE(DfdAdjustMode(harness));
}

}  // namespace
