/*
 * Runs one firmware load from a modal dialog. OnInitDialog restores the persisted Auto Reset flag
 * and last file, asks for a file, has the loader read all of it, brings the scanner into boot mode
 * and starts the load. Any failure on this path ends the dialog with Cancel, and then its window
 * is never shown. A 100 ms timer moves the loader's status messages into the two progress rows.
 * Once the messages have stopped and the loader is finished, the timer waits for the loader and
 * picks the result. While the load runs, Cancel is refused; OnDestroy may wait for the scanner to
 * return, and then stores Auto Reset.
 */
#include "gui/firmware/CFirmLoadDialog.h"

#include <filesystem>

#include "app/KdvArchiveStore.h"
#include "app/Log.h"
#include "app/Operator.h"
#include "app/ProfileLayout.h"
#include "app/UserLevel.h"
#include "firmware/CFirmwareFileError.h"
#include "gui/app/AppAccess.h"
#include "gui/app/CommandGuard.h"
#include "gui/device/CWaitDeviceArrival.h"
#include "platform/Translate.h"
#include "scanner/CScannerKestrel.h"

// Sizes and positions are dialog units, which BuildWindow converts with the dialog font. kNoPrefix
// makes BuildWindow show the status texts as they are. Auto Reset starts hidden and disabled; only
// an admin gets it in OnInitDialog.
DialogTemplate CFirmLoadDialog::MakeTemplate() {
  DialogTemplate t;
  t.name = "Firm Load";
  // Also the section of the dialog's persistent values.
  t.caption = kSectionFirmLoad;
  t.cx = 188;
  t.cy = 78;
  t.controls = {
      {kIdLoadingStatus, ControlKind::Text, "Loading Status", {7, 6, 100, 9}, kNoPrefix},
      {kIdWriteCount, ControlKind::Text, "0 / 0", {109, 6, 72, 9}, kAlignRight},
      {kIdWriteProgress, ControlKind::Progress, "", {7, 16, 174, 11}},
      {kIdCompareStatus, ControlKind::Text, "Compare Status", {7, 33, 100, 9}, kNoPrefix},
      {kIdCompareCount, ControlKind::Text, "0 / 0", {109, 33, 72, 9}, kAlignRight},
      {kIdCompareProgress, ControlKind::Progress, "", {7, 43, 174, 11}},
      {kIdAutoReset, ControlKind::CheckBox, "&Auto Reset", {7, 61, 80, 10}, kHidden | kDisabled},
  };
  return t;
}

CFirmLoadDialog::CFirmLoadDialog(FirmLoadTimings timings) : CDialog(MakeTemplate()), timings_(timings) {}

// The loader waits for its threads, so a dialog closed early still leaves no work behind.
CFirmLoadDialog::~CFirmLoadDialog() = default;

bool CFirmLoadDialog::OnInitDialog() {
  // Both values are loaded before anything else because ChooseFile offers lastFile_ as its
  // starting file.
  LoadArchiveLong(autoReset_, profile::kFirmLoadAutoReset);
  LoadArchiveString(lastFile_, profile::kFirmLoadLastFile);
  if (GetUserLevel() == kUserLevelAdmin) {
    ShowItem(kIdAutoReset, true);
    EnableItem(kIdAutoReset, true);
  }
  LocalizeDialog();

  std::optional<std::string> chosen = ChooseFile();
  if (!chosen) {
    EndDialog(kIdCancel);
    return true;
  }
  std::error_code error;
  if (!std::filesystem::exists(*chosen, error)) {
    MessageBox(*chosen + Translate(kNotAvailable));
    EndDialog(kIdCancel);
    return true;
  }
  filePath_ = *chosen;
  lastFile_ = filePath_;
  // The choice is stored before the file is read, so the next load offers it again even if this
  // one fails.
  StoreArchiveString(lastFile_);

  // The whole file is read and checked before the scanner leaves its application firmware,
  // so a damaged file cannot leave it waiting in its boot firmware.
  CScannerKestrel& scanner = GetScanner();
  loader_ = std::make_unique<CFirmwareLoader>(scanner.GetFlashMap(), timings_);
  // On a read failure ReadFile has already ended the dialog.
  if (!ReadFile()) return true;
  // StartLoad runs only when the scanner is already in boot mode or PrepareBootMode reports that
  // it now is.
  if (scanner.IsBootMode() || PrepareBootMode()) {
    StartLoad();
    SetDlgItemText(kIdLoadingStatus, "");
    CheckItem(kIdAutoReset, autoReset_ != 0);
  }
  return true;
}

// The previous file is offered only while it is still a regular file; the error_code overload
// turns a failed check into false instead of an exception. An empty result means no file was
// chosen.
std::optional<std::string> CFirmLoadDialog::ChooseFile() {
  FileDialogRequest request;
  request.filter = Translate(kFileFilter);
  std::error_code error;
  const std::string& last = lastFile_.GetValue();
  if (!last.empty() && std::filesystem::is_regular_file(last, error)) request.initialFile = last;
  return TheOperator().ChooseFile(request);
}

