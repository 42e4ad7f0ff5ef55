/*
 * Drives the hardware, memory dump and restore dialogs against the virtual scanner that AppHarness
 * opens. Each test queues ModalDriver handlers for the dialogs, message boxes and file dialogs in
 * the order they should appear, then calls DoModal, and the handlers type and click as a user
 * would. The helpers put a known pattern into device RAM, read saved files back, build the
 * expected dump text and read or write profile strings. Results are then checked on screen and
 * also in device memory, in the saved file and in the stored settings.
 */
#include <QFileDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <iterator>
#include <string>
#include <vector>

#include "AppHarness.h"
#include "ModalDriver.h"
#include "app/KdvArchiveStore.h"
#include "app/MemoryDumpText.h"
#include "app/ProfileLayout.h"
#include "gui/check/CDumpDialog.h"
#include "gui/check/CDumpSaveDlg.h"
#include "gui/check/CHardwareDlg.h"
#include "scanner/CScannerKestrel.h"

namespace {

// Start of the device RAM that the tests write, read and dump.
constexpr uint32_t kWorkRam = 0x30000000;
// The rows are picked by their position in kRows. The values below show that row 0 acts on one
// byte (two hex digits), row 1 on two bytes (four digits) and row 5 on four bytes (eight digits).
const CHardwareDlg::Row& kByteRow = CHardwareDlg::kRows[0];
const CHardwareDlg::Row& kWordRow = CHardwareDlg::kRows[1];
const CHardwareDlg::Row& kDwordRow = CHardwareDlg::kRows[5];

// Byte i becomes i * 7 + 3, truncated to 8 bits. For example, i = 0 gives 3, i = 1 gives 10, and i
// = 37 gives 262, which is stored as 6. The bytes are written to the device and returned so the
// caller can build the expected listings and file contents.
std::vector<uint8_t> FillRam(AppHarness& harness, uint32_t address, size_t length) {
  std::vector<uint8_t> bytes(length);
  for (size_t i = 0; i < length; ++i) bytes[i] = static_cast<uint8_t>(i * 7 + 3);
  harness.Scanner().WriteMemory(address, bytes.data(), bytes.size());
  return bytes;
}

// Reads the whole file in binary. If the file cannot be opened, both iterators are at end and the
// result is empty, so a missing file fails the comparison instead of crashing.
std::vector<uint8_t> ReadFileBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The listing as the box shows it: the box keeps line ends as plain line feeds.
std::string Listing(const std::vector<uint8_t>& bytes) {
  // Removes every carriage return, so the expected text matches the box no matter which line ends
  // the formatter writes.
  std::string text = FormatMemoryDump(bytes);
  std::erase(text, '\r');
  return text;
}

// Finds the file dialog's name edit by its object name, types the full path and accepts. This way
// the chosen path does not depend on the folder the dialog opened in. The ASSERT only returns from
// this helper.
void ChoosePath(QFileDialog& dialog, const std::string& path) {
  auto* name = dialog.findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
  ASSERT_NE(name, nullptr);
  name->setText(QString::fromStdString(path));
  static_cast<QDialog&>(dialog).accept();
}

// A fresh archive string is loaded from the setting, and its text is returned.
std::string Stored(const ProfileString& value) {
  CKdvArchiveString archive;
  return LoadArchiveString(archive, value);
}

// Loads the setting into an archive string, replaces its text and stores it again.
void Store(const ProfileString& value, const std::string& text) {
  CKdvArchiveString archive;
  LoadArchiveString(archive, value);
  archive = text;
  StoreArchiveString(archive);
}

// 0x11223344 is written as a four-byte value at 0x30000000. Reading two bytes at 0x30000002 then
// gives 3344, and reading one byte at 0x30000000 gives 11, which shows the most significant byte
// comes first. Writing A5 to that one byte and reading the four-byte value again gives A5223344.
// The address field accepts a 0x prefix and surrounding spaces.
TEST(HardwareDialogTest, RowsReadAndWriteTheirWidthBigEndian) {
  AppHarness harness(5);
  harness.DecideAndOpen();
  ModalDriver driver;
  driver.OnDialog("Hardware", [&](CDialog& d) {
    d.SetDlgItemText(kDwordRow.address, "0x30000000");
    d.SetDlgItemText(kDwordRow.value, "11223344");
    d.ClickItem(kDwordRow.write);
    // The same location with and without the prefix.
    d.SetDlgItemText(kWordRow.address, " 30000002 ");
    d.ClickItem(kWordRow.read);
    EXPECT_EQ(d.GetDlgItemText(kWordRow.value), "3344");
    d.SetDlgItemText(kByteRow.address, "30000000");
    d.ClickItem(kByteRow.read);
    EXPECT_EQ(d.GetDlgItemText(kByteRow.value), "11");
    d.SetDlgItemText(kByteRow.value, "a5");
    d.ClickItem(kByteRow.write);
    // The value field is emptied first, so the result can only come from the read.
    d.SetDlgItemText(kDwordRow.value, "");
    d.ClickItem(kDwordRow.read);
    EXPECT_EQ(d.GetDlgItemText(kDwordRow.value), "A5223344");
    // A register the device starts with.
    d.SetDlgItemText(CHardwareDlg::kRows[2].address, "5FFFFC2");
    d.ClickItem(CHardwareDlg::kRows[2].read);
    EXPECT_EQ(d.GetDlgItemText(CHardwareDlg::kRows[2].value), "2A5C");
    d.ClickItem(CHardwareDlg::kIdClose);
  });
  CHardwareDlg dialog;
  // Close ends the dialog with kIdCancel, not kIdOk.
  EXPECT_EQ(dialog.DoModal(), kIdCancel);
  EXPECT_TRUE(driver.Finished());
}

// Five refused inputs each raise "Invalid param": a non-hex digit in the address, an empty
// address, a non-hex value, 0x100 for a byte and 0x10000 for a word. A sixth read, at 20000000,
// fails on the device and shows the device's own error text instead.
TEST(HardwareDialogTest, BadFieldsSayInvalidParamAndDeviceErrorsShowTheirText) {
  AppHarness harness(5);
  harness.DecideAndOpen();
  harness.Scanner().WriteMemory(kWorkRam, std::vector<uint8_t>{0x42}.data(), 1);
  ModalDriver driver;
  driver.OnDialog("Hardware", [&](CDialog& d) {
    struct Case {
      const char* address;
      const char* value;
      int button;
    };
    const std::vector<Case> cases = {
        {"3000G000", "", kByteRow.read},
        {"", "", kWordRow.read},
        {"30000000", "12Z", kByteRow.write},
        {"30000000", "100", kByteRow.write},  // wider than a byte
        {"30000000", "10000", kWordRow.write},
    };
    // Finds the row that owns the case's button by scanning kRows. Every case uses a button from
    // some row, so row is never null here.
    for (const Case& c : cases) {
      const CHardwareDlg::Row* row = nullptr;
      for (const auto& r : CHardwareDlg::kRows)
        if (r.read == c.button || r.write == c.button) row = &r;
      d.SetDlgItemText(row->address, c.address);
      d.SetDlgItemText(row->value, c.value);
      d.ClickItem(c.button);
    }
    d.SetDlgItemText(kDwordRow.address, "20000000");
    d.ClickItem(kDwordRow.read);
    d.ClickItem(CHardwareDlg::kIdClose);
  });
  // One Ok handler is queued for each expected box: five for the refused fields and one for the
  // device error.
  for (int i = 0; i < 5; ++i) driver.OnMessageBox([](QMessageBox& box) { ModalDriver::Press(box, QMessageBox::Ok); });
  driver.OnMessageBox([](QMessageBox& box) { ModalDriver::Press(box, QMessageBox::Ok); });
  CHardwareDlg dialog;
  dialog.DoModal();
  ASSERT_EQ(driver.MessageTexts().size(), 6u);
  for (int i = 0; i < 5; ++i) EXPECT_EQ(driver.MessageTexts()[i], "Invalid param");
  EXPECT_NE(driver.MessageTexts()[5], "Invalid param");
  EXPECT_FALSE(driver.MessageTexts()[5].empty());
  // Nothing was written by the refused rows.
  EXPECT_EQ(harness.Scanner().ReadMemory(kWorkRam, 1).Get8(0), 0x42);
}

// Ok writes the typed addresses to their settings, and a second dialog shows them again. A setting
// that was given "untouched" beforehand keeps that text, because its field was not edited.
TEST(HardwareDialogTest, OkKeepsTheAddressesForNextTime) {
  AppHarness harness(5);
  harness.DecideAndOpen();
  Store(profile::kHardwareAddressWord[0], "untouched");
  ModalDriver driver;
  driver.OnDialog("Hardware", [&](CDialog& d) {
    d.SetDlgItemText(kByteRow.address, "0E000056");
    d.SetDlgItemText(CHardwareDlg::kRows[4].address, "30000010");
    d.SetDlgItemText(CHardwareDlg::kRows[8].address, "FFF0B004");
    d.ClickItem(kIdOk);
  });
  // This handler serves the second dialog, named again, which reads the stored addresses when it
  // opens.
  driver.OnDialog("Hardware", [&](CDialog& d) {
    EXPECT_EQ(d.GetDlgItemText(kByteRow.address), "0E000056");
    EXPECT_EQ(d.GetDlgItemText(CHardwareDlg::kRows[4].address), "30000010");
    EXPECT_EQ(d.GetDlgItemText(CHardwareDlg::kRows[8].address), "FFF0B004");
    d.ClickItem(CHardwareDlg::kIdClose);
  });
  {
    CHardwareDlg dialog;
    EXPECT_EQ(dialog.DoModal(), kIdOk);
  }
  EXPECT_EQ(Stored(profile::kHardwareAddressByte), "0E000056");
  EXPECT_EQ(Stored(profile::kHardwareAddressWord[4]), "30000010");
  EXPECT_EQ(Stored(profile::kHardwareAddressDword[4]), "FFF0B004");
  EXPECT_EQ(Stored(profile::kHardwareAddressWord[0]), "untouched");
  CHardwareDlg again;
  again.DoModal();
  EXPECT_TRUE(driver.Finished());
}

TEST(HardwareDialogTest, MemoryDumpListsTheDevicesBytesAndSavesARange) {
  AppHarness harness(5);
  harness.DecideAndOpen();
  // 0x200 bytes fill exactly two 256-byte dump windows.
  const std::vector<uint8_t> bytes = FillRam(harness, kWorkRam, 0x200);
  // The stored start address makes the dialog list the first window as soon as it opens. The
  // restore range is cleared so the dialog's own choices are what get stored.
  Store(profile::kDumpStartAddress, "30000000");
  Store(profile::kRestoreStartAddress, "");
  Store(profile::kRestoreEndAddress, "");
  // The name matches the file name the save dialog is expected to suggest.
  const std::string path = harness.TempPath("30000010_30000160.dat");
  ModalDriver driver;
  driver.OnDialog("Hardware", [&](CDialog& d) { d.ClickItem(CHardwareDlg::kIdMemory); });
  driver.OnDialog("Memory Dump", [&](CDialog& d) {
    // Opening loads the stored window.
    const std::vector<uint8_t> first(bytes.begin(), bytes.begin() + 256);
    EXPECT_EQ(d.GetDlgItemText(CDumpDialog::kIdDump), Listing(first));
    d.SetDlgItemText(CDumpDialog::kIdAddress, "0x30000100");
    d.ClickItem(CDumpDialog::kIdLoad);
    const std::vector<uint8_t> second(bytes.begin() + 256, bytes.begin() + 512);
    EXPECT_EQ(d.GetDlgItemText(CDumpDialog::kIdDump), Listing(second));
    // The listing grows with the window.
    QWidget* box = d.GetDlgItem(CDumpDialog::kIdDump);
    const QSize before = box->size();
    // The box must grow by exactly as much as the window does.
    d.Window()->resize(d.Window()->size() + QSize(40, 30));
    EXPECT_EQ(box->size(), before + QSize(40, 30));
    d.ClickItem(CDumpDialog::kIdSave);
  });
  driver.OnDialog("Restore", [&](CDialog& d) {
    // Either order will do.
    d.SetDlgItemText(CDumpSaveDlg::kIdStart, "30000160");
    d.SetDlgItemText(CDumpSaveDlg::kIdEnd, "30000010");
    d.ClickItem(CDumpSaveDlg::kIdSave);
  });
  driver.OnFileDialog([&](QFileDialog& files) {
    EXPECT_EQ(files.acceptMode(), QFileDialog::AcceptSave);
    EXPECT_EQ(files.selectedFiles().value(0).section('/', -1).toStdString(), "30000010_30000160.dat");
    ChoosePath(files, path);
  });
  // After the file is saved, control returns to the dump dialog.
  driver.OnDialog("Memory Dump", [&](CDialog& d) {
    // An address that is not hexadecimal shows nothing.
    d.SetDlgItemText(CDumpDialog::kIdAddress, "30000x00");
    d.ClickItem(CDumpDialog::kIdLoad);
    EXPECT_EQ(d.GetDlgItemText(CDumpDialog::kIdDump), "");
    d.ClickItem(CDumpDialog::kIdClose);
  });
  driver.OnDialog("Hardware", [&](CDialog& d) { d.ClickItem(CHardwareDlg::kIdClose); });
  CHardwareDlg dialog;
  dialog.DoModal();
  EXPECT_TRUE(driver.Finished());

  // The end address is not included: 0x30000010 to 0x30000160 gives 0x150 bytes.
  const std::vector<uint8_t> expected(bytes.begin() + 0x10, bytes.begin() + 0x160);
  EXPECT_EQ(ReadFileBytes(path), expected);
  EXPECT_EQ(Stored(profile::kRestoreStartAddress), "30000010");
  EXPECT_EQ(Stored(profile::kRestoreEndAddress), "30000160");
  // The folder of the saved file is remembered as the next starting folder.
  EXPECT_EQ(Stored(profile::kRestoreInitalDir), std::filesystem::path(path).parent_path().string());
  // The last address that listed something is kept.
  EXPECT_EQ(Stored(profile::kDumpStartAddress), "0x30000100");
}

// The device fault is set with opcode 0x3B and nth 2. The file then holds only the first 256 of
// the 0x400 requested bytes. A message box reports the stop, and the Restore dialog stays open
// until Cancel is clicked.
TEST(HardwareDialogTest, RestoreSaysWhenTheReadStopped) {
  AppHarness harness(5);
  harness.DecideAndOpen();
  const std::vector<uint8_t> bytes = FillRam(harness, kWorkRam, 0x400);
  const std::string path = harness.TempPath("partial.dat");
  ModalDriver driver;
  driver.OnDialog("Restore", [&](CDialog& d) {
    d.SetDlgItemText(CDumpSaveDlg::kIdStart, "30000000");
    d.SetDlgItemText(CDumpSaveDlg::kIdEnd, "30000400");
    harness.Device().Control({{"op", "fault"}, {"kind", "sense"}, {"opcode", 0x3B}, {"nth", 2}, {"key", 4}, {"asc", 0x44}});
    d.ClickItem(CDumpSaveDlg::kIdSave);
  });
  driver.OnFileDialog([&](QFileDialog& files) { ChoosePath(files, path); });
  driver.OnMessageBox([](QMessageBox& box) { ModalDriver::Press(box, QMessageBox::Ok); });
  driver.OnDialog("Restore", [&](CDialog& d) { d.ClickItem(kIdCancel); });
  CDumpSaveDlg dialog;
  EXPECT_EQ(dialog.DoModal(), kIdCancel);
  EXPECT_TRUE(driver.Finished());
  const std::vector<uint8_t> expected(bytes.begin(), bytes.begin() + 256);
  EXPECT_EQ(ReadFileBytes(path), expected);
}

}  // namespace
