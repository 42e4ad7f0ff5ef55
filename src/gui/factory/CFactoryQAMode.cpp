/*
 * Runs the factory line sequence on one scanner behind numbered buttons and chains the later steps
 * through posted messages: a successful Set posts kMessageChainScale, and each handler posts the
 * next message only when its step returns true, ending in GoToApplicationStep. A monitor thread
 * started in OnInitDialog reads the sensor word every 100 ms and posts it to the GUI thread when
 * it changes. scannerTurn_ is the mutex the monitor and every step hold while they use the
 * scanner. StopMonitor sets stopMonitor_ and joins the thread; finished steps show a lit check
 * mark.
 */
#include "gui/factory/CFactoryQAMode.h"

#include <QDialog>
#include <QIcon>
#include <chrono>
#include <system_error>

#include "adjust/AdjustmentStepList.h"
#include "adjust/RegistPositions.h"
#include "adjust/ScaleRateAdjustment.h"
#include "app/ApplicationLauncher.h"
#include "app/AppProfile.h"
#include "app/FactoryLogs.h"
#include "app/KdvArchiveStore.h"
#include "app/Log.h"
#include "app/ProfileLayout.h"
#include "check/CAnalogCheck.h"
#include "device/CCmdError.h"
#include "gui/app/AppAccess.h"
#include "gui/app/CKestrelToolDlg.h"
#include "gui/app/CommandGuard.h"
#include "gui/check/CSensorCheck.h"
#include "gui/device/CWaitDeviceArrival.h"
#include "gui/device/CWaitDialog.h"
#include "gui/factory/CStartSignalDialog.h"
#include "gui/framework/PaintedPictures.h"
#include "platform/CProfileStore.h"
#include "platform/Translate.h"
#include "scanner/CScannerKestrel.h"

namespace {

// Indicator i shows bit kIndicatorBits[i] of the sensor word: indicator 0 shows bit 31, indicator
// 8 bit 2.
constexpr int kIndicatorBits[CFactoryQAMode::kIndicators] = {31, 30, 29, 28, 27, 26, 25, 24, 2, 1, 0};
constexpr size_t kSerialLength = 8;
constexpr uint8_t kPositionCheckSheet = 1;
constexpr int kAllAdjustmentStep = 4;
constexpr const char* kScalePrompt = "縮率調整用原稿をセットしてください。";
constexpr const char* kLightPrompt = "光量調整用原稿をセットしてください。";
constexpr const char* kChooseApplication = "起動するアプリケーションを選んでください。";

// Step buttons share column and size and differ only in their y position.
ControlTemplate Button(int id, const char* text, int y) {
  return {id, ControlKind::PushButton, text, {20, y, 110, 15}};
}

int32_t ProfileLongOr(const char* section, const char* name, int32_t fallback) {
  return TheProfileStore().ReadLong(section, name).value_or(fallback);
}

// Factory log records are written only when the stored no-log value is zero.
bool FactoryLogsOff() {
  CKdvArchiveLong noLog;
  return LoadArchiveLong(noLog, profile::kNoFactoryLog) != 0;
}

}  // namespace

DialogTemplate CFactoryQAMode::MakeTemplate() {
  DialogTemplate t;
  t.name = "Factory Mode";
  t.caption = "Factory Mode";
  t.cx = 260;
  t.cy = 226;
  t.controls = {
      {kIdTitle, ControlKind::Text, "", {7, 6, 246, 10}, kNoPrefix},
      Button(kIdSensorCheck, "&1. Sensor Check", 22),
      {kIdFocusSerial, ControlKind::PushButton, "&2.", {20, 40, 22, 15}},
      {kIdPrefix, ControlKind::Edit, "", {45, 41, 30, 13}, kReadOnly},
      {kIdSerial, ControlKind::Edit, "", {77, 41, 60, 13}},
      {kIdSet, ControlKind::PushButton, "&Set.", {140, 40, 30, 15}},
      Button(kIdScale, "&3. Scale Adjustment", 58),
      Button(kIdAllAdjustment, "&4. All Adjustment", 76),
      Button(kIdAnalogCheck, "&5. Analog Check", 94),
      Button(kIdGoToApplication, "&6. Go to Application!", 112),
      Button(kIdSelectApp, "&7. Select App", 130),
      Button(kIdClose, "&8. Close", 148),
      Button(kIdRepair, "&Repair...", 172),
  };
  // These y values are those of the buttons of steps 1 to 6, so each hidden mark sits left of its
  // button, 2 units lower.
  const int markY[] = {22, 40, 58, 76, 94, 112};
  for (int step = 0; step < 6; ++step) {
    t.controls.push_back({kIdFirstMark + step, ControlKind::Picture, "", {6, markY[step] + 2, 11, 11}, kHidden});
  }
  // Indicators fill two columns 36 units apart with 24 units per row: indicator 5 lands in column
  // 1, row 2, at (216, 70).
  for (int i = 0; i < kIndicators; ++i) {
    t.controls.push_back({kIdFirstIndicator + i, ControlKind::Picture, "", {180 + (i % 2) * 36, 22 + (i / 2) * 24, 30, 20}});
  }
  return t;
}

