// The test scans of the main menu: "Tessel Setting", the "Scanning..." worker dialog and the
// preview of the saved image, against the virtual scanner.
#include <QComboBox>
#include <QDir>
#include <QFileDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <filesystem>
#include <gtest/gtest.h>

#include "AppHarness.h"
#include "GuiWait.h"
#include "ModalDriver.h"
#include "gui/app/CKestrelToolDlg.h"
#include "gui/scan/CImagePreviewDlg.h"
#include "gui/scan/CScanningDlg.h"
#include "gui/scan/CTesselSettingDlg.h"
#include "scan/SavedImageReader.h"
#include "scanner/CScannerKestrel.h"

namespace {

using Tessel = CTesselSettingDlg;

// Selects the entry whose text matches exactly in the combo box with the given item id. A missing
// box or entry fails the test and returns without changing the selection.
void Choose(CDialog& dialog, int comboId, const char* text) {
  auto* combo = qobject_cast<QComboBox*>(dialog.GetDlgItem(comboId));
  ASSERT_NE(combo, nullptr);
  const int index = combo->findText(QString::fromUtf8(text));
  ASSERT_GE(index, 0) << text;
  combo->setCurrentIndex(index);
}

// Saves under the given path, typed into the file name box as a person would.
std::function<void(QFileDialog&)> SaveAs(const std::string& path) {
  // The lambda keeps its own copy of the path, so the handler outlives the caller's string. It
  // first checks that this is a save dialog, then finds the name box by its object name and fills
  // it in before accepting.
  return [path](QFileDialog& dialog) {
    EXPECT_EQ(dialog.acceptMode(), QFileDialog::AcceptSave);
    auto* name = dialog.findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
    ASSERT_NE(name, nullptr);
    name->setText(QString::fromStdString(path));
    static_cast<QDialog&>(dialog).accept();
  };
}

// The preview of a saved image: the file reads back (and passes the test's own checks), the
// preview shows it and says how large it is.
std::function<void(CDialog&)> ExpectPreview(const std::string& path, std::function<void(const PreviewImage&)> checkFile) {
  // This runs when the preview window opens, so the file must be complete on disk by then. The
  // size text is built from the file itself: an 850 by 1100 file must show "850 x 1100" somewhere
  // in the details.
  return [path, checkFile](CDialog& dialog) {
    std::string error;
    const std::optional<PreviewImage> saved = ReadSavedImage(path, 4000, error);
    ASSERT_TRUE(saved) << error;
    checkFile(*saved);
    auto& preview = static_cast<CImagePreviewDlg&>(dialog);
    EXPECT_TRUE(preview.Shown()) << preview.GetDlgItemText(CImagePreviewDlg::kIdDetails);
    const std::string size = std::to_string(saved->fileWidth) + " x " + std::to_string(saved->fileHeight);
    EXPECT_NE(preview.GetDlgItemText(CImagePreviewDlg::kIdDetails).find(size), std::string::npos)
        << preview.GetDlgItemText(CImagePreviewDlg::kIdDetails);
    // Closing the preview hands control back to the settings dialog, whose handler comes next in
    // each test.
    dialog.ClickItem(CImagePreviewDlg::kIdClose);
  };
}

// Every test starts with the harness's scanner opened, paper in the tray and the temporary folder
// as the working folder.
class TestScanDialogs : public ::testing::Test {
protected:
  void SetUp() override {
    harness_.DecideAndOpen();
    // Three sheets lie in the tray before each test. The failure test removes them again.
    harness_.Device().Control({{"op", "paper"}, {"load", 3}});
    // Reference files go to the current folder; keep them out of the build tree.
    previousFolder_ = QDir::currentPath();
    // The temporary folder becomes the working folder, which is where the shading test later looks
    // for its reference files.
    QDir::setCurrent(QString::fromStdString(harness_.TempPath("")));
  }
  // Restores the working folder saved in SetUp, so later tests see the folder they started with.
  void TearDown() override { QDir::setCurrent(previousFolder_); }

  AppHarness harness_{5};
  QString previousFolder_;
};

}  // namespace

