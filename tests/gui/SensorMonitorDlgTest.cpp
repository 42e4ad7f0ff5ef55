// The image sensor monitor against the virtual scanner: the line it shows is the one the
// simulated sensor gives, its figures describe that line, and a saved file holds it.
#include <gtest/gtest.h>

#include <QDialog>
#include <QFileDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QSlider>
#include <QTemporaryDir>
#include <fstream>
#include <regex>
#include <string>
#include <vector>

#include "AppHarness.h"
#include "GuiWait.h"
#include "ModalDriver.h"
#include "support/ScopedEnv.h"
#include "device/CCDB_AdjustData.h"
#include "device/CCDB_LightAdjMode.h"
#include "adjust/AnalogChannels.h"
#include "check/LedAdjustmentFile.h"
#include "gui/check/CSensorMonitorDlg.h"
#include "scanner/CScannerKestrel.h"

namespace {

using D = CSensorMonitorDlg;

// An empty truth leaves the default configuration unchanged. Otherwise the JSON is written into
// the folder and its path is handed to the simulator. The folder must outlive the harness, which
// is why tests declare it first.
sim::SimConfig ConfigWithTruth(const QTemporaryDir& folder, const nlohmann::json& truth) {
  sim::SimConfig config = VirtualDevice::DefaultConfig();
  if (!truth.empty()) {
    const std::string path = folder.filePath("truth.json").toStdString();
    std::ofstream(path) << truth.dump();
    config.truthPath = path;
  }
  return config;
}

// Relies on the Qt-drawn file dialog, whose name field has the object name "fileNameEdit". Calling
// accept through QDialog still reaches QFileDialog's override, which takes the typed path.
void ChoosePath(QFileDialog& dialog, const std::string& path) {
  auto* name = dialog.findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
  ASSERT_NE(name, nullptr);
  name->setText(QString::fromStdString(path));
  static_cast<QDialog&>(dialog).accept();
}

// Selects 300 dpi and colour or gray, starts monitoring and waits for a line.
bool MonitorOneLine(CDialog& d, bool colour) {
  auto& monitor = static_cast<D&>(d);
  // Index 2 of the resolution list and index 0 of the colour list are 300 dpi and colour, as the
  // user-mode test also shows. The selection-end command is sent after each SetCurSel, as a user's
  // pick would send it.
  d.ComboBox(D::kIdResolution).SetCurSel(2);
  d.SendCommand(D::kIdResolution, kNotifySelEndOk);
  d.ComboBox(D::kIdColour).SetCurSel(colour ? 0 : 1);
  d.SendCommand(D::kIdColour, kNotifySelEndOk);
  if (!d.ClickItem(D::kIdMonitor)) return false;
  // Waits for at least two reads, so the shown line comes from a read taken after the new
  // settings.
  return WaitFor([&] { return monitor.ShownReads() >= 2 && !monitor.ShownLine().IsEmpty(); });
}

// Reads whitespace-separated unsigned numbers and stops at the first token that is not one.
std::vector<uint32_t> ReadNumbers(const std::string& path) {
  std::ifstream in(path);
  std::vector<uint32_t> values;
  for (uint32_t v; in >> v;) values.push_back(v);
  return values;
}

TEST(SensorMonitorDlgTest, ShownLineFollowsTheSimulatedSensor) {
  struct Case {
    const char* name;
    nlohmann::json truth;
    // Index into the R, G, B thirds of the line.
    int darkPlane;  // -1: every plane lit
    bool darkBack;
  };
  const Case cases[] = {
      {"sound sensor", {}, -1, false},
      {"dead front red LED", {{"deadLeds", {"front-red"}}}, 0, false},
      {"dead back blue LED", {{"deadLeds", {"back-blue"}}}, 2, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    QTemporaryDir folder;
    AppHarness harness(1, ConfigWithTruth(folder, c.truth));
    harness.DecideAndOpen();
    ModalDriver driver;
    driver.OnDialog("CM&OS Monitor", [&](CDialog& d) {
      auto& monitor = static_cast<D&>(d);
      ASSERT_TRUE(MonitorOneLine(d, true));
      const CSumBuf line = monitor.ShownLine();
      // The colour line is three planes in R, G, B order. Each plane is split into front and back
      // halves, so a dead LED darkens one of the six parts. Below 250 counts as dark and above 400
      // as lit.
      const std::array<CSumBuf, 3> planes = line.SplitThirds();
      for (int p = 0; p < 3; ++p) {
        const auto [front, back] = planes[p].SplitHalves();
        for (int side = 0; side < 2; ++side) {
          const CSumBuf& part = side == 0 ? front : back;
          const bool dead = p == c.darkPlane && (side == 1) == c.darkBack;
          if (dead) EXPECT_LT(part.Average(), 250u) << "plane " << p << " side " << side;
          else EXPECT_GT(part.Average(), 400u) << "plane " << p << " side " << side;
        }
      }
      // The figures are those of the line shown: the dead LED's plane has a low average.
      if (c.darkPlane >= 0) {
        const auto [front, back] = planes[c.darkPlane].SplitHalves();
        const CSumBuf& dead = c.darkBack ? back : front;
        const std::string text = d.GetDlgItemText(c.darkBack ? D::kIdStatsBack : D::kIdStatsFront);
        // Picks the plane's letter, so plane 0 gives "R : Max = ...".
        const char label = "RGB"[c.darkPlane];
        const std::string expected = std::string(1, label) + " : Max = " + std::to_string(dead.Max().value) +
                                     ", Min = " + std::to_string(dead.Min().value) +
                                     ", Avg = " + std::to_string(dead.Average());
        EXPECT_NE(text.find(expected), std::string::npos) << text;
      }
      d.ClickItem(D::kIdClose);
    });
    CSensorMonitorDlg dialog;
    dialog.DoModal();
    EXPECT_TRUE(driver.Finished());
  }
}

TEST(SensorMonitorDlgTest, SavedLineHoldsTheSensorAndWhiteReferenceEnablesShading) {
  QTemporaryDir folder;
  AppHarness harness(1, ConfigWithTruth(folder, {{"deadLeds", {"front-red"}}}));
  harness.DecideAndOpen();
  const std::string plain = harness.TempPath("line.txt");
  const std::string white = harness.TempPath("cwhite.txt");
  CSumBuf shown;
  ModalDriver driver;
  driver.OnDialog("CM&OS Monitor", [&](CDialog& d) {
    ASSERT_TRUE(MonitorOneLine(d, true));
    shown = static_cast<D&>(d).ShownLine();
    // No reference yet: the box does not stay ticked.
    d.ClickItem(D::kIdWithShading);
  });
  driver.OnMessageBox([](QMessageBox& box) { ModalDriver::Press(box, QMessageBox::Ok); });
  driver.OnDialog("CM&OS Monitor", [&](CDialog& d) {
    EXPECT_FALSE(d.IsItemChecked(D::kIdWithShading));
    EXPECT_TRUE(d.IsItemEnabled(D::kIdResolution));
    d.ClickItem(D::kIdSaveToFile);
  });
  driver.OnFileDialog([&](QFileDialog& files) { ChoosePath(files, plain); });
  // The second save is made to cwhite.txt. After it, the dialog reports shading data.
  driver.OnDialog("CM&OS Monitor", [&](CDialog& d) { d.ClickItem(D::kIdSaveToFile); });
  driver.OnFileDialog([&](QFileDialog& files) { ChoosePath(files, white); });
  driver.OnDialog("CM&OS Monitor", [&](CDialog& d) {
    auto& monitor = static_cast<D&>(d);
    EXPECT_TRUE(monitor.HasShadingData());
    d.ClickItem(D::kIdWithShading);
    EXPECT_TRUE(d.IsItemChecked(D::kIdWithShading));
    // While shading is on, resolution and colour are locked, so the line keeps matching its
    // reference.
    EXPECT_FALSE(d.IsItemEnabled(D::kIdResolution));
    EXPECT_FALSE(d.IsItemEnabled(D::kIdColour));
    // Against its own white every lit column comes out near full scale.
    const uint64_t seen = monitor.ShownReads();
    // Waits for two more reads, so the line checked was read with shading on.
    ASSERT_TRUE(WaitFor([&] { return monitor.ShownReads() > seen + 1; }));
    // Thirds index 1 is the green plane, which is lit on both sides in this configuration.
    const auto [front, back] = monitor.ShownLine().SplitThirds()[1].SplitHalves();
    EXPECT_GT(front.Average(), 3700u);
    EXPECT_GT(back.Average(), 3700u);
    d.ClickItem(D::kIdClose);
  });
  CSensorMonitorDlg dialog;
  dialog.DoModal();
  EXPECT_EQ(driver.MessageTexts(), std::vector<std::string>{"No Shading Data."});
  ASSERT_TRUE(driver.Finished());

  // The plain file keeps the planes as read: red of the front first, then of the back.
  const std::vector<uint32_t> planes = ReadNumbers(plain);
  ASSERT_EQ(planes.size(), shown.GetSize());
  // The plain file stores whole planes one after another. The first sixth is front red, which is
  // dark here, and the next sixth is back red, which is lit. Every 97th sample is checked.
  const size_t sixth = planes.size() / 6;
  for (size_t i = 0; i < sixth; i += 97) {
    EXPECT_LT(planes[i], 250u) << i;
    EXPECT_GT(planes[sixth + i], 400u) << i;
  }
  // The white reference holds red, green, blue triples: the front's red is the dead one.
  const std::vector<uint32_t> triples = ReadNumbers(white);
  ASSERT_EQ(triples.size(), shown.GetSize());
  // The white file stores the same number of values as red, green, blue triples per pixel, front
  // pixels first. The back pixels start after 3 × frontPixels values.
  const size_t frontPixels = triples.size() / 6;
  for (size_t px = 0; px < frontPixels; px += 97) {
    EXPECT_LT(triples[3 * px], 250u) << px;
    EXPECT_GT(triples[3 * px + 1], 400u) << px;
    EXPECT_GT(triples[3 * px + 2], 400u) << px;
  }
  const size_t backStart = 3 * frontPixels;
  EXPECT_GT(triples[backStart], 400u) << "the back's red is lit";
}

TEST(SensorMonitorDlgTest, LampFileReachesTheDeviceAndItsFlash) {
  QTemporaryDir folder;
  // Pointing TMPDIR at the folder makes Save LED write ledAdjustment.txt where the test reads it.
  testsupport::ScopedEnv tmp("TMPDIR", folder.path().toStdString());
  AppHarness harness(1);
  harness.DecideAndOpen();
  const std::string path = folder.filePath("ledAdjustment.txt").toStdString();
  ModalDriver driver;
  driver.OnDialog("CM&OS Monitor", [&](CDialog& d) {
    d.ClickItem(D::kIdSaveLed);
    std::ifstream in(path);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    ASSERT_EQ(lines.size(), 36u);
    EXPECT_EQ(lines[0], "Gain Front and Red");
    EXPECT_EQ(lines[34], "LED Back Opposite Blue");

    // An edited file: known keys with usable values are taken, the rest passed over.
    std::ofstream(path) << "Gain Front and Red\n77\nLED Front Green\r\n1234\r\nLED Back Red\n9000\n"
                           "Unknown Key\n5\nOffset Back and Blue\nabc\n";
    const uint8_t offsetBefore = analog::ChannelOffset(harness.Scanner(), analog::kBackAndFBBlueGrayEven);
    const uint16_t backRedBefore = harness.Scanner().Record().backLed[0];
    d.ClickItem(D::kIdReadLed);
    EXPECT_EQ(d.TrackBar(D::kIdGainFirst).GetPos(), 77);
    EXPECT_EQ(d.GetDlgItemText(D::kIdLedValueFirst + 1), "1234");
    EXPECT_EQ(harness.Scanner().Record().backLed[0], backRedBefore) << "9000 is beyond the LED range";
    EXPECT_EQ(analog::ChannelOffset(harness.Scanner(), analog::kBackAndFBBlueGrayEven), offsetBefore);
    // Read LED sends the values at once.
    const CCDB_AdjustData inUse = harness.Scanner().ReadAdjustData();
    const CCDB_AdjustData sent = harness.Scanner().BuildAdjustData();
    // Compares byte by byte the adjust data the scanner reports with the data built from the
    // current record, so a Read LED that only updated the controls would fail here.
    for (size_t i = 0; i < CCDB_AdjustData::kLength; ++i) EXPECT_EQ(inUse.Get8(i), sent.Get8(i)) << i;

    // A bar moved by the user changes the record; Save To Flash stores what is set.
    d.TrackBar(D::kIdLedFirst + 2).Widget()->setValue(2345);  // as the user drags it
    EXPECT_EQ(harness.Scanner().Record().frontLed[2], 2345);
    d.ClickItem(D::kIdSaveToFlash);
    const CCDB_LightAdjMode stored = harness.Scanner().ReadLightAdjustData();
    const CCDB_AdjustData expected = harness.Scanner().BuildAdjustData();
    // Flash holds the same bytes as the current record, and the record's saved copy follows.
    for (size_t i = 0; i < CCDB_AdjustData::kLength; ++i) EXPECT_EQ(stored.Get8(i), expected.Get8(i)) << i;
    EXPECT_EQ(harness.Scanner().Record().savedFrontLed[2], 2345);

    d.SetDlgItemText(D::kIdDelay, "4321");
    d.ClickItem(D::kIdSetDelay);
    EXPECT_EQ(harness.Scanner().ReadDelay(), 4321u);
    d.ClickItem(D::kIdClose);
  });
  CSensorMonitorDlg dialog;
  dialog.DoModal();
  EXPECT_TRUE(driver.Finished());
}

TEST(SensorMonitorDlgTest, SensorMonitorUserStartsMonitoringInColourAt300Dpi) {
  // Harness mode 4 starts the dialog monitoring by itself, at 300 dpi in colour. samplesPerPixel
  // is set to 1 here so the record's state after closing can be compared with a known value.
  AppHarness harness(4);
  harness.DecideAndOpen();
  harness.Scanner().Record().samplesPerPixel = 1;
  const tagSETTING before = harness.Scanner().Record();
  ModalDriver driver;
  driver.OnDialog("CM&OS Monitor", [&](CDialog& d) {
    auto& monitor = static_cast<D&>(d);
    EXPECT_TRUE(WaitFor([&] { return d.IsItemChecked(D::kIdMonitor) && !monitor.ShownLine().IsEmpty(); }));
    EXPECT_EQ(d.ComboBox(D::kIdResolution).GetCurSel(), 2);
    EXPECT_EQ(d.ComboBox(D::kIdColour).GetCurSel(), 0);
    EXPECT_EQ(d.GetDlgItemText(D::kIdStatsFront).rfind("R : Max = ", 0), 0u);
    // Monitoring stops when the box is cleared.
    d.ClickItem(D::kIdMonitor);
    // Once the box is cleared the display timer is gone, so the read count stays still.
    const uint64_t reads = monitor.ShownReads();
    EXPECT_FALSE(d.HasTimer(D::kDisplayTimer));
    EXPECT_EQ(monitor.ShownReads(), reads);
    d.ClickItem(D::kIdClose);
  });
  CSensorMonitorDlg dialog;
  dialog.DoModal();
  EXPECT_TRUE(driver.Finished());
  // A later scan reads as before, not with the monitor's purpose code or mode.
  const tagSETTING& after = harness.Scanner().Record();
  // After closing, the scan kind, resolution and samples per pixel are back to their earlier
  // values.
  EXPECT_EQ(after.scanKind, before.scanKind);
  EXPECT_EQ(after.xResolution, before.xResolution);
  EXPECT_EQ(after.samplesPerPixel, 1);
}

}  // namespace
