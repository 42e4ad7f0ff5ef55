// The Firm Load dialog against the in-process virtual scanner: file choice, the load with
// its two progress bars, Auto Reset, and the ways a load is refused or fails.
#include <QDir>
#include <QTemporaryDir>
#include <QFileDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QProgressBar>
#include <gtest/gtest.h>

#include <fmt/format.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <map>
#include <random>

#include "AppHarness.h"
#include "ModalDriver.h"
#include "app/AppProfile.h"
#include "app/ProfileLayout.h"
#include "gui/firmware/CFirmLoadDialog.h"
#include "platform/CProfileStore.h"
#include "scanner/CScannerKestrel.h"

namespace {

using std::chrono::milliseconds;
using Dlg = CFirmLoadDialog;

// One S3 record with its checksum.
std::string SRecord(uint32_t address, const uint8_t* data, size_t count) {
  // An S3 record's count covers the four address bytes, the data and the checksum byte, hence
  // count + 5. The checksum is the ones' complement of the low byte of count, address bytes and
  // data summed. One zero byte at 0x10000000 gives count 06, sum 0x16 and checksum E9:
  // S3061000000000E9.
  unsigned sum = static_cast<unsigned>(count + 5);
  std::string line = fmt::format("S3{:02X}{:08X}", count + 5, address);
  for (int shift = 0; shift < 32; shift += 8) sum += (address >> shift) & 0xFF;
  for (size_t i = 0; i < count; ++i) {
    sum += data[i];
    line += fmt::format("{:02X}", data[i]);
  }
  return line + fmt::format("{:02X}\n", static_cast<uint8_t>(~sum));
}

std::string SRecords(uint32_t address, const std::vector<uint8_t>& data) {
  std::string text;
  // Splits the data into records of at most 32 bytes at consecutive addresses; 0x40 bytes give two
  // records, at the address and 0x20 past it.
  for (size_t offset = 0; offset < data.size(); offset += 32) {
    text += SRecord(address + static_cast<uint32_t>(offset), data.data() + offset,
                    std::min<size_t>(32, data.size() - offset));
  }
  return text;
}

// A firmware image for the virtual scanner: its header names the version the scanner
// reports once it runs the image; random bytes follow.
std::vector<uint8_t> FirmwareImage(const std::string& version, size_t size) {
  // Seeding with the size gives the same bytes on every run for a given size. The header then
  // overwrites the first bytes, so the image must be at least as long as the header.
  std::mt19937 random(static_cast<uint32_t>(size));
  std::vector<uint8_t> image(size);
  for (auto& byte : image) byte = static_cast<uint8_t>(random());
  const std::string header = "KXFW" + version;
  std::copy(header.begin(), header.end(), image.begin());
  return image;
}

void WriteFile(const std::string& path, const std::string& text) {
  // Binary and truncating, so a file left by an earlier case is replaced completely.
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << text;
  ASSERT_TRUE(out.good()) << path;
}

// A test that works with the dialog while it loads asks for a longer minimum wait, so the
// load cannot be over before the test gets to the window.
FirmLoadTimings ShortTimings(milliseconds minimumWait = milliseconds(50)) {
  FirmLoadTimings timings;
  timings.minimumWait = minimumWait;
  timings.writerEndWait = milliseconds(0);
  timings.reopen = ScannerReturnTimings{milliseconds(0), milliseconds(100), milliseconds(100), milliseconds(30000)};
  return timings;
}

// The device's running count of answered commands; comparing it before and after shows that a
// dialog sent nothing to the scanner.
int CommandsAnswered(AppHarness& harness) {
  return harness.Device().Device().StateJson().at("timing").at("commands").get<int>();
}

std::vector<uint8_t> ReadFlash(CScannerKestrel& scanner, uint32_t address, size_t length) {
  std::vector<uint8_t> bytes;
  // Reads in chunks of at most 0x8000 bytes: 0x12000 bytes come as 0x8000, 0x8000 and 0x2000.
  for (size_t offset = 0; offset < length; offset += 0x8000) {
    const CMsgBuffer chunk =
        scanner.ReadFlash(address + static_cast<uint32_t>(offset), std::min<size_t>(0x8000, length - offset));
    bytes.insert(bytes.end(), chunk.GetData(), chunk.GetData() + chunk.GetSize());
  }
  return bytes;
}

// Writes both settings the dialog reads when it starts; an empty last file means no earlier
// choice.
void StoreSettings(int autoReset, const std::string& lastFile) {
  TheProfileStore().WriteLong(kSectionFirmLoad, profile::kFirmLoadAutoReset.name, autoReset);
  TheProfileStore().WriteString(kSectionFirmLoad, profile::kFirmLoadLastFile.name, lastFile);
}

// Types the path into the file dialog's name field and accepts it, as a person would.
void ChoosePath(QFileDialog& dialog, const std::string& path) {
  auto* name = dialog.findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
  ASSERT_NE(name, nullptr);
  name->setText(QString::fromStdString(path));
  static_cast<QDialog&>(dialog).accept();
}

// Keeps what the dialog showed when it closed.
class ObservedFirmLoadDialog : public CFirmLoadDialog {
public:
  using CFirmLoadDialog::CFirmLoadDialog;