// The driver gets one handler per window, listed in the order the windows should appear, and the
// menu's modal loop drives them all.
TEST_F(TestScanDialogs, MainMenuOpensTheSettingsWhichStartFromTheScanner) {
  CScannerKestrel& scanner = harness_.Scanner();
  // A 300 dpi, duplex, one-sample record: the dialog is expected to open on the third resolution
  // entry, the first side entry and Gray.
  scanner.Record().xResolution = scanner.Record().yResolution = 300;
  scanner.Record().duplex = 1;
  scanner.Record().samplesPerPixel = 1;
  ModalDriver driver;
  driver.OnDialog("M410M400 Tool", [](CDialog& menu) { menu.ClickItem(CKestrelToolDlg::kIdTestScan); })
      .OnDialog("Tessel Setting",
                [](CDialog& d) {
                  EXPECT_EQ(d.ComboBox(Tessel::kIdResolution).GetCurSel(), 2);
                  EXPECT_EQ(d.ComboBox(Tessel::kIdResolution).GetCount(), 5);
                  EXPECT_EQ(d.ComboBox(Tessel::kIdSide).GetCurSel(), 0);
                  EXPECT_TRUE(d.IsItemEnabled(Tessel::kIdSide));
                  EXPECT_TRUE(d.IsItemChecked(Tessel::kIdGray));
                  EXPECT_TRUE(d.IsItemChecked(Tessel::kIdNoOption));
                  // The 16-bit capture takes one side only.
                  d.ClickItem(Tessel::kIdTestScan);
                })
      .OnMessageBox([](QMessageBox& box) {
        // Test Scan with duplex still selected is refused before any file is asked for, and the
        // settings come back.
        EXPECT_EQ(ModalDriver::TextOf(box), "Duplex is not support");
        ModalDriver::Press(box, QMessageBox::Ok);
      })
      .OnDialog("Tessel Setting",
                [](CDialog& d) {
                  // The list's fifth entry is no resolution to scan with.
                  Choose(d, Tessel::kIdResolution, "100,150,200,300,600");
                  // Test Scan 2 asks for the file name before it rejects the combined entry, so a
                  // save handler must come before the error box.
                  d.ClickItem(Tessel::kIdTestScan2);
                })
      .OnFileDialog(SaveAs(harness_.TempPath("never.bmp")))
      .OnMessageBox([](QMessageBox& box) {
        EXPECT_EQ(ModalDriver::TextOf(box), "invalid resolution");
        ModalDriver::Press(box, QMessageBox::Ok);
      })
      .OnDialog("Tessel Setting",
                [](CDialog& d) {
                  Choose(d, Tessel::kIdResolution, "200");
                  Choose(d, Tessel::kIdSide, "Simplex");
                  // Checks Colour within the group that runs from Colour to Gray.
                  d.CheckRadioButton(Tessel::kIdColour, Tessel::kIdGray, Tessel::kIdColour);
                  // OK closes the settings and returns to the menu, which the last handler then
                  // closes.
                  d.ClickItem(kIdOk);
                })
      .OnDialog("M410M400 Tool", [](CDialog& menu) { menu.ClickItem(CKestrelToolDlg::kIdClose); });
  CKestrelToolDlg menu;
  menu.DoModal();
  EXPECT_TRUE(driver.Finished());
  // OK wrote the choices into the setting record.
  EXPECT_EQ(scanner.Record().xResolution, 200);
  EXPECT_EQ(scanner.Record().duplex, 0);
  EXPECT_EQ(scanner.Record().samplesPerPixel, 3);
}

// Gray at 100 dpi through Test Scan 2: the saved bitmap must have 8 bits per pixel and record 100
// dpi.
TEST_F(TestScanDialogs, TestScan2SavesTheBitmapAndShowsIt) {
  const std::string path = harness_.TempPath("page.bmp");
  ModalDriver driver;
  driver
      .OnDialog("Tessel Setting",
                [](CDialog& d) {
                  Choose(d, Tessel::kIdResolution, "100");
                  Choose(d, Tessel::kIdSide, "Duplex");
                  d.CheckRadioButton(Tessel::kIdColour, Tessel::kIdGray, Tessel::kIdGray);
                  d.ClickItem(Tessel::kIdTestScan2);
                })
      .OnFileDialog(SaveAs(path))
      // The scanning dialog closes itself when the page is saved; the preview follows.
      .OnDialog("Image Preview", ExpectPreview(path, [](const PreviewImage& saved) {
                  EXPECT_EQ(saved.bitsPerPixel, 8);
                  EXPECT_EQ(saved.resolution, 100);
                }))
      .OnDialog("Tessel Setting", [](CDialog& d) { d.ClickItem(kIdCancel); });
  Tessel tessel;
  tessel.DoModal();
  EXPECT_TRUE(driver.Finished());
  EXPECT_EQ(tessel.LastImage(), path);
  EXPECT_TRUE(std::filesystem::exists(path));
}