CFactoryQAMode::CFactoryQAMode() : CDialog(MakeTemplate()) {}

// StopMonitor may run here after OnDestroy has already run it; the join happens only while the
// thread is joinable.
CFactoryQAMode::~CFactoryQAMode() { StopMonitor(); }

// Indicator numbers outside 0..10 count as off instead of reading past the table.
bool CFactoryQAMode::IndicatorOn(uint32_t word, int indicator) {
  return indicator >= 0 && indicator < kIndicators && ((word >> kIndicatorBits[indicator]) & 1u) != 0;
}

bool CFactoryQAMode::OnInitDialog() {
  LocalizeDialog();
  Window()->setWindowIcon(QIcon(DrawProgramIcon(32)));
  CKdvArchiveString prefix;
  // The read-only field shows the stored prefix, "KES" when none is stored; the scanner's serial
  // is shown without as many leading characters as the prefix has, so "KES12345678" shows as
  // "12345678", and a serial no longer than the prefix leaves the field empty.
  const std::string serialPrefix = LoadArchiveString(prefix, kSectionScanner, "Serial Number", "KES");
  SetDlgItemText(kIdPrefix, serialPrefix);
  SwallowCommandErrors([&] {
    const std::string serial = GetScanner().ReadSerialNumber();
    SetDlgItemText(kIdSerial, serial.size() > serialPrefix.size() ? serial.substr(serialPrefix.size()) : "");
  });
  UpdateTitle();
  ShowIndicators(0);
  // If the thread cannot be started the dialog still opens, with indicators that stay at 0.
  try {
    monitor_ = std::thread([this] { Monitor(); });
  } catch (const std::system_error&) {
    WriteLog("Factory mode: no sensor monitor\n");
  }
  return true;
}

// A word is posted on the first round and on each change; if Post fails, posted and first are
// kept, so the same word is tried again next round. A failed read counts as word 0.
void CFactoryQAMode::Monitor() {
  CMessagePoster poster = GetPoster();
  uint32_t posted = 0;
  bool first = true;
  while (!stopMonitor_) {
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    if (stopMonitor_) break;
    uint32_t word = 0;
    {
      std::lock_guard<std::mutex> turn(scannerTurn_);
      // stopMonitor_ is checked again after the sleep and after the lock, which may have waited
      // for a whole step, so a stop request is not followed by one more scanner read.
      if (stopMonitor_) break;
      SwallowCommandErrors([&] {
        const CMsgBuffer status = GetScanner().ReadSensorStatus(4);
        word = status.GetSize() >= 4 ? status.Get32(0) : 0;
      });
    }
    if ((first || word != posted) && poster.Post(kMessageSensorWord, word)) {
      posted = word;
      first = false;
    }
  }
}

// The join waits for the monitor's current round, which may be waiting for scannerTurn_, so
// callers do not hold that mutex here.
void CFactoryQAMode::StopMonitor() {
  stopMonitor_ = true;
  if (monitor_.joinable()) monitor_.join();
}

// lastWord_ keeps the word drawn last for LastSensorWord.
void CFactoryQAMode::ShowIndicators(uint32_t word) {
  lastWord_ = word;
  for (int i = 0; i < kIndicators; ++i) SetItemPicture(kIdFirstIndicator + i, DrawSensor(IndicatorOn(word, i), 30, 20));
}

void CFactoryQAMode::UpdateTitle() {
  std::string serial;
  SwallowCommandErrors([&] { serial = GetScanner().ReadSerialNumber(); });
  SetDlgItemText(kIdTitle, GetScanner().GetModelName() + "\t" + serial);
}

// Steps count from 1 and marks from kIdFirstMark, so step 3 shows mark kIdFirstMark + 2.
void CFactoryQAMode::MarkStep(int step) {
  ShowItem(kIdFirstMark + step - 1, true);
  SetItemPicture(kIdFirstMark + step - 1, DrawLamp(true, 11));
}

// The check callback takes scannerTurn_ itself on each tick, so the monitor cannot read in
// between. The hold time comes from the profile, 2000 ms when unset; true only when the wait ends
// with kIdOk.
bool CFactoryQAMode::WaitForStartSignal(const char* prompt) {
  const int hold = ProfileLongOr("Feeder", "WaitTime", 2000);
  CStartSignalDialog wait(prompt, hold, [this] {
    std::lock_guard<std::mutex> turn(scannerTurn_);
    return SwallowCommandErrors([] { GetScanner().ObjectPosition(kPositionCheckSheet); });
  });
  return wait.DoModal() == kIdOk;
}