  // Texts of the status and count fields, keyed by control id, as they stood at close.
  std::map<int, std::string> texts;
  // -1 means the value was never captured.
  int writePos = -1, writeMax = -1, comparePos = -1, compareMax = -1;

protected:
  void OnDestroy() override {
    // Captured before the base OnDestroy runs, so the values are those shown when the dialog
    // closed.
    for (int id : {kIdLoadingStatus, kIdWriteCount, kIdCompareStatus, kIdCompareCount}) texts[id] = GetDlgItemText(id);
    writePos = Progress(kIdWriteProgress).GetPos();
    writeMax = Progress(kIdWriteProgress).GetUpper();
    comparePos = Progress(kIdCompareProgress).GetPos();
    compareMax = Progress(kIdCompareProgress).GetUpper();
    CFirmLoadDialog::OnDestroy();
  }
};

class FirmLoadDialogTest : public ::testing::Test {
protected:
  std::string Path(const std::string& name) const { return (std::filesystem::path(folder_.path().toStdString()) / name).string(); }
  std::string WriteFirmware(const std::string& name, const std::vector<uint8_t>& image) {
    const std::string path = Path(name);
    // The file is an S0 header line, then records from 0x10000000, then an S7 end line whose
    // address is also 0x10000000 (count 05, sum 0x15, complemented to EA).
    WriteFile(path, "S00F000068656C6C6F202020202000003C\n" + SRecords(0x10000000, image) + "S70510000000EA\n");
    return path;
  }

