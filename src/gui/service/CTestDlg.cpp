/*
 * Runs the administrator's test dialog. Each button click arrives in OnCommand, which either runs
 * one scanner command directly under ShowCommandErrors or hands a longer job to a helper. Restart
 * jobs close the scanner and reopen it, some inside a CWaitDialog. The reconnect test reports the
 * attempts it has left by posting kMessageAttempts, which OnMessage writes into the counter text.
 * Results go back into the dialog's own controls or into message boxes, the EEPROM image is read
 * into eeprom_ before any save, and both file outputs go through WriteWholeFile.
 */
#include "gui/service/CTestDlg.h"

#include <chrono>
#include <cstdint>
#include <fstream>
#include <thread>

#include "app/Operator.h"
#include "app/ReadSpeedMeasurement.h"
#include "device/CCmdError.h"
#include "gui/adjust/CAdjustmentDlg.h"
#include "gui/adjust/CRegistDataDlg.h"
#include "gui/app/AppAccess.h"
#include "gui/app/CommandGuard.h"
#include "gui/device/CWaitDeviceArrival.h"
#include "gui/device/CWaitDialog.h"
#include "gui/service/CTempDescriptorIDDlg.h"
#include "platform/Translate.h"
#include "scanner/CScannerKestrel.h"

namespace {

constexpr uint32_t kOpenNormal = 0;
// Used after Boot: the reopen passes both the skip-identity and boot-mode flags, while a normal
// reopen passes none.
constexpr uint32_t kOpenBoot = CScanner::kOpenSkipIdentity | CScanner::kOpenBootMode;
// Timing of the restarts: RestartAndWait sleeps 4 s before its single reopen, while ReconnectTest
// sleeps 6 s and then tries up to 10 opens 1 s apart, about 15 s of sleep before it gives up.
constexpr auto kRestartWait = std::chrono::milliseconds(4000);
constexpr auto kReconnectFirstWait = std::chrono::milliseconds(6000);
constexpr auto kReconnectPause = std::chrono::milliseconds(1000);
constexpr int kReconnectAttempts = 10;
// Size, command code and parameter of the vendor read in SaveDfdWave; the wave is saved as these
// 1024 raw bytes.
constexpr size_t kDfdWaveBytes = 1024;
constexpr uint8_t kDfdWaveCode = 0x80;
constexpr uint32_t kDfdWaveParameter = 255;
// Value put in byte 2 of the descriptor block to switch the blinking on; 0 in that byte switches
// it off.
constexpr uint8_t kBlinkOn = 2;

// Push button 14 high at the given corner, 62 wide unless a width is given.
ControlTemplate Button(int id, const char* text, int x, int y, int cx = 62) {
  return {id, ControlKind::PushButton, text, {x, y, cx, 14}};
}

// Writes the bytes over any existing file; returns false when the file cannot be opened or the
// write fails.
bool WriteWholeFile(const std::string& path, const uint8_t* data, size_t size) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
  return static_cast<bool>(out);
}

}  // namespace