// Only CFirmwareFileError is handled here, logged and then shown; other exceptions reach the
// Guarded call around OnInitDialog.
bool CFirmLoadDialog::ReadFile() {
  try {
    loader_->ReadFile(filePath_);
    return true;
  } catch (const CFirmwareFileError& error) {
    WriteLog("Failure Loading: %s\n", error.what());
  }
  MessageBox(kFailureLoading, kFailureCaption);
  EndDialog(kIdCancel);
  return false;
}

bool CFirmLoadDialog::PrepareBootMode() {
  bool inBootMode = false;
  // Command errors are shown by ShowCommandErrors and end the dialog with Cancel.
  if (!ShowCommandErrors(this, [&] { inBootMode = loader_->PrepareBootMode(GetScanner()); })) {
    EndDialog(kIdCancel);
    return false;
  }
  return inBootMode;
}

void CFirmLoadDialog::StartLoad() {
  // A false start result ends the dialog; otherwise the timer drives the rest of the load.
  loading_ = loader_->StartLoad(GetScanner());
  if (!loading_) {
    EndDialog(kIdCancel);
    return;
  }
  loadRunning_ = true;
  SetTimer(kTimerLoad, kTimerIntervalMs);
}

// Status is drained on every tick. The result is taken only after loading_ has dropped and the
// loader reports it finished, so no late message is lost. KillTimer makes this path run once, and
// clearing loadRunning_ lets OnCancel close again.
void CFirmLoadDialog::OnTimer(int id) {
  if (id != kTimerLoad || !loader_) return;
  if (loading_) ShowProgress();
  if (loading_ || !loader_->IsFinished()) return;
  KillTimer(kTimerLoad);
  loader_->WaitUntilFinished();
  loadRunning_ = false;
  FinishLoad();
}

void CFirmLoadDialog::ShowProgress() {
  // Only the parts named in changes are updated; both bars share one range, so writing and
  // comparing count to the same total.
  const CFirmLoadProgress::Changes changes = progress_.Drain(loader_->StatusQueue());
  const int range = static_cast<int>(progress_.GetRange());
  if (changes.range) {
    Progress(kIdWriteProgress).SetRange(0, range);
    Progress(kIdCompareProgress).SetRange(0, range);
  }
  if (changes.written) {
    Progress(kIdWriteProgress).SetPos(static_cast<int>(progress_.GetWriteCount()));
    SetDlgItemText(kIdWriteCount, progress_.WriteCountText());
  }
  if (changes.compared) {
    Progress(kIdCompareProgress).SetPos(static_cast<int>(progress_.GetCompareCount()));
    SetDlgItemText(kIdCompareCount, progress_.CompareCountText());
  }
  if (changes.loadingText) SetDlgItemText(kIdLoadingStatus, progress_.GetLoadingText());
  if (changes.compareText) SetDlgItemText(kIdCompareStatus, progress_.GetCompareText());
  loading_ = progress_.IsLoading();
}

// A nonzero exit code ends with OK and marks succeeded_ for the auto reset in OnDestroy. Otherwise
// a reading failure or the command error is shown, with the step where the load stopped logged,
// and the dialog ends with Cancel.
void CFirmLoadDialog::FinishLoad() {
  if (loader_->GetExitCode() != 0) {
    succeeded_ = true;
    EndDialog(kIdOk);
    return;
  }
  if (loader_->GetOutcome() == CFirmwareLoader::Outcome::kFailureLoading) {
    MessageBox(kFailureLoading, kFailureCaption);
  } else if (const std::optional<CCmdError> error = loader_->GetCommandError()) {
    const std::string detail = loader_->GetFailureDetail();
    if (!detail.empty()) WriteLog("Firmware load stopped while %s\n", detail.c_str());
    MessageBox(error->GetErrorText(), "", kMbOk);
  }
  EndDialog(kIdCancel);
}

// The check box's state is only copied here; OnDestroy stores it.
void CFirmLoadDialog::OnCommand(int id, int code) {
  if (id == kIdAutoReset && code == kNotifyClicked) {
    autoReset_ = IsItemChecked(kIdAutoReset) ? 1 : 0;
    return;
  }
  CDialog::OnCommand(id, code);
}

// The dialog has no buttons: it ends by itself when the load has ended. Enter, Escape and
// the close box must not leave a flash write running without its window.
void CFirmLoadDialog::OnOK() {}

// Escape and the close box arrive here through OnCommand; while the load thread runs they are
// ignored.
void CFirmLoadDialog::OnCancel() {
  if (!loadRunning_) CDialog::OnCancel();
}

// DoModal calls this after its window has closed, so the wait dialog runs on its own, still before
// DoModal returns.
void CFirmLoadDialog::OnDestroy() {
  if (succeeded_ && autoReset_ != 0) {
    // The scanner restarts into the new firmware and is reopened with full identification.
    CWaitDeviceArrival wait("");
    wait.DoModal();
  }
  StoreArchiveLong(autoReset_);
}
