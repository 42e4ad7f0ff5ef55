/*
 * Runs a job on a worker thread while the modal dialog is shown, and closes the dialog when the
 * job is done. The worker stores the job's result and sets finished_. A 100 ms poll timer on the
 * GUI thread sees that flag, joins the thread and ends the dialog. SetMessage must come before
 * Run, because OnInitDialog reads the message and the blink setting.
 */
#include "gui/device/CWaitDialog.h"

#include <system_error>

#include "app/AppNames.h"
#include "app/Operator.h"
#include "gui/app/CommandGuard.h"
#include "gui/framework/CGuiOperator.h"

DialogTemplate CWaitDialog::MakeTemplate() {
  DialogTemplate t;
  t.name = "158";
  t.caption = std::string(kApplicationName);
  t.cx = 200;
  t.cy = 64;
  t.systemMenu = false;  // a job cannot be cancelled; the dialog closes when it is done
  t.controls = {
      {-1, ControlKind::Icon, "information", {10, 14, 20, 20}},
      {kIdMessage, ControlKind::Text, "Please wait...", {40, 10, 152, 46}, kCenterVertically},
  };
  return t;
}

CWaitDialog::CWaitDialog() : CDialog(MakeTemplate()) {}

CWaitDialog::~CWaitDialog() {
  if (thread_.joinable()) thread_.join();
}

void CWaitDialog::SetMessage(std::string message, bool blink) {
  message_ = std::move(message);
  blink_ = blink;
}

int CWaitDialog::Run(std::function<int()> job) {
  finished_ = false;
  result_ = -1;
  try {
    thread_ = std::thread([this, job = std::move(job)] {
      int result = -1;
      // An exception from the job is shown in a topmost message box and turns the result into -1.
      std::optional<std::string> error = RunForErrorText([&] { result = job(); });
      if (error) {
        TheOperator().MessageBox(*error, "", kMbOk | kMbTopmost);
        result = -1;
      }
      result_ = result;
      finished_ = true;
    });
  } catch (const std::system_error&) {
    // If the thread cannot be started the dialog is never shown.
    return -1;
  }
  DoModal();
  // Joins here too for a dialog that ended without the poll timer doing it.
  if (thread_.joinable()) thread_.join();
  return result_;
}

bool CWaitDialog::OnInitDialog() {
  SetTimer(kTimerPoll, 100);
  if (blink_) SetTimer(kTimerBlink, 250);
  LocalizeDialog();
  if (!message_.empty()) SetDlgItemText(kIdMessage, message_);
  // Progress text also replaces the stored message, so blinking shows the newest text; empty
  // progress text is ignored.
  progress_ = std::make_unique<CProgressSinkScope>([this](const std::string& text) {
    if (text.empty()) return;
    message_ = text;
    SetDlgItemText(kIdMessage, text);
  });
  return true;
}

// The sink's callback uses this dialog, so it is dropped when the dialog goes away.
void CWaitDialog::OnDestroy() { progress_.reset(); }

void CWaitDialog::OnTimer(int id) {
  if (id == kTimerPoll) {
    if (finished_) {
      KillTimer(kTimerPoll);
      if (thread_.joinable()) thread_.join();
      EndDialog(kIdOk);
    }
  } else if (id == kTimerBlink) {
    ++blinkTicks_;
    // Every fourth 250 ms tick blanks the text, so it vanishes for a quarter of each second.
    SetDlgItemText(kIdMessage, blinkTicks_ % 4 == 0 ? std::string() : message_);
  }
}

// Escape and the like cannot stop a running job.
void CWaitDialog::OnCancel() {}