DialogTemplate CTestDlg::MakeTemplate() {
  DialogTemplate t;
  t.name = "Test";
  t.caption = "Test";
  t.cx = 210;
  t.cy = 283;
  // x positions of the three button columns, 67 apart; most buttons are 62 wide, which leaves a
  // gap of 5.
  constexpr int c1 = 7, c2 = 74, c3 = 141;
  t.controls = {
      {-1, ControlKind::GroupBox, "Connection", {4, 2, 202, 64}},
      Button(kIdReconnectTest, "&Test", c1, 12),
      Button(kIdReselectWait, "&Reselect 4[sec]", c2, 12),
      Button(kIdBootWait, "&Boot 4[sec]", c3, 12),
      Button(kIdReselect, "R&eselect", c1, 29),
      Button(kIdBoot, "B&oot", c2, 29),
      Button(kIdUnload, "Unload", c3, 29),
      Button(kIdResetAndProbe, "Reset and probe", c1, 46),
      {-1, ControlKind::Text, "Retry :", {c2, 49, 30, 9}},
      {kIdAttempts, ControlKind::Text, "", {c2 + 32, 49, 30, 9}},
      {-1, ControlKind::GroupBox, "Commands", {4, 68, 202, 96}},
      Button(kIdTestUnitReady, "TestUnitReady", c1, 78),
      {kIdTestUnitReadyResult, ControlKind::Text, "", {c2, 81, 60, 9}},
      Button(kIdInquiry, "Inquiry", c1, 95),
      {kIdInquiryResult, ControlKind::Text, "", {c2, 98, 129, 9}, kNoPrefix},
      Button(kIdReadBuffer, "ReadBuffer", c1, 112),
      {-1, ControlKind::Text, "Size", {c2, 115, 16, 9}},
      {kIdReadSize, ControlKind::Edit, "65536", {c2 + 17, 113, 38, 12}, kNumber},
      {kIdReadSizeSpin, ControlKind::Spin, "", {c2 + 55, 113, 9, 12}, 0, kIdReadSize},
      {-1, ControlKind::Text, "Count", {c3 + 2, 115, 20, 9}},
      {kIdReadCount, ControlKind::Edit, "10", {c3 + 23, 113, 30, 12}, kNumber},
      {kIdReadCountSpin, ControlKind::Spin, "", {c3 + 53, 113, 9, 12}, 0, kIdReadCount},
      Button(kIdTempDescriptor, "TempDescirptorID", c1, 129),
      Button(kIdBlinkPowerLed, "Blink Power LED", c2, 129),
      Button(kIdRegistData, "Regist Data", c3, 129),
      Button(kIdDfdWave, "DFD &Wave", c1, 146),
      {-1, ControlKind::GroupBox, "Service Data", {4, 166, 202, 48}},
      {-1, ControlKind::Text, "Serial Number : ", {c1, 179, 58, 9}},
      {kIdSerial, ControlKind::Edit, "", {c2 - 6, 177, 68, 12}},
      Button(kIdSerialGet, "Get", c3 + 2, 176, 28),
      Button(kIdSerialSet, "Set", c3 + 32, 176, 28),
      {-1, ControlKind::Text, "Scale Rate :", {c1, 197, 58, 9}},
      {kIdScaleRate, ControlKind::Edit, "", {c2 - 6, 195, 68, 12}, kNumber},
      Button(kIdScaleSet, "Set", c3 + 2, 194, 28),
      Button(kIdScaleAdjust, "Adjust", c3 + 32, 194, 28),
      {-1, ControlKind::GroupBox, "EEPROM", {4, 216, 202, 36}},
      Button(kIdReadEeprom, "ReadEEPROM", c1, 229),
      Button(kIdSaveEeprom, "SaveEEPROM", c2, 229),
      Button(kIdEraseEeprom, "EraseEEPROM", c3, 229),
      {kIdClose, ControlKind::DefaultButton, "Close", {c3, 262, 62, 15}},
  };
  return t;
}

CTestDlg::CTestDlg() : CDialog(MakeTemplate()) {}

bool CTestDlg::OnInitDialog() {
  LocalizeDialog();
  // The template only sets the edits' starting text. The spin ranges (1 to 1048576 bytes, 1 to
  // 1000 reads) and positions matching that text are set here, and ReadBufferSpeed reads the
  // spins, not the edits.
  Spin(kIdReadSizeSpin).SetRange(1, 1 << 20);
  Spin(kIdReadSizeSpin).SetPos(65536);
  Spin(kIdReadCountSpin).SetRange(1, 1000);
  Spin(kIdReadCountSpin).SetPos(10);
  return true;
}

// Only the reconnect counter message is handled: wParam is the number of attempts left after the
// one starting now, 9 for the first of 10.
bool CTestDlg::OnMessage(unsigned message, uintptr_t wParam, intptr_t) {
  if (message != kMessageAttempts) return false;
  SetDlgItemInt(kIdAttempts, static_cast<long long>(wParam));
  return true;
}