// The lock is held through the whole sensor check, so the monitor does not read the scanner
// meanwhile.
bool CFactoryQAMode::SensorCheckStep() {
  std::lock_guard<std::mutex> turn(scannerTurn_);
  if (!RunSensorCheck()) return false;
  MarkStep(1);
  return true;
}

bool CFactoryQAMode::SerialStep() {
  std::string serial = GetDlgItemText(kIdSerial);
  // Entries shorter than eight characters are refused; longer ones keep only the last eight, so
  // "X123456789" becomes "23456789" and is written back to the field.
  if (serial.size() < kSerialLength) {
    MessageBox(Translate("Length of serial number is invalid!"));
    return false;
  }
  serial = serial.substr(serial.size() - kSerialLength);
  SetDlgItemText(kIdSerial, serial);
  bool written = false;
  {
    std::lock_guard<std::mutex> turn(scannerTurn_);
    written = ShowCommandErrors(this, [&] { GetScanner().SetSerialNumber(serial); });
  }
  // The title and mark change only when the scanner accepted the serial.
  if (!written) return false;
  UpdateTitle();
  MarkStep(2);
  return true;
}

bool CFactoryQAMode::ScaleStep() {
  std::lock_guard<std::mutex> turn(scannerTurn_);
  CScannerKestrel& scanner = GetScanner();
  if (!ShowCommandErrors(this, [&] { ScaleRateAdjustment(scanner); })) return false;
  // When the log record cannot be read it stays empty and nothing is appended; the step still
  // counts as done.
  if (!FactoryLogsOff()) {
    std::string record;
    SwallowCommandErrors([&] { record = ScaleAdjustLogRecord(scanner.ReadSerialNumber(), scanner.ReadScaleRate()); });
    if (!record.empty()) AppendToLog("ScaleAdjustLog.log", record);
  }
  MarkStep(3);
  return true;
}

bool CFactoryQAMode::AllAdjustmentStep() {
  // The lock is held through both wait dialogs, so the monitor stops reading until they close.
  std::unique_lock<std::mutex> turn(scannerTurn_);
  CScannerKestrel& scanner = GetScanner();
  CWaitDialog wait;
  wait.SetMessage(WithStepPrefix(kAllAdjustmentStep, Translate("Wait!\nA minute to complete for Light Adjustment.")));
  // Run returns the job's value: 1 when the adjustment list succeeded, 0 when it failed, -1 when
  // the job could not run.
  const int result = wait.Run([&scanner] {
    return CAdjustmentStepList(scanner, AdjustmentSelection::AllAdjustment(), StandardAdjustmentProcedures()).Run() ? 1
                                                                                                                      : 0;
  });
  // The arrival wait is shown whatever the result.
  CWaitDeviceArrival arrival(Translate("Wait!\nA little more."));
  arrival.DoModal();
  if (result != 1) return false;
  if (!FactoryLogsOff()) {
    std::string record;
    SwallowCommandErrors([&] {
      const RegistPositions regist = RegistPositions::Decode(scanner.ReadRegistData(CScanner::kRegistSetExtended));
      std::vector<int16_t> values;
      // Each position adds off and then on negated, and the offset comes last: positions (5, 3)
      // and (7, 4) with offset 2 give 5, -3, 7, -4, 2.
      for (const RegistPositions::OnOff& p : regist.positions) {
        values.push_back(p.off);
        values.push_back(static_cast<int16_t>(-p.on));
      }
      values.push_back(regist.offset);
      record = RegistAdjustLogRecord(scanner.ReadSerialNumber(), scanner.GetModelName(), values);
    });
    if (!record.empty()) AppendToLog("RegistAdjustLog.log", record);
  }
  MessageBox(Translate("Completed"));
  MarkStep(4);
  return true;
}

bool CFactoryQAMode::AnalogCheckStep() {
  std::lock_guard<std::mutex> turn(scannerTurn_);
  CWaitDialog wait;
  wait.SetMessage(Translate("Wait!\nA minute to complete for Analog Check."));
  // Any result but 0, including -1 from the wait dialog, leaves step 5 unmarked.
  if (wait.Run([] { return CAnalogCheck(GetScanner()).Run(); }) != 0) return false;
  MarkStep(5);
  return true;
}