  QTemporaryDir folder_;
};

TEST_F(FirmLoadDialogTest, ServiceUserLoadsAndTheStoredAutoResetBringsUpTheNewFirmware) {
  AppHarness harness(1);
  harness.DecideAndOpen();
  CScannerKestrel& scanner = harness.Scanner();
  ASSERT_FALSE(scanner.IsBootMode());
  // 0x12000 bytes are 0x10000 plus 0x2000, so the load covers two 64 KiB blocks, 131072 bytes.
  const std::vector<uint8_t> image = FirmwareImage("7.65", 0x12000);
  const std::string path = WriteFirmware("NEW.MOT", image);
  // Auto Reset is stored as on, with no last file.
  StoreSettings(1, "");

  // A 2000 ms minimum wait keeps the load running while the handler inspects the window.
  ObservedFirmLoadDialog dialog(ShortTimings(milliseconds(2000)));
  ModalDriver driver;
  driver.OnFileDialog([&](QFileDialog& files) { ChoosePath(files, path); })
      .OnDialog("Firm Load", [](CDialog& d) {
        // Only the administrator decides; the stored value does for everyone else.
        EXPECT_FALSE(d.IsItemVisible(Dlg::kIdAutoReset));
      });
  ASSERT_EQ(dialog.DoModal(), kIdOk);

  // Two whole 64 KiB blocks were written and compared.
  EXPECT_EQ(dialog.texts[Dlg::kIdWriteCount], "131072 / 131072");
  EXPECT_EQ(dialog.texts[Dlg::kIdCompareCount], "131072 / 131072");
  EXPECT_EQ(dialog.texts[Dlg::kIdLoadingStatus], "Write data completed.");
  EXPECT_EQ(dialog.texts[Dlg::kIdCompareStatus], "Compare data completed.");
  EXPECT_EQ(dialog.writeMax, 131072);
  EXPECT_EQ(dialog.writePos, 131072);
  EXPECT_EQ(dialog.compareMax, 131072);
  EXPECT_EQ(dialog.comparePos, 131072);

  // The scanner restarted before the dialog returned and runs the image just loaded.
  EXPECT_FALSE(scanner.IsBootMode());
  // The revision is the version in the image header.
  EXPECT_EQ(scanner.GetRevision(), "7.65");
  EXPECT_EQ(ReadFlash(scanner, 0x10000000, image.size()), image);
  // The chosen path is stored as the last file.
  EXPECT_EQ(TheProfileStore().GetString(kSectionFirmLoad, "LastFile", ""), path);
}

TEST_F(FirmLoadDialogTest, AdministratorTurnsAutoResetOffAndTheScannerStaysInItsBootFirmware) {
  AppHarness harness(6);
  harness.DecideAndOpen();
  CScannerKestrel& scanner = harness.Scanner();
  const std::vector<uint8_t> image = FirmwareImage("7.66", 0x400);
  const std::string path = WriteFirmware("small.mot", image);
  StoreSettings(1, "");

  CFirmLoadDialog dialog(ShortTimings(milliseconds(2000)));
  ModalDriver driver;
  driver.OnFileDialog([&](QFileDialog& files) { ChoosePath(files, path); })
      .OnDialog("Firm Load", [](CDialog& d) {
        ASSERT_TRUE(d.IsItemVisible(Dlg::kIdAutoReset));
        EXPECT_TRUE(d.IsItemChecked(Dlg::kIdAutoReset)) << "the box starts with the stored value";
        // Escape and Enter do not leave the load without its window.
        d.SendCommand(kIdCancel);
        d.SendCommand(kIdOk);
        EXPECT_TRUE(d.IsOpen());
        // Unticking the box turns Auto Reset off for this load and, as checked below, in the
        // stored profile.
        EXPECT_TRUE(d.ClickItem(Dlg::kIdAutoReset));
      });
  const int returnsBefore = harness.Device().Returns();
  ASSERT_EQ(dialog.DoModal(), kIdOk);

  EXPECT_TRUE(scanner.IsBootMode());
  // The scanner returns only once, from the restart into the boot firmware, with no second restart
  // into the new image.
  EXPECT_EQ(harness.Device().Returns(), returnsBefore + 1) << "only the restart into the boot firmware";
  EXPECT_EQ(TheProfileStore().GetLong(kSectionFirmLoad, "AutoReset", -1), 0);
  // The 0x400-byte image is padded with FFh to the full 0x10000 block the dialog writes.
  std::vector<uint8_t> block = image;
  block.resize(0x10000, 0xFF);
  EXPECT_EQ(ReadFlash(scanner, 0x10000000, block.size()), block) << "the whole block, FFh beyond the file";
}

TEST_F(FirmLoadDialogTest, AFileThatCannotBeLoadedIsRefusedBeforeTheScannerIsTouched) {
  std::string damaged = SRecords(0x10000000, FirmwareImage("7.67", 0x800));
  // Character 14 of a record is the high digit of its second data byte, after S3, two count
  // digits, eight address digits and the first data byte. Changing it without updating the
  // checksum makes the last record's checksum wrong. A 0 becomes 1 and anything else becomes 0, so
  // the digit always changes.
  const size_t at = damaged.rfind("S3");
  damaged[at + 14] = damaged[at + 14] == '0' ? '1' : '0';
  // The second case places every record at 0x20000000 instead of 0x10000000; neither text has S0
  // or S7 lines.
  const struct {
    const char* name;
    std::string text;
  } cases[] = {
      {"checksum of the last line wrong", damaged},
      {"nothing for the scanner's flash", SRecords(0x20000000, FirmwareImage("7.68", 0x40))},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case opens its own harness.
    AppHarness harness(1);
    harness.DecideAndOpen();
    const std::string path = Path("bad.mot");
    WriteFile(path, c.text);
    StoreSettings(0, "");
    const int commandsBefore = CommandsAnswered(harness);

    CFirmLoadDialog dialog(ShortTimings());
    ModalDriver driver;
    driver.OnFileDialog([&](QFileDialog& files) { ChoosePath(files, path); })
        .OnMessageBox([](QMessageBox& box) {
          EXPECT_EQ(ModalDriver::TextOf(box), "Failure Loading");
          EXPECT_EQ(box.windowTitle().toStdString(), "ZuzAzid");
          ModalDriver::Press(box, QMessageBox::Ok);
        });
    EXPECT_EQ(dialog.DoModal(), kIdCancel);
    // No command was answered, so the file was refused before the scanner was touched.
    EXPECT_EQ(CommandsAnswered(harness), commandsBefore);
    EXPECT_FALSE(harness.Scanner().IsBootMode());
  }
}

TEST_F(FirmLoadDialogTest, CancellingTheFileChoiceEndsWithoutAScannerCommand) {
  const std::string kept = WriteFirmware("KEPT.MOT", FirmwareImage("7.69", 0x40));
  const struct {
    const char* name;
    std::string lastFile;
    std::string initialName;
  } cases[] = {
      {"the last file is offered again", kept, "KEPT.MOT"},
      {"a last file that is gone is not", Path("GONE.MOT"), ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    AppHarness harness(6);
    harness.DecideAndOpen();
    // The stored last file decides the name the file dialog offers.
    StoreSettings(0, c.lastFile);
    const int commandsBefore = CommandsAnswered(harness);

    CFirmLoadDialog dialog(ShortTimings());
    ModalDriver driver;
    driver.OnFileDialog([&](QFileDialog& files) {
      auto* name = files.findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
      ASSERT_NE(name, nullptr);
      // An existing last file is offered by its name; a missing one leaves the field empty.
      EXPECT_EQ(name->text().toStdString(), c.initialName);
      EXPECT_EQ(files.nameFilters().first().toStdString(), "MOT File (*.mot *.MOT)");
      files.reject();
    });
    EXPECT_EQ(dialog.DoModal(), kIdCancel);
    EXPECT_EQ(CommandsAnswered(harness), commandsBefore);
    // Cancelling leaves the stored last file unchanged.
    EXPECT_EQ(TheProfileStore().GetString(kSectionFirmLoad, "LastFile", ""), c.lastFile);
  }
}

// A failure of the writer ends the dialog with the error's text; a scanner that leaves the
// bus for good must not leave the dialog waiting.
TEST_F(FirmLoadDialogTest, AWriterFailureIsShownAndTheDialogEnds) {
  // The flash fault makes the read-back differ from what was written. The disconnect case takes
  // the scanner away for good partway through, and its message text is not fixed.
  const struct {
    const char* name;
    nlohmann::json fault;
    const char* text;  // nullptr: any text
  } cases[] = {
      {"read back differs", {{"op", "fault"}, {"kind", "flash-bitflip"}}, "Data Compare Error"},
      {"scanner gone while writing", {{"op", "fault"}, {"kind", "disconnect"}, {"after", 20}, {"stayAway", true}},
       nullptr},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    AppHarness harness(1);
    harness.DecideAndOpen();
    const std::string path = WriteFirmware("fw.mot", FirmwareImage("7.70", 0x2000));
    StoreSettings(1, "");
    // The fault is armed before the dialog starts, so it strikes during this load.
    harness.Device().Control(c.fault);

    CFirmLoadDialog dialog(ShortTimings());
    std::string shown;
    ModalDriver driver;
    driver.OnFileDialog([&](QFileDialog& files) { ChoosePath(files, path); })
        .OnMessageBox([&](QMessageBox& box) {
          shown = ModalDriver::TextOf(box);
          // These messages carry an empty title.
          EXPECT_EQ(box.windowTitle().toStdString(), "");
          ModalDriver::Press(box, QMessageBox::Ok);
        });
    const int returnsBefore = harness.Device().Returns();
    // Both failures end DoModal with kIdCancel.
    EXPECT_EQ(dialog.DoModal(), kIdCancel);
    if (c.text) {
      EXPECT_EQ(shown, c.text);
    } else {
      EXPECT_FALSE(shown.empty());
    }
    // Back once, from the restart into the boot firmware: no auto reset after a failed
    // load, although it is switched on.
    EXPECT_EQ(harness.Device().Returns(), returnsBefore + 1);
  }
}

}  // namespace