void CTestDlg::OnCommand(int id, int code) {
  // Only button clicks act; other notifications from the controls are dropped.
  if (code != kNotifyClicked) return;
  CScannerKestrel& scanner = GetScanner();
  switch (id) {
    case kIdClose: EndDialog(kIdOk); break;
    case kIdReconnectTest: ReconnectTest(); break;
    case kIdReselectWait: RestartAndWait(false); break;
    case kIdBootWait: RestartAndWait(true); break;
    case kIdReselect: RestartAndAsk(false, true, "reset"); break;
    case kIdBoot: RestartAndAsk(true, true, "boot"); break;
    case kIdUnload: RestartAndAsk(false, false, "Unloaded"); break;
    case kIdResetAndProbe: ResetAndProbe(); break;
    case kIdTestUnitReady:
      SetDlgItemText(kIdTestUnitReadyResult, "");
      ShowCommandErrors(this, [&] {
        scanner.TestUnitReady();
        SetDlgItemText(kIdTestUnitReadyResult, "OK");
      });
      break;
    case kIdInquiry:
      SetDlgItemText(kIdInquiryResult, "");
      ShowCommandErrors(this, [&] {
        // Shows the reply's bytes from 8 up to 35 as characters, one per byte, fewer if the reply
        // is shorter.
        const CMsgBuffer inquiry = scanner.Inquiry(36);
        std::string text;
        for (size_t i = 8; i < 36 && i < inquiry.GetSize(); ++i) text += static_cast<char>(inquiry.Get8(i));
        SetDlgItemText(kIdInquiryResult, text);
      });
      break;
    case kIdReadBuffer: ReadBufferSpeed(); break;
    case kIdTempDescriptor: {
      CTempDescriptorIDDlg descriptor;
      descriptor.DoModal();
      break;
    }
    case kIdBlinkPowerLed: BlinkPowerLed(); break;
    case kIdRegistData: {
      CRegistDataDlg regist;
      regist.DoModal();
      break;
    }
    case kIdDfdWave: SaveDfdWave(); break;
    case kIdSerialGet:
      ShowCommandErrors(this, [&] { SetDlgItemText(kIdSerial, scanner.ReadSerialNumber()); });
      break;
    case kIdSerialSet:
      // At most 15 characters: the field ends with a zero byte.
      ShowCommandErrors(this, [&] { scanner.SetSerialNumber(GetDlgItemText(kIdSerial).substr(0, 15)); });
      break;
    case kIdScaleSet: SetScaleRate(); break;
    case kIdScaleAdjust: AdjustScaleRate(); break;
    case kIdReadEeprom: {
      CWaitDialog wait;
      // ReadEeprom's bool becomes the 0 or -1 result Run expects; the image stays in eeprom_ for
      // Eeprom().
      wait.Run([this] { return ReadEeprom() ? 0 : -1; });
      break;
    }
    case kIdSaveEeprom: SaveEeprom(); break;
    case kIdEraseEeprom:
      // Uses the same pause as the reads, so a pause set through SetEepromPause applies to erasing
      // too.
      ShowCommandErrors(this, [&] { CSerialEeprom(scanner, eepromPause_).EraseWindow(); });
      break;
    default: CDialog::OnCommand(id, code); break;
  }
}

void CTestDlg::ReconnectTest() {
  // The job touches the dialog only through the copied poster: each attempt posts
  // kMessageAttempts, which OnMessage shows.
  CMessagePoster poster = GetPoster();
  CWaitDialog wait;
  wait.Run([poster] {
    CScannerKestrel& scanner = GetScanner();
    SwallowCommandErrors([&] { scanner.Reselect(); });
    scanner.Close();
    std::this_thread::sleep_for(kReconnectFirstWait);
    // remaining runs from 9 down to 0, so there are at most 10 opens, and the first good one
    // returns 0 at once.
    for (int remaining = kReconnectAttempts - 1; remaining >= 0; --remaining) {
      poster.Post(kMessageAttempts, static_cast<uintptr_t>(remaining));
      bool opened = false;
      // An attempt counts only if Open returned true and raised no command error; the error text
      // is kept for the report after the last attempt.
      std::optional<std::string> error = RunForErrorText([&] { opened = scanner.Open(kOpenNormal); });
      if (opened && !error) return 0;
      // Only the last attempt's failure counts.
      if (remaining == 0) throw CCmdError(error ? *error : Translate("The scanner did not come back."));
      std::this_thread::sleep_for(kReconnectPause);
    }
    return -1;
  });
}

void CTestDlg::RestartAndWait(bool boot) {
  CWaitDialog wait;
  wait.Run([boot] {
    CScannerKestrel& scanner = GetScanner();
    // The device may drop the link before it answers.
    SwallowCommandErrors([&] { boot ? scanner.Boot() : scanner.Reselect(); });
    scanner.Close();
    // A fixed wait, not a poll: the single reopen after 4 s decides success.
    std::this_thread::sleep_for(kRestartWait);
    if (!scanner.Open(boot ? kOpenBoot : kOpenNormal)) throw CCmdError(Translate("The scanner did not come back."));
    return 0;
  });
}

// Without restart (the Unload button) the scanner is only closed and reopened. The message box
// keeps the scanner closed until the operator dismisses it, and after Boot the reopen uses boot
// mode.
void CTestDlg::RestartAndAsk(bool boot, bool restart, const char* message) {
  CScannerKestrel& scanner = GetScanner();
  if (restart) SwallowCommandErrors([&] { boot ? scanner.Boot() : scanner.Reselect(); });
  scanner.Close();
  MessageBox(message);
  ShowCommandErrors(this, [&] {
    if (!scanner.Open(boot ? kOpenBoot : kOpenNormal)) throw CCmdError(Translate("The scanner did not come back."));
  });
}

void CTestDlg::ResetAndProbe() {
  // Waits in a modal dialog for the device to arrive; the result of DoModal is not used.
  CWaitDeviceArrival wait(Translate("Wait!\nA little more."));
  wait.DoModal();
}