// Run before the dialog ends by Close, by the window's close request, by the chain's close message
// and before the application starts.
void CFactoryQAMode::ClosingCommands() {
  std::lock_guard<std::mutex> turn(scannerTurn_);
  CScannerKestrel& scanner = GetScanner();
  // The sequence stops silently at the first failure.
  SwallowCommandErrors([&] {
    scanner.ClearCounters();
    scanner.CommandFD();
    scanner.CommandFE();
  });
}

// The closing commands run and the monitor stops before the application, so no sensor reads
// interleave with it. Only model names containing M410 or M400 start the stored application; any
// model ends the dialog with kResultApplication.
void CFactoryQAMode::GoToApplicationStep() {
  ClosingCommands();
  StopMonitor();
  std::this_thread::sleep_for(std::chrono::milliseconds(100));
  CScannerKestrel& scanner = GetScanner();
  const std::string model = scanner.GetModelName();
  if (model.find("M410") != std::string::npos || model.find("M400") != std::string::npos) {
    CKdvArchiveString application;
    const std::string path = LoadArchiveString(application, profile::kSelectedApplication);
    std::string inquiry;
    SwallowCommandErrors([&] {
      const CMsgBuffer reply = scanner.Inquiry(36);
      inquiry.assign(reinterpret_cast<const char*>(reply.GetData()), reply.GetSize());
    });
    // A failed inquiry leaves its text empty; with no application stored nothing runs, but the
    // dialog still ends the same way.
    if (!path.empty()) {
      CWaitDialog wait;
      wait.SetMessage("Runnning the Application");
      wait.Run([command = ApplicationCommand(path, inquiry)] {
        if (RunApplicationAndWait(command) < 0) WriteLog("Cannot start process\n");
        return 0;
      });
    }
  }
  EndDialog(kResultApplication);
}

// Cancelling the file choice keeps the stored application; a chosen path replaces it.
void CFactoryQAMode::SelectAppStep() {
  FileDialogRequest request;
  request.title = kChooseApplication;
  request.filter = "All Files(*.*)|*.*||";
  std::optional<std::string> path = TheOperator().ChooseFile(request);
  if (!path) return;
  CKdvArchiveString application;
  LoadArchiveString(application, profile::kSelectedApplication);
  application = *path;
  StoreArchiveString(application);
}

// Set starts the chain only when the serial was written; the other step buttons run one step each
// and ignore its result.
void CFactoryQAMode::OnCommand(int id, int code) {
  if (code != kNotifyClicked) return;
  switch (id) {
    case kIdSensorCheck: SensorCheckStep(); break;
    case kIdFocusSerial: SetFocusItem(kIdSerial); break;
    case kIdSet:
      if (SerialStep()) PostMessage(kMessageChainScale);
      break;
    case kIdScale: ScaleStep(); break;
    case kIdAllAdjustment: AllAdjustmentStep(); break;
    case kIdAnalogCheck: AnalogCheckStep(); break;
    case kIdGoToApplication: GoToApplicationStep(); break;
    case kIdSelectApp: SelectAppStep(); break;
    case kIdClose:
      ClosingCommands();
      EndDialog(kIdOk);
      break;
    // The scanner turn is held while the repair menu is open; the title is read again afterwards
    // from the scanner.
    case kIdRepair: {
      std::lock_guard<std::mutex> turn(scannerTurn_);
      CKestrelToolDlg menu;
      menu.DoModal();
      UpdateTitle();
      break;
    }
    default: break;
  }
}

// Chain steps run from posted messages, so each returns to the event loop before the next starts;
// a cancelled start signal or a failed step stops the chain with no further message.
bool CFactoryQAMode::OnMessage(unsigned message, uintptr_t wParam, intptr_t) {
  switch (message) {
    case kMessageSensorWord: ShowIndicators(static_cast<uint32_t>(wParam)); return true;
    // The chain goes on only while its steps succeed.
    case kMessageChainScale:
      if (WaitForStartSignal(kScalePrompt) && ScaleStep()) PostMessage(kMessageChainAll);
      return true;
    case kMessageChainAll:
      if (WaitForStartSignal(kLightPrompt) && AllAdjustmentStep()) PostMessage(kMessageChainAnalog);
      return true;
    case kMessageChainAnalog:
      if (AnalogCheckStep()) PostMessage(kMessageChainApplication);
      return true;
    case kMessageChainApplication:
      MarkStep(6);
      GoToApplicationStep();
      return true;
    case kMessageChainClose:
      ClosingCommands();
      EndDialog(kIdOk);
      return true;
    default: return false;
  }
}

// Closing the window runs the closing commands and ends with kIdCancel, where Close ends with
// kIdOk.
void CFactoryQAMode::OnCloseRequest() {
  ClosingCommands();
  EndDialog(kIdCancel);
}

// The monitor is stopped when the window goes away, before the dialog object is destroyed.
void CFactoryQAMode::OnDestroy() { StopMonitor(); }