// Test Scan writes a TIFF from a worker. Any number of samples passes, as long as each sample is
// 16 bits.
TEST_F(TestScanDialogs, TestScanCapturesTheTiffOnAWorkerAndShowsIt) {
  const std::string path = harness_.TempPath("capture.tif");
  ModalDriver driver;
  driver
      .OnDialog("Tessel Setting",
                [](CDialog& d) {
                  Choose(d, Tessel::kIdResolution, "100");
                  Choose(d, Tessel::kIdSide, "Simplex");
                  d.ClickItem(Tessel::kIdTestScan);
                })
      .OnFileDialog(SaveAs(path))
      .OnDialog("Image Preview", ExpectPreview(path, [](const PreviewImage& saved) {
                  EXPECT_EQ(saved.bitsPerPixel % 16, 0);  // 16 bits per sample
                }))
      .OnDialog("Tessel Setting", [](CDialog& d) { d.ClickItem(kIdCancel); });
  Tessel tessel;
  tessel.DoModal();
  EXPECT_TRUE(driver.Finished());
  EXPECT_EQ(tessel.LastImage(), path);
}

// With the tray emptied the worker fails, and the dialog must stay open until Close is pressed.
TEST_F(TestScanDialogs, ScanningDialogKeepsAFailureOnScreenUntilClosed) {
  harness_.Device().Control({{"op", "paper"}, {"remove", true}});
  ScanningJobOptions options;
  options.path = harness_.TempPath("none.bmp");
  // Side 1 and colour 1 show as Simplex and Gray, as the label checks below expect.
  options.side = 1;
  options.colour = 1;
  options.resolution = 100;
  CScanningDlg scanning(harness_.Scanner(), options);
  ModalDriver driver;
  driver.OnDialog("Scanning...", [&](CDialog& d) {
    EXPECT_EQ(d.GetDlgItemText(CScanningDlg::kIdSide), "Simplex");
    EXPECT_EQ(d.GetDlgItemText(CScanningDlg::kIdColour), "Gray");
    // After the worker failed its text stays in the status line and Close comes on.
    ASSERT_TRUE(WaitFor([&] { return d.IsItemEnabled(CScanningDlg::kIdClose); }));
    EXPECT_EQ(d.GetDlgItemText(CScanningDlg::kIdStatus), scanning.Job().ErrorText());
    d.ClickItem(CScanningDlg::kIdClose);
  });
  // Closing after a failure ends the modal loop with Cancel. The job keeps its error, reports a
  // zero width and leaves no file behind.
  EXPECT_EQ(scanning.DoModal(), kIdCancel);
  EXPECT_FALSE(scanning.Job().ErrorText().empty());
  EXPECT_EQ(scanning.Job().ImageWidth(), 0);
  EXPECT_FALSE(std::filesystem::exists(options.path));
}

// Shading only: the worker's two prompts open as message boxes while the scanning dialog's loop
// runs, and the driver answers them in turn.
TEST_F(TestScanDialogs, ShadingPromptsFromTheWorkerAreAnsweredWhileTheDialogRuns) {
  ScanningJobOptions options;
  options.path = harness_.TempPath("unused.bmp");
  options.side = 1;
  options.colour = 1;
  options.resolution = 300;
  options.shadingOption = ScanningJobOptions::kOnlyShadingData;
  ModalDriver driver;
  driver
      .OnMessageBox([](QMessageBox& box) {
        EXPECT_EQ(ModalDriver::TextOf(box), "set front shade sheet");
        ModalDriver::Press(box, QMessageBox::Ok);
      })
      .OnMessageBox([](QMessageBox& box) {
        EXPECT_EQ(ModalDriver::TextOf(box), "remove shading Sheet");
        EXPECT_EQ(box.windowTitle().toStdString(), "remove shading sheet");
        ModalDriver::Press(box, QMessageBox::Ok);
      });
  CScanningDlg scanning(harness_.Scanner(), options);
  // A completed shading run ends the modal loop with 1.
  EXPECT_EQ(scanning.DoModal(), 1);
  EXPECT_TRUE(driver.Finished());
  // The shading data files land in the working folder, which SetUp made the temporary folder. The
  // image path stays unwritten.
  for (const char* name : {"temaeshiro.txt", "temaekuro.txt", "okushiro,txt", "okukuro.txt", "afterokushiro.txt"})
    EXPECT_TRUE(std::filesystem::exists(harness_.TempPath(name))) << name;
  EXPECT_FALSE(std::filesystem::exists(options.path));
}