void CTestDlg::ReadBufferSpeed() {
  // Size and count come from the spins, whose ranges are 1 to 1048576 and 1 to 1000.
  const long long size = Spin(kIdReadSizeSpin).GetPos();
  const long long count = Spin(kIdReadCountSpin).GetPos();
  int64_t milliseconds = 0;
  // On a command error the error is shown and no result box follows.
  if (!ShowCommandErrors(this, [&] {
        milliseconds = MeasureReadMilliseconds(GetScanner(), static_cast<size_t>(size), static_cast<int>(count));
      })) {
    return;
  }
  // Times above INT32_MAX ms are not shown as a number. Example: 65536 bytes read 10 times in 850
  // ms gives the title "ReadBuffer 65536[Bytes] x 10" and the text "850 [msec]".
  const std::string text =
      milliseconds > INT32_MAX ? std::string("Cannot display") : std::to_string(milliseconds) + " [msec]";
  MessageBox(text, "ReadBuffer " + std::to_string(size) + "[Bytes] x " + std::to_string(count));
}

void CTestDlg::BlinkPowerLed() {
  // The flag flips first, so clicks alternate between sending 2 and 0 in byte 2; command errors
  // are dropped without a message.
  blinking_ = !blinking_;
  std::array<uint8_t, 8> block{};
  block[2] = blinking_ ? kBlinkOn : 0;
  SwallowCommandErrors([&] { GetScanner().SendDescriptorId(block); });
}

void CTestDlg::SaveDfdWave() {
  CScannerKestrel& scanner = GetScanner();
  // In boot mode the button does nothing, and no message is shown.
  if (scanner.IsBootMode()) return;
  std::array<uint8_t, kDfdWaveBytes> wave{};
  // The device is read before the file is chosen, so a failed read never asks for a file.
  if (!ShowCommandErrors(this, [&] { scanner.VendorRead(kDfdWaveCode, kDfdWaveParameter, wave.data(), wave.size()); })) {
    return;
  }
  FileDialogRequest request;
  request.save = true;
  request.defaultExtension = "dat";
  request.filter = Translate("Dat File(*.dat)|*.dat|All Files(*.*)|*.*||");
  const std::optional<std::string> path = TheOperator().ChooseFile(request);
  if (!path) return;
  if (!WriteWholeFile(*path, wave.data(), wave.size())) MessageBox(Translate("Cannot write the file") + " \"" + *path + "\"");
}

void CTestDlg::ShowScaleRate() {
  ShowCommandErrors(this, [&] { SetDlgItemInt(kIdScaleRate, GetScanner().ReadScaleRate()); });
}

void CTestDlg::SetScaleRate() {
  // Empty or non-numeric text reads as 0, and only the low 16 bits count: 97536 becomes 32000 and
  // is accepted, while 0 is refused with the message.
  const long long value = GetDlgItemInt(kIdScaleRate).value_or(0) & 0xFFFF;
  if (value >= kScaleMin && value <= kScaleMax) {
    ShowCommandErrors(this, [&] { GetScanner().WriteScaleRate(static_cast<uint16_t>(value)); });
  } else {
    MessageBox("Didn't set " + std::to_string(value) + ". You Can Set from " + std::to_string(kScaleMin) + " to " +
               std::to_string(kScaleMax) + ".");
  }
  // The field is re-read from the device either way, so it shows what the scanner holds rather
  // than what was typed.
  ShowScaleRate();
}

void CTestDlg::AdjustScaleRate() {
  // Only the scale-rate adjustment is selected before the standard procedures run; the field is
  // re-read once the dialog closes.
  AdjustmentSelection selection;
  selection.scaleRate = true;
  CAdjustmentDlg adjustment;
  adjustment.SetSelection(selection);
  adjustment.SetProcedures(StandardAdjustmentProcedures());
  adjustment.DoModal();
  ShowScaleRate();
}

bool CTestDlg::ReadEeprom() {
  // Reads the whole image, from address 0 up to the array's size, into eeprom_ and returns whether
  // the read succeeded.
  return CSerialEeprom(GetScanner(), eepromPause_).ReadRange(0, eeprom_.data(), eeprom_.size());
}

void CTestDlg::SaveEeprom() {
  FileDialogRequest request;
  request.save = true;
  request.defaultExtension = "dat";
  request.filter = "*.dat|*.dat||";
  // The file is chosen first: a cancelled choice reads nothing, and a failed read leaves the
  // chosen file untouched.
  const std::optional<std::string> path = TheOperator().ChooseFile(request);
  if (!path) return;
  CWaitDialog wait;
  if (wait.Run([this] { return ReadEeprom() ? 0 : -1; }) != 0) return;
  if (!WriteWholeFile(*path, eeprom_.data(), eeprom_.size())) MessageBox(Translate("Cannot write the file") + " \"" + *path + "\"");
}
